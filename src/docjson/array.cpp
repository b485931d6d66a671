// TDocArray: the element block of an array value.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "docjson.h"
#include "docjson/internal/limits.h"
#include "docjson/internal/pool.h"
#include "platform/exceptions.h"

namespace docjson {

namespace {

// The slots of the first block past the ones inside the array.
constexpr int32_t kFirstBlockSlots = 4;
// Beyond this the slot count no longer fits the 32-bit arithmetic.
constexpr int32_t kMaxCapacity = internal::kMaxCount;

void RaiseNegativeIndex(int32_t index) {
  throw platform::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// A counted reference taken out of a raw slot.
TDocValue* Retain(const IDocValue& value) {
  TDocValue* raw = value.Get();
  if (raw) raw->_AddRef();
  return raw;
}

// Element blocks come from the document model's pool: the first block's
// short steps (4, 8, 16 and 32 slots) are pool slots; larger blocks go to
// operator new.
TDocValue** AllocateBlock(int32_t capacity) {
  return static_cast<TDocValue**>(internal::PoolAllocate(static_cast<size_t>(capacity) * sizeof(TDocValue*)));
}

void ReleaseBlock(TDocValue** block, int32_t capacity) noexcept {
  internal::PoolFree(block, static_cast<size_t>(capacity) * sizeof(TDocValue*));
}

void Drop(TDocValue*& slot) {
  TDocValue* old = slot;
  slot = nullptr;
  if (old) old->_Release();
}

}  // namespace

// The capacity is 32 from the start; the slots past the two inside the
// array are allocated as they are needed, and every slot not yet allocated
// reads as none, as an empty slot would.
TDocArray::TDocArray() noexcept : inline_{} {}

TDocArray::~TDocArray() {
  Clear(false);
  if (allocated_ > kInlineSlots) ReleaseBlock(block_, allocated_);
}

void TDocArray::Expand(int32_t maxIndex) {
  if (maxIndex < 0) RaiseNegativeIndex(maxIndex);
  if (maxIndex < allocated_) return;
  const int32_t capacity = Capacity();
  int32_t slots;
  if (maxIndex < capacity) {
    slots = kFirstBlockSlots;  // within the first 32: 4, 8, 16 or 32
    while (slots <= maxIndex) slots *= 2;
  } else {
    if (maxIndex >= kMaxCapacity) throw std::bad_alloc();
    slots = capacity <= kMaxCapacity / 2 ? capacity * 2 : kMaxCapacity;
    if (maxIndex >= slots) slots = maxIndex + 1;
  }
  TDocValue** block = AllocateBlock(slots);  // throws with the old slots intact
  const auto kept = static_cast<size_t>(allocated_);
  std::memcpy(block, Slots(), kept * sizeof(TDocValue*));
  std::memset(block + kept, 0, (static_cast<size_t>(slots) - kept) * sizeof(TDocValue*));
  if (allocated_ > kInlineSlots) ReleaseBlock(block_, allocated_);
  block_ = block;  // the inline slots are copied: the union changes member here
  allocated_ = slots;
}

int32_t TDocArray::Add(const IDocValue& value) {
  const int32_t index = length_;
  PutO(index, value);
  return index;
}

int32_t TDocArray::Add(IDocValue&& value) {
  const int32_t index = length_;
  PutO(index, std::move(value));
  return index;
}

void TDocArray::PutO(int32_t index, const IDocValue& value) {
  Expand(index);
  Place(index, Retain(value));
}

void TDocArray::PutO(int32_t index, IDocValue&& value) {
  Expand(index);  // first: when it throws, the reference stays with the caller
  Place(index, value.Detach());
}

void TDocArray::Place(int32_t index, TDocValue* counted) noexcept {
  TDocValue** slots = Slots();
  TDocValue* old = slots[index];
  slots[index] = counted;
  if (index >= length_) length_ = index + 1;
  // Released last: the old value may hold the last reference to something
  // that reaches back into this array.
  if (old) old->_Release();
}

void TDocArray::Insert(int32_t index, const IDocValue& value) {
  if (index < 0) return;
  if (index >= length_) {
    PutO(index, value);
    return;
  }
  Expand(length_);  // a slot for the last element to move to (doubles a full block)
  TDocValue** slots = Slots();
  std::memmove(slots + index + 1, slots + index, static_cast<size_t>(length_ - index) * sizeof(TDocValue*));
  slots[index] = Retain(value);
  ++length_;
}

IDocValue TDocArray::Delete(int32_t index) {
  if (index < 0 || index >= length_) return nullptr;
  TDocValue** slots = Slots();
  IDocValue result = slots[index];
  Drop(slots[index]);
  --length_;
  if (index < length_) {
    std::memmove(slots + index, slots + index + 1, static_cast<size_t>(length_ - index) * sizeof(TDocValue*));
    slots[length_] = nullptr;
  }
  return result;
}

void TDocArray::Clear(bool all) {
  // Detach the elements first: values reached while clearing see an empty
  // array and cannot pull the slots from under this loop.
  const int32_t length = length_;
  length_ = 0;
  TDocValue** slots = Slots();
  for (int32_t i = 0; i < length; ++i) {
    TDocValue* value = slots[i];
    if (!value) continue;
    if (all) value->Clear(true);
    Drop(slots[i]);
  }
}

void TDocArray::Pack(bool all) {
  if (length_ == 0) return;
  TDocValue** slots = Slots();
  int32_t kept = 0;
  for (int32_t i = 0; i < length_; ++i) {
    if (slots[i]) slots[kept++] = slots[i];  // moved, not counted again
  }
  for (int32_t i = kept; i < length_; ++i) slots[i] = nullptr;
  length_ = kept;
  if (all) {
    for (int32_t i = 0; i < kept && i < length_; ++i) {
      IDocValue element = Slots()[i];  // packing an element may have moved the slots
      if (element) element->Pack(true);
    }
  }
}

IDocValue TDocArray::GetO(int32_t index) const {
  if (index < 0 || index >= length_) return nullptr;
  return Slots()[index];
}

bool TDocArray::GetB(int32_t index) const {
  IDocValue v = GetO(index);
  return v ? v->AsBoolean() : false;
}
int64_t TDocArray::GetI(int32_t index) const {
  IDocValue v = GetO(index);
  return v ? v->AsInteger() : 0;
}
double TDocArray::GetD(int32_t index) const {
  IDocValue v = GetO(index);
  return v ? v->AsDouble() : 0.0;
}
platform::Currency TDocArray::GetC(int32_t index) const {
  IDocValue v = GetO(index);
  return v ? v->AsCurrency() : platform::Currency();
}
std::u16string TDocArray::GetS(int32_t index) const {
  IDocValue v = GetO(index);
  return v ? v->AsString() : std::u16string();
}
TDocMethodFunc TDocArray::GetM(int32_t index) const {
  IDocValue v = GetO(index);
  return ObjectGetType(v) == stMethod ? v->AsMethod() : nullptr;
}
IDocValue TDocArray::GetN(int32_t index) const {
  IDocValue v = GetO(index);
  return v ? v : IDocValue(TDocValue::Make(stNull));
}

void TDocArray::PutB(int32_t index, bool value) { PutO(index, TDocValue::Make(value)); }
void TDocArray::PutI(int32_t index, int64_t value) { PutO(index, TDocValue::Make(value)); }
void TDocArray::PutD(int32_t index, double value) { PutO(index, TDocValue::Make(value)); }
void TDocArray::PutC(int32_t index, platform::Currency value) { PutO(index, TDocValue::Make(value)); }
void TDocArray::PutS(int32_t index, std::u16string value) { PutO(index, TDocValue::Make(std::u16string_view(value))); }
void TDocArray::PutM(int32_t index, TDocMethodFunc value) { PutO(index, TDocValue::Make(value)); }
void TDocArray::PutN(int32_t index, const IDocValue& value) {
  PutO(index, value ? value : IDocValue(TDocValue::Make(stNull)));
}

}  // namespace docjson
