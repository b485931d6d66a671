// docjson: range-for over the members of an object and the elements of an
// array, as thin layers over the name table's cursor and the element block.
//
//   for (const TDocMember& member : Members(doc)) Use(member.Name, member.Value);
//   for (auto [name, value] : Members(doc)) ...
//   for (const IDocValue& element : Elements(doc)) ...   // none for an empty slot
//
// Members come in member order (as the writer writes them). A range holds a
// reference to its value, so the value lives while the range does; like a
// cursor, it must not be used while members or elements are added or
// removed. Any other value (and none) gives an empty range.
#pragma once

#include "zor_export.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "docjson/array.h"
#include "docjson/table.h"
#include "docjson/value.h"

namespace docjson {

// One member as a member range yields it; valid while the member exists.
struct ZOR_EXPORT TDocMember {
  std::u16string_view Name;
  const IDocValue& Value;  // none for a member without a value
};

class ZOR_EXPORT TDocMemberRange {
 public:
  class iterator {
   public:
    using value_type = TDocMember;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    TDocMember operator*() const noexcept {
      const TDocAvlEntry* entry = cursor_->GetIter();
      return {entry->GetName(), entry->GetValue()};
    }
    iterator& operator++() noexcept {
      cursor_->Next();
      return *this;
    }
    void operator++(int) noexcept { cursor_->Next(); }
    bool operator==(std::default_sentinel_t) const noexcept { return !cursor_ || cursor_->GetIter() == nullptr; }

   private:
    friend class TDocMemberRange;
    explicit iterator(const TDocAvlTree& table) noexcept : cursor_(std::in_place, table) { cursor_->First(); }
    std::optional<TDocAvlIterator> cursor_;  // empty for a value that is not an object
  };

  explicit TDocMemberRange(IDocValue value) noexcept : value_(std::move(value)) {}
  iterator begin() const noexcept {
    const TDocTableString* table = value_ ? value_->AsObject() : nullptr;
    return table ? iterator(*table) : iterator();
  }
  std::default_sentinel_t end() const noexcept { return {}; }

 private:
  IDocValue value_;
};

class ZOR_EXPORT TDocElementRange {
 public:
  class iterator {
   public:
    using value_type = IDocValue;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    IDocValue operator*() const { return array_->GetO(index_); }
    iterator& operator++() noexcept {
      ++index_;
      return *this;
    }
    void operator++(int) noexcept { ++index_; }
    bool operator==(std::default_sentinel_t) const noexcept { return !array_ || index_ >= array_->Length(); }

   private:
    friend class TDocElementRange;
    explicit iterator(const TDocArray* array) noexcept : array_(array) {}
    const TDocArray* array_ = nullptr;
    int32_t index_ = 0;
  };

  explicit TDocElementRange(IDocValue value) noexcept : value_(std::move(value)) {}
  iterator begin() const noexcept { return iterator(value_ ? value_->AsArray() : nullptr); }
  std::default_sentinel_t end() const noexcept { return {}; }

 private:
  IDocValue value_;
};

// The members of an object value (name and value), in member order.
inline TDocMemberRange Members(IDocValue value) noexcept { return TDocMemberRange(std::move(value)); }
// The elements of an array value, in index order.
inline TDocElementRange Elements(IDocValue value) noexcept { return TDocElementRange(std::move(value)); }

}  // namespace docjson
