// The elements of the containers a reader has open, waiting until their
// container closes: then they move into its slots at once, at their exact
// count, instead of growing each container's slots one element at a time.
//
// Private to the light model.
#pragma once

#include <algorithm>
#include <cstddef>

#include "uLightJSON.h"
#include "uLightJSON/internal/elements.h"

namespace uLightJSON::internal {

// A stack of owned values. Most documents fit in the inline part, which
// keeps large allocations (and with them the allocator's consolidation
// passes) out of the reader. Whatever is still on it when it goes is freed.
class PendingValues {
 public:
  PendingValues() : data_(inline_) {}
  ~PendingValues() {
    FreeFrom(0);
    if (data_ != inline_) delete[] data_;
  }
  PendingValues(const PendingValues&) = delete;
  PendingValues& operator=(const PendingValues&) = delete;

  size_t size() const { return size_; }
  // Takes ownership of `value` (not null).
  void push(TLightJSONbase* value) {
    if (size_ == capacity_) Grow();
    data_[size_++] = value;
  }
  // Moves the values from `start` up into the container's slots.
  void MoveInto(TLightJSONcustomlist& container, size_t start) {
    ElementsAccess::Of(container).assign(data_ + start, data_ + size_);
    size_ = start;
  }
  // Frees the values from `start` up.
  void FreeFrom(size_t start) {
    for (size_t i = start; i < size_; ++i) delete data_[i];
    size_ = start;
  }

 private:
  void Grow() {
    auto* larger = new TLightJSONbase*[capacity_ * 2];
    std::copy(data_, data_ + size_, larger);
    if (data_ != inline_) delete[] data_;
    data_ = larger;
    capacity_ *= 2;
  }
  static constexpr size_t kInline = 512;
  TLightJSONbase* inline_[kInline];
  TLightJSONbase** data_;
  size_t size_ = 0;
  size_t capacity_ = kInline;
};

}  // namespace uLightJSON::internal
