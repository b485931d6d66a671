// docjson: TDocArray, the element block of array values. Included by
// docjson/value.h, which defines the inline members of IDocValue it uses:
// include that header (or docjson.h).
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>

#include "docjson/types.h"
#include "platform/types.h"

namespace docjson {

// ---------------------------------------------------------------------------
// TDocArray: the element block of an array value, 0-based.
//
// One contiguous block of references, at least 32 slots; capacity grows by
// doubling (or to exactly index + 1) and never shrinks. A slot may be empty
// (none): it counts towards the length and is written as null. Each filled
// slot holds one counted reference.
//
// Memory: 24 bytes inside the array value. The first two slots are kept
// there; the first 32 slots are then allocated as they are needed (4, 8, 16,
// 32 at a time), so an empty or short array costs no block, and from there
// the block is the capacity (8 bytes per slot).
class ZOR_EXPORT TDocArray final {
 public:
  static constexpr int32_t kInitialCapacity = 32;

  TDocArray() noexcept;
  // Drops every element's reference (no recursive clear) and frees the block.
  ~TDocArray();
  TDocArray(const TDocArray&) = delete;
  TDocArray& operator=(const TDocArray&) = delete;

  int32_t Length() const noexcept { return length_; }
  // The slots the array holds without growing: 32 until it grows past them.
  int32_t Capacity() const noexcept { return allocated_ < kInitialCapacity ? kInitialCapacity : allocated_; }
  // Appends (none allowed) and returns the new element's index.
  int32_t Add(const IDocValue& value);
  // The same, taking the reference over from `value` (which becomes none).
  int32_t Add(IDocValue&& value);
  // Inserts before `index`; beyond the end it acts as PutO; negative: nothing.
  void Insert(int32_t index, const IDocValue& value);
  // Removes and returns the element; none (no change) for an index outside 0..Length-1.
  IDocValue Delete(int32_t index);
  // Drops every element (with `all`, clearing each first); the capacity stays.
  void Clear(bool all = false);
  // Moves the filled slots to the front, in order; with `all`, packs them too.
  void Pack(bool all = false);
  // Makes room for index `maxIndex`. Raises std::bad_alloc when the block
  // cannot grow (nothing changes then) and platform::EListError for a
  // negative index.
  void Expand(int32_t maxIndex);
  // The element, or none at or beyond the end (and for a negative index).
  IDocValue GetO(int32_t index) const;
  // Stores the value, growing the block and the length as needed; skipped
  // slots become empty elements. A negative index raises platform::EListError.
  void PutO(int32_t index, const IDocValue& value);
  // The same, taking the reference over from `value` (which becomes none).
  void PutO(int32_t index, IDocValue&& value);
  bool GetB(int32_t index) const;
  int64_t GetI(int32_t index) const;
  double GetD(int32_t index) const;
  platform::Currency GetC(int32_t index) const;
  std::u16string GetS(int32_t index) const;
  // The function when the element is a method value, else null.
  TDocMethodFunc GetM(int32_t index) const;
  // The element, or a new null value; never none.
  IDocValue GetN(int32_t index) const;
  void PutB(int32_t index, bool value);
  void PutI(int32_t index, int64_t value);
  void PutD(int32_t index, double value);
  void PutC(int32_t index, platform::Currency value);
  void PutS(int32_t index, std::u16string value);
  void PutM(int32_t index, TDocMethodFunc value);
  // Stores the value, or a new null value when it is none.
  void PutN(int32_t index, const IDocValue& value);

 private:
  friend class TDocValue;  // the writer walks the block without counting
  static constexpr int32_t kInlineSlots = 2;
  // The allocated_ slots: inside the array up to kInlineSlots, else the block.
  TDocValue** Slots() noexcept { return allocated_ <= kInlineSlots ? inline_ : block_; }
  TDocValue* const* Slots() const noexcept { return allocated_ <= kInlineSlots ? inline_ : block_; }
  // Stores a counted reference at an index the block already holds.
  void Place(int32_t index, TDocValue* counted) noexcept;

  union {
    TDocValue* inline_[kInlineSlots];  // while allocated_ <= kInlineSlots
    TDocValue** block_;                // past that: allocated_ slots from the pool
  };
  int32_t length_ = 0;
  // Slots there are (length_ <= allocated_); the rest of the capacity reads
  // as empty slots.
  int32_t allocated_ = kInlineSlots;
};

}  // namespace docjson
