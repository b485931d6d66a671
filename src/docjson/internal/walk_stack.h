// The explicit stack of a walk over a document: the first levels live inside
// the stack object, deeper ones on the heap, so a document nested as deep as
// memory allows is walked without recursion, and a shallow one without
// allocating.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace docjson::internal {

template <typename T, size_t InlineSlots>
class WalkStack {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  WalkStack() = default;
  WalkStack(const WalkStack&) = delete;
  WalkStack& operator=(const WalkStack&) = delete;

  bool empty() const noexcept { return size_ == 0; }
  size_t size() const noexcept { return size_; }
  T& back() noexcept { return data_[size_ - 1]; }
  T& operator[](size_t i) noexcept { return data_[i]; }
  // Raises std::bad_alloc (the stack unchanged) when it cannot grow.
  void push_back(const T& item) {
    if (size_ == capacity_) Grow();
    data_[size_++] = item;
  }
  void pop_back() noexcept { --size_; }
  void resize_down(size_t size) noexcept { size_ = size; }

 private:
  void Grow() {
    const size_t capacity = capacity_ * 2;
    std::unique_ptr<T[]> heap(new T[capacity]);
    std::memcpy(heap.get(), data_, size_ * sizeof(T));
    heap_ = std::move(heap);
    data_ = heap_.get();
    capacity_ = capacity;
  }

  T inline_[InlineSlots];
  std::unique_ptr<T[]> heap_;
  T* data_ = inline_;
  size_t size_ = 0;
  size_t capacity_ = InlineSlots;
};

}  // namespace docjson::internal
