// TDocValue: creation, reference counting and typed read-outs.
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "docjson.h"
#include "docjson/internal/pool.h"
#include "platform/exceptions.h"
#include "platform/strings.h"

namespace docjson {

// ---- Construction and destruction ----

// The header, and the room the largest kind needs after it.
static_assert(sizeof(TDocValue) == 8, "the value header grew");

namespace {

constexpr size_t kPayloadBytes = 8;
constexpr size_t kStorageBytes = 24;
// What `new` allocates: the room of any kind.
constexpr size_t kValueBytesMost = sizeof(TDocValue) + kStorageBytes;
static_assert(kValueBytesMost <= internal::kPoolBlockMost, "values are pool blocks");

// A string's block: its units after the header and the length, while
// they fit a pool block; at least room for the pointer to a longer text.
constexpr size_t kTextBytesLeast = 24;
constexpr size_t TextBytes(size_t units) noexcept {
  const size_t inside = (sizeof(TDocValue) + 4 + units * sizeof(char16_t) + 7) & ~size_t{7};
  if (inside <= kTextBytesLeast) return kTextBytesLeast;
  return inside <= internal::kPoolBlockMost ? inside : kTextBytesLeast;
}

constexpr size_t ValueBytes(TDocType kind) noexcept {
  switch (kind) {
    case stNull: return sizeof(TDocValue);
    case stString: return kTextBytesLeast;
    case stObject:
    case stArray: return kValueBytesMost;
    default: return sizeof(TDocValue) + kPayloadBytes;
  }
}

// Builds a value in a block of exactly its kind's room.
template <typename... Args>
TDocValue* MakeIn(TDocType kind, Args&&... args) {
  void* memory = internal::PoolAllocate(ValueBytes(kind));
  try {
    return ::new (memory) TDocValue(std::forward<Args>(args)...);
  } catch (...) {
    internal::PoolFreeSmall(memory);
    throw;
  }
}

}  // namespace

TDocValue::TDocValue(TDocType kind) : kind_(kind) {
  switch (kind) {
    case stNull: break;  // no room after the header
    case stString:
      // Make gives an empty text the least block; `new` gives more room.
      text_room_ = Text::RoomOf(kTextBytesLeast);
      ::new (&NewStorage().text) Text();
      break;
    case stObject: ::new (&NewStorage().table) TDocTableString(); break;
    case stArray: ::new (&NewStorage().array) TDocArray(); break;
    default: NewPayload(); break;
  }
  FinishConstruction();
}

TDocValue::TDocValue(bool value) : kind_(stBoolean) {
  NewPayload().boolean = value;
  FinishConstruction();
}

TDocValue::TDocValue(int64_t value) : kind_(stInt) {
  NewPayload().integer = value;
  FinishConstruction();
}

TDocValue::TDocValue(double value) : kind_(stDouble) {
  NewPayload().number = value;
  FinishConstruction();
}

TDocValue::TDocValue(platform::Currency value) : kind_(stCurrency) {
  NewPayload().integer = value.ticks;
  FinishConstruction();
}

TDocValue::TDocValue(std::u16string text) : kind_(stString), text_room_(Text::RoomOf(kValueBytesMost)) {
  ::new (&NewStorage().text) Text(text);
  FinishConstruction();
}

TDocValue::TDocValue(const char16_t* text) : kind_(stString), text_room_(Text::RoomOf(kValueBytesMost)) {
  ::new (&NewStorage().text) Text(text ? std::u16string_view(text) : std::u16string_view());
  FinishConstruction();
}

TDocValue::TDocValue(std::u16string_view text) : kind_(stString), text_room_(Text::RoomOf(kValueBytesMost)) {
  ::new (&NewStorage().text) Text(text);
  FinishConstruction();
}

TDocValue::TDocValue(std::u16string_view text, uint8_t room) : kind_(stString), text_room_(room) {
  ::new (&NewStorage().text) Text(text);
  FinishConstruction();
}

TDocValue* TDocValue::Make(TDocType kind) { return MakeIn(kind, kind); }
TDocValue* TDocValue::Make(bool value) { return MakeIn(stBoolean, value); }
TDocValue* TDocValue::Make(int64_t value) { return MakeIn(stInt, value); }
TDocValue* TDocValue::Make(double value) { return MakeIn(stDouble, value); }
TDocValue* TDocValue::Make(platform::Currency value) { return MakeIn(stCurrency, value); }
TDocValue* TDocValue::Make(std::u16string_view text) {
  const size_t bytes = TextBytes(text.size());
  void* memory = internal::PoolAllocate(bytes);
  try {
    return ::new (memory) TDocValue(text, Text::RoomOf(bytes));
  } catch (...) {
    internal::PoolFreeSmall(memory);
    throw;
  }
}
TDocValue* TDocValue::Make(TDocMethodFunc method) { return MakeIn(stMethod, method); }

// ---- The text of a string value ----

namespace {

char16_t* NewUnits(size_t units) {
  if (units > INT32_MAX) throw std::length_error("text too long");
  return static_cast<char16_t*>(internal::PoolAllocate(units * sizeof(char16_t)));
}

}  // namespace

TDocValue::Text::Text(std::u16string_view text) {
  static_assert(sizeof(Text) == 16, "a text's declared part is its length and the first units");
  static_assert(RoomOf(kValueBytesMost) == 10, "a value from new holds ten units");
  const size_t units = text.size();
  char16_t* to = Inside();
  if (units > Room()) {
    to = NewUnits(units);
    SetLarge(to);
  }
  std::char_traits<char16_t>::copy(to, text.data(), units);
  size_ = static_cast<uint32_t>(units);
}

TDocValue::Text& TDocValue::Text::operator=(std::u16string_view text) {
  // The new units are in place before the old block goes (they may be in
  // it); the block pointer is read first, since the units inside overlay it.
  const size_t units = text.size();
  char16_t* old = large_ ? Large() : nullptr;
  const size_t oldUnits = size_;
  if (units > Room()) {
    char16_t* block = NewUnits(units);
    std::char_traits<char16_t>::copy(block, text.data(), units);
    SetLarge(block);
  } else {
    std::char_traits<char16_t>::move(Inside(), text.data(), units);
    large_ = 0;
  }
  size_ = static_cast<uint32_t>(units);
  if (old) internal::PoolFree(old, oldUnits * sizeof(char16_t));
  return *this;
}

void TDocValue::Text::clear() noexcept {
  if (large_) internal::PoolFree(Large(), size_ * sizeof(char16_t));
  size_ = 0;
  large_ = 0;
}

TDocValue::TDocValue(TDocMethodFunc method) : kind_(stMethod) {
  NewPayload().method = method;
  FinishConstruction();
}

TDocValue::~TDocValue() {
  // Members and elements lose one reference each; no recursive clear.
  switch (kind_) {
    case stString: storage().text.~Text(); break;
    case stObject: storage().table.~TDocTableString(); break;
    case stArray: storage().array.~TDocArray(); break;
    default: break;
  }
  if (has_data_ptr_) ForgetDataPtr();
}

// ---- The host's data pointer ----

namespace {

// The data pointers hosts have set, by value. A value's flag says whether it
// has an entry; values of any thread come and go, hence the lock. Never
// destroyed: values may be released by other objects' destructors at exit.
struct DataPtrTable {
  std::mutex mutex;
  std::unordered_map<const TDocValue*, void*> pointers;
};

DataPtrTable& DataPtrs() {
  static DataPtrTable* const table = new DataPtrTable();
  return *table;
}

}  // namespace

void TDocValue::SetDataPtr(void* value) {
  if (!value && !has_data_ptr_) return;
  DataPtrTable& table = DataPtrs();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (!value) {
    table.pointers.erase(this);
    has_data_ptr_ = false;
    return;
  }
  table.pointers[this] = value;  // raises before anything changes
  has_data_ptr_ = true;
}

void* TDocValue::LookUpDataPtr() const noexcept {
  DataPtrTable& table = DataPtrs();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.pointers.find(this);
  return found == table.pointers.end() ? nullptr : found->second;
}

void TDocValue::ForgetDataPtr() noexcept {
  DataPtrTable& table = DataPtrs();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.pointers.erase(this);
  has_data_ptr_ = false;
}

// `new` cannot know the kind yet: every kind's room.
void* TDocValue::operator new(size_t) { return internal::PoolAllocate(kValueBytesMost); }

// From `new` or from Make, a value is a pool block of at most kValueBytesMost.
void TDocValue::operator delete(void* memory) noexcept { internal::PoolFreeSmall(memory); }

void TDocValue::Destroy(TDocValue* value) {
  if (!value) return;
  if (value->refcount_.load(std::memory_order_acquire) != 0) throw platform::Exception("Invalid pointer");
  delete value;
}

int32_t TDocValue::QueryInterface(const TGUID& iid, IDocValue& out) {
  if (iid != IID_IDocValue) return platform::com::E_NOINTERFACE;
  out = IDocValue(this);
  return platform::com::S_OK;
}

std::unique_ptr<TDocEnumerator> TDocValue::GetEnumerator() { return std::make_unique<TDocEnumerator>(IDocValue(this)); }

// ---- Typed read-outs ----

namespace {

// Round half to even (the default floating-point rounding mode), saturating
// instead of overflowing for magnitudes beyond 64 bits; NaN reads as 0.
int64_t RoundToInt64(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  if (rounded >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (rounded < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(rounded);
}

bool TextToInt64(std::u16string_view text, int64_t& value) {
  return platform::TryStrToInt64(platform::ToAnsi(text), value);
}

bool TextToDouble(std::u16string_view text, double& value) {
  return platform::TryStrToFloat(platform::ToAnsi(text), value);
}

}  // namespace

bool TDocValue::AsBoolean() const {
  switch (kind_) {
    case stBoolean: return payload().boolean;
    case stDouble: return payload().number != 0.0;
    case stCurrency:
    case stInt: return payload().integer != 0;
    case stObject:
    case stArray:
    case stMethod: return true;
    case stString: return !storage().text.empty();
    case stNull: break;
  }
  return false;
}

int64_t TDocValue::AsInteger() const {
  switch (kind_) {
    case stBoolean: return payload().boolean ? 1 : 0;
    case stDouble: return RoundToInt64(payload().number);
    case stCurrency: return RoundToInt64(static_cast<double>(payload().integer) / 10000.0);
    case stInt: return payload().integer;
    case stString: {
      int64_t value = 0;
      return TextToInt64(storage().text, value) ? value : 0;
    }
    default: break;
  }
  return 0;
}

double TDocValue::AsDouble() const {
  switch (kind_) {
    case stBoolean: return payload().boolean ? 1.0 : 0.0;
    case stDouble: return payload().number;
    case stCurrency: return static_cast<double>(payload().integer) / 10000.0;
    case stInt: return static_cast<double>(payload().integer);
    case stString: {
      double value = 0.0;
      return TextToDouble(storage().text, value) ? value : 0.0;
    }
    default: break;
  }
  return 0.0;
}

platform::Currency TDocValue::AsCurrency() const {
  switch (kind_) {
    // True reads as the currency 1 (10000 ten-thousandths), like the integer 1.
    case stBoolean: return platform::Currency::FromTicks(payload().boolean ? 10000 : 0);
    case stDouble: return platform::Currency::FromTicks(RoundToInt64(payload().number * 10000.0));
    case stCurrency: return platform::Currency::FromTicks(payload().integer);
    case stInt:
      // Wraps like the 64-bit multiplication it is; beyond about 9.22e14 it is outside the contract.
      return platform::Currency::FromTicks(
          static_cast<int64_t>(static_cast<uint64_t>(payload().integer) * static_cast<uint64_t>(10000)));
    case stString: {
      double value = 0.0;
      if (!TextToDouble(storage().text, value)) return {};
      return platform::Currency::FromTicks(RoundToInt64(value * 10000.0));
    }
    default: break;
  }
  return {};
}

std::u16string TDocValue::AsString() {
  if (kind_ == stString) return std::u16string(storage().text);
  return AsJSon(false, false);
}

TDocArray* TDocValue::AsArray() const noexcept {
  return kind_ == stArray ? const_cast<TDocArray*>(&storage().array) : nullptr;
}

TDocTableString* TDocValue::AsObject() const noexcept {
  return kind_ == stObject ? const_cast<TDocTableString*>(&storage().table) : nullptr;
}

TDocMethodFunc TDocValue::AsMethod() const noexcept { return kind_ == stMethod ? payload().method : nullptr; }

// ---- Free functions ----

bool ObjectIsError(const TDocValue* value) noexcept {
  // The markers -1 .. -3999 read as addresses at the very top of the space.
  const auto address = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(value));
  return address < 0 && address > -4000;
}

bool ObjectIsType(const IDocValue& value, TDocType kind) noexcept {
  if (!value) return kind == stNull;
  return value->GetDataType() == kind;
}

TDocType ObjectGetType(const IDocValue& value) noexcept { return value ? value->GetDataType() : stNull; }

}  // namespace docjson
