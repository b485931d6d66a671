// The explicit stacks of the walks over a document, so that a document
// nested as deep as memory allows is walked without recursion.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "docjson/table.h"

namespace docjson::internal {

// A stack of plain records whose first levels live inside the stack object
// and deeper ones on the heap: a shallow walk allocates nothing.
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

// Visits every member of the tree in member order (the in-order walk),
// keeping the path on a WalkStack. `visit` must not change the tree.
template <typename Visit>
void ForEachMember(const TDocAvlTree& tree, Visit&& visit) {
  WalkStack<const TDocAvlEntry*, 64> path;
  for (const TDocAvlEntry* entry = tree.GetRoot(); entry || !path.empty();) {
    if (entry) {
      path.push_back(entry);
      entry = entry->GetLess();
      continue;
    }
    entry = path.back();
    path.pop_back();
    visit(*entry);
    entry = entry->GetGreater();
  }
}

// The containers a walk is working on, deepest last, each with its
// processing flag set while it is here. A Frame gives Value() (the
// container) and Finish() (what is left to do as it is left, noexcept);
// unwinding (an allocation that fails) finishes and unmarks those left.
template <typename Frame>
class FrameStack {
 public:
  FrameStack() = default;
  FrameStack(const FrameStack&) = delete;
  FrameStack& operator=(const FrameStack&) = delete;
  ~FrameStack() {
    while (!frames_.empty()) Pop();
  }
  bool Empty() const noexcept { return frames_.empty(); }
  Frame& Top() noexcept { return frames_.back(); }
  // Room for one more frame, so that Push cannot fail half way.
  void Reserve() {
    if (frames_.size() == frames_.capacity()) frames_.reserve(frames_.size() < 16 ? 16 : frames_.size() * 2);
  }
  // REQUIRES: Reserve() since the last Push.
  void Push(Frame&& frame) noexcept {
    frames_.push_back(std::move(frame));
    frames_.back().Value().SetProcessing(true);
  }
  void Pop() noexcept {
    frames_.back().Finish();
    frames_.back().Value().SetProcessing(false);
    frames_.pop_back();
  }

 private:
  std::vector<Frame> frames_;
};

}  // namespace docjson::internal
