// TDocArray: the element block of an array value.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "docjson.h"
#include "platform/exceptions.h"

namespace docjson {

namespace {

constexpr int32_t kInitialCapacity = 32;
// Beyond this the slot count no longer fits the 32-bit arithmetic.
constexpr int32_t kMaxCapacity = 0x3FFFFFFF;

void RaiseNegativeIndex(int32_t index) {
  throw platform::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// A counted reference taken out of a raw slot.
TDocValue* Retain(const IDocValue& value) {
  TDocValue* raw = value.Get();
  if (raw) raw->_AddRef();
  return raw;
}

void Drop(TDocValue*& slot) {
  TDocValue* old = slot;
  slot = nullptr;
  if (old) old->_Release();
}

}  // namespace

TDocArray::TDocArray() {
  block_ = static_cast<TDocValue**>(std::calloc(kInitialCapacity, sizeof(TDocValue*)));
  if (!block_) throw std::bad_alloc();
  capacity_ = kInitialCapacity;
}

TDocArray::~TDocArray() {
  Clear(false);
  std::free(block_);
}

void TDocArray::Expand(int32_t maxIndex) {
  if (maxIndex < 0) RaiseNegativeIndex(maxIndex);
  if (maxIndex < capacity_) return;
  if (maxIndex >= kMaxCapacity) throw std::bad_alloc();
  int32_t grown = capacity_ <= kMaxCapacity / 2 ? capacity_ * 2 : kMaxCapacity;
  if (maxIndex >= grown) grown = maxIndex + 1;
  void* block = std::realloc(block_, static_cast<size_t>(grown) * sizeof(TDocValue*));
  if (!block) throw std::bad_alloc();  // the old block is still intact
  block_ = static_cast<TDocValue**>(block);
  std::memset(block_ + capacity_, 0, static_cast<size_t>(grown - capacity_) * sizeof(TDocValue*));
  capacity_ = grown;
}

int32_t TDocArray::Add(const IDocValue& value) {
  const int32_t index = length_;
  PutO(index, value);
  return index;
}

void TDocArray::PutO(int32_t index, const IDocValue& value) {
  Expand(index);
  TDocValue* old = block_[index];
  block_[index] = Retain(value);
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
  if (length_ == capacity_) Expand(capacity_);
  std::memmove(block_ + index + 1, block_ + index, static_cast<size_t>(length_ - index) * sizeof(TDocValue*));
  block_[index] = Retain(value);
  ++length_;
}

IDocValue TDocArray::Delete(int32_t index) {
  if (index < 0 || index >= length_) return nullptr;
  IDocValue result = block_[index];
  Drop(block_[index]);
  --length_;
  if (index < length_) {
    std::memmove(block_ + index, block_ + index + 1, static_cast<size_t>(length_ - index) * sizeof(TDocValue*));
    block_[length_] = nullptr;
  }
  return result;
}

void TDocArray::Clear(bool all) {
  // Detach the elements first: values reached while clearing see an empty
  // array and cannot pull the slots from under this loop.
  const int32_t length = length_;
  length_ = 0;
  for (int32_t i = 0; i < length; ++i) {
    TDocValue* value = block_[i];
    if (!value) continue;
    if (all) value->Clear(true);
    Drop(block_[i]);
  }
}

void TDocArray::Pack(bool all) {
  if (length_ == 0) return;
  int32_t kept = 0;
  for (int32_t i = 0; i < length_; ++i) {
    if (block_[i]) block_[kept++] = block_[i];  // moved, not counted again
  }
  for (int32_t i = kept; i < length_; ++i) block_[i] = nullptr;
  length_ = kept;
  if (all) {
    for (int32_t i = 0; i < kept && i < length_; ++i) {
      IDocValue element = block_[i];
      if (element) element->Pack(true);
    }
  }
}

IDocValue TDocArray::GetO(int32_t index) const {
  if (index < 0 || index >= length_) return nullptr;
  return block_[index];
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
  return v ? v : IDocValue(new TDocValue(stNull));
}

void TDocArray::PutB(int32_t index, bool value) { PutO(index, new TDocValue(value)); }
void TDocArray::PutI(int32_t index, int64_t value) { PutO(index, new TDocValue(value)); }
void TDocArray::PutD(int32_t index, double value) { PutO(index, new TDocValue(value)); }
void TDocArray::PutC(int32_t index, platform::Currency value) { PutO(index, new TDocValue(value)); }
void TDocArray::PutS(int32_t index, std::u16string value) { PutO(index, new TDocValue(std::move(value))); }
void TDocArray::PutM(int32_t index, TDocMethodFunc value) { PutO(index, new TDocValue(value)); }
void TDocArray::PutN(int32_t index, const IDocValue& value) {
  PutO(index, value ? value : IDocValue(new TDocValue(stNull)));
}

}  // namespace docjson
