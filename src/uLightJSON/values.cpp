// Scalars, member entries, the container core and lists.
#include <cmath>

#include "json_common/internal/slab_pool.h"
#include "platform/exceptions.h"
#include "platform/strings.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/elements.h"

namespace uLightJSON {

// --- release ---------------------------------------------------------------

void internal::FreeValues(std::vector<TLightJSONbase*>& values) {
  // An explicit work list replaces recursion through destructors, so nesting depth costs heap and
  // not call stack. For [1,[2]] the inner list is popped first, hands over its 2 and is deleted
  // empty; then 2 and 1 follow. The vector is empty on return.
  while (!values.empty()) {
    TLightJSONbase* value = values.back();
    values.pop_back();
    // Empty slots and entries without a value reach the list as null and are dropped here.
    if (value == nullptr) continue;
    // What the value owns moves onto the work list first, so its own
    // destructor finds nothing left to free.
    switch (value->ModelClass()) {
      case TLightJSONclass::Entry: {
        auto* entry = static_cast<TLightJSONobjectmethod*>(value);
        values.push_back(entry->EntryValue);
        // Without this reset the entry's destructor would free the value a second time, as it is
        // already on the work list.
        entry->EntryValue = nullptr;
        break;
      }
      case TLightJSONclass::CustomList:
      case TLightJSONclass::List:
      case TLightJSONclass::Object: {
        auto& elements = ElementsAccess::Of(*static_cast<TLightJSONcustomlist*>(value));
        values.insert(values.end(), elements.begin(), elements.end());
        // Clearing only forgets the pointers, which the work list now owns; the container's
        // destructor then calls FreeValues on an empty vector and returns at once.
        elements.clear();
        break;
      }
      default: break;
    }
    delete value;
  }
}

// --- base ------------------------------------------------------------------

// A class whose alignment is 16 (long double) has a size that is a multiple
// of 16, and the pool's blocks of such a size are 16-byte aligned.
static_assert(sizeof(TLightJSONnumber) % alignof(TLightJSONnumber) == 0 && alignof(TLightJSONnumber) <= 16);
// Both operators must stay paired on the same pool, and the byte count given back has to match the
// one allocated, since the pool is told the size again on release.
void* TLightJSONbase::operator new(size_t bytes) { return zor_json::internal::PoolAllocate(bytes); }
void TLightJSONbase::operator delete(void* block, size_t bytes) noexcept { zor_json::internal::PoolFree(block, bytes); }

// These defaults describe a value without children, so code walking a tree can ask any value for
// its count or a child without testing its class first.
platform::Variant TLightJSONbase::GetValue() const { return platform::Variant::Null(); }
void TLightJSONbase::SetValue(const platform::Variant&) {}
TLightJSONbase* TLightJSONbase::GetChild(int32_t) const { return nullptr; }
void TLightJSONbase::SetChild(int32_t, TLightJSONbase*) {}
int32_t TLightJSONbase::GetCount() const { return 0; }
// The key is ignored and the value answers with itself, so a lookup that no subclass handles
// yields the same value rather than null.
TLightJSONbase* TLightJSONbase::GetField(const platform::Variant&) { return this; }

// --- scalars ---------------------------------------------------------------

TLightJSONnumber* TLightJSONnumber::Generate(long double value) {
  auto* number = new TLightJSONnumber;
  number->NumberValue = value;
  return number;
}

// The variant carries a double, so digits that only the long double holds are rounded away; read
// NumberValue directly to keep them. SetValue narrows in the same way.
platform::Variant TLightJSONnumber::GetValue() const { return platform::Variant(static_cast<double>(NumberValue)); }

void TLightJSONnumber::SetValue(const platform::Variant& value) { NumberValue = value.ToDouble(); }

TLightJSONstring* TLightJSONstring::Generate(const std::u16string& text) {
  auto* string = new TLightJSONstring;
  string->TextValue = text;
  return string;
}

platform::Variant TLightJSONstring::GetValue() const { return platform::Variant(TextValue); }

void TLightJSONstring::SetValue(const platform::Variant& value) { TextValue = value.ToU16String(); }

TLightJSONboolean* TLightJSONboolean::Generate(bool flag) {
  auto* boolean = new TLightJSONboolean;
  boolean->SetValue(platform::Variant(flag));
  return boolean;
}

platform::Variant TLightJSONboolean::GetValue() const { return platform::Variant(BoolValue); }

void TLightJSONboolean::SetValue(const platform::Variant& value) { BoolValue = value.ToBool(); }

TLightJSONnull* TLightJSONnull::Generate() { return new TLightJSONnull; }

platform::Variant TLightJSONnull::GetValue() const { return platform::Variant::Null(); }

// --- member entries --------------------------------------------------------

TLightJSONobjectmethod::~TLightJSONobjectmethod() {
  // A scalar owns no other values and is deleted directly, which spares the work list's
  // allocation; only classes that can hold further values go through FreeValues, keeping deep
  // trees off the call stack.
  if (EntryValue == nullptr) return;
  switch (EntryValue->ModelClass()) {
    case TLightJSONclass::Entry:
    case TLightJSONclass::CustomList:
    case TLightJSONclass::List:
    case TLightJSONclass::Object: {
      std::vector<TLightJSONbase*> owned{EntryValue};
      EntryValue = nullptr;
      internal::FreeValues(owned);
      return;
    }
    default: delete EntryValue;
  }
}

TLightJSONobjectmethod* TLightJSONobjectmethod::Generate(const std::u16string& name, TLightJSONbase* value) {
  auto* entry = new TLightJSONobjectmethod;
  entry->EntryName = name;
  // The entry takes ownership of the value and frees it in its destructor; null is accepted and
  // means no value.
  entry->EntryValue = value;
  return entry;
}

void TLightJSONobjectmethod::SetName(const std::u16string& name) { EntryName = name; }

// --- containers ------------------------------------------------------------

TLightJSONcustomlist::~TLightJSONcustomlist() { internal::FreeValues(Elements); }

int32_t TLightJSONcustomlist::GetCount() const { return static_cast<int32_t>(Elements.size()); }

TLightJSONbase* TLightJSONcustomlist::GetChild(int32_t index) const {
  // An index out of range gives null, the same answer as an empty slot; compare with GetCount to
  // tell them apart.
  if (index < 0 || static_cast<size_t>(index) >= Elements.size()) return nullptr;
  return Elements[static_cast<size_t>(index)];
}

void TLightJSONcustomlist::SetChild(int32_t index, TLightJSONbase* value) {
  // Out of range, nothing is stored and the value is not freed, so it still belongs to the caller.
  // In range, the list takes ownership, and null leaves an empty slot without shortening the list.
  if (index < 0 || index >= GetCount()) return;
  TLightJSONbase*& slot = Elements[static_cast<size_t>(index)];
  if (slot == value) return;  // storing the element it holds must not free it
  delete slot;
  slot = value;
}

TLightJSONbase* TLightJSONcustomlist::GetField(const platform::Variant& key) {
  if (key.IsNumeric()) {
    // A number beyond the integer range (or not finite) names no position.
    long double number = key.ToExtended();
    // The negated comparison also catches not-a-number, for which every ordered comparison is
    // false. Testing before ToInt64 keeps huge values away from the integer conversion.
    if (!(std::fabs(number) < 2147483648.0L)) return nullptr;
    int64_t position = key.ToInt64();
    // A fraction such as 2147483647.9 passes the test above, so the converted position is checked
    // again before it is narrowed to 32 bits.
    if (position < INT32_MIN || position > INT32_MAX) return nullptr;
    return GetChild(static_cast<int32_t>(position));
  }
  // Keys that are not numeric fall to the base rule, which returns the list itself.
  return TLightJSONbase::GetField(key);
}

TLightJSONbase* TLightJSONcustomlist::ForEachElement(int32_t index, std::string& name) {
  name = platform::IntToStr(index);
  return GetChild(index);
}

int32_t TLightJSONcustomlist::_Add(TLightJSONbase* value) {
  // Null is refused with -1, so adding never creates an empty slot. Otherwise the list owns the
  // value from here on and the result is its position.
  if (value == nullptr) return -1;
  Elements.push_back(value);
  return static_cast<int32_t>(Elements.size() - 1);
}

void TLightJSONcustomlist::_Delete(int32_t index) {
  if (index < 0 || index >= GetCount()) return;
  size_t slot = static_cast<size_t>(index);
  delete Elements[slot];
  // The last element fills the gap, so nothing is shifted but order is not kept: deleting index 1
  // of [a,b,c,d] leaves [a,d,c]. When the index is the last one, the slot is assigned to itself
  // and then dropped.
  Elements[slot] = Elements.back();
  Elements.pop_back();
}

int32_t TLightJSONcustomlist::_IndexOf(const TLightJSONbase* value) const {
  // Compares addresses, not contents: an equal number held in another object is not found. With
  // duplicates of one pointer the first position wins.
  for (size_t i = 0; i < Elements.size(); ++i)
    if (Elements[i] == value) return static_cast<int32_t>(i);
  return -1;
}

TLightJSONbase* TLightJSONcustomlist::TypedElement(int32_t index) { return GetChild(index); }

namespace {

// The element as the required class; nullptr for an absent one; raises
// EInvalidCast for any other class.
template <typename Required>
const Required* RequireClass(const TLightJSONbase* element) {
  if (element == nullptr) return nullptr;
  // A JSON null element is an object of its own class and not an absent one, so asking for it as a
  // number, string or boolean raises.
  if (const auto* typed = dynamic_cast<const Required*>(element)) return typed;
  throw platform::EInvalidCast("Invalid class typecast: " + element->SelfTypeName() + " is not " +
                               Required::ClassSelfTypeName());
}

}  // namespace

int32_t TLightJSONcustomlist::getInt(int32_t index) {
  const auto* number = RequireClass<TLightJSONnumber>(TypedElement(index));
  if (number == nullptr) return 0;
  // Cut toward zero; outside the integer range the variant rules raise.
  return platform::Variant(std::trunc(number->GetValue().ToDouble())).ToInt32();
}

std::string TLightJSONcustomlist::getString(int32_t index) {
  const auto* string = RequireClass<TLightJSONstring>(TypedElement(index));
  return string ? string->GetValue().ToAnsiString() : std::string();
}

std::u16string TLightJSONcustomlist::getWideString(int32_t index) {
  const auto* string = RequireClass<TLightJSONstring>(TypedElement(index));
  // Takes the stored UTF-16 text as it is, whereas getString converts it through the variant to an
  // ANSI string.
  return string ? string->TextValue : std::u16string();
}

double TLightJSONcustomlist::getDouble(int32_t index) {
  const auto* number = RequireClass<TLightJSONnumber>(TypedElement(index));
  return number ? number->GetValue().ToDouble() : 0.0;
}

bool TLightJSONcustomlist::getBoolean(int32_t index) {
  const auto* boolean = RequireClass<TLightJSONboolean>(TypedElement(index));
  return boolean ? boolean->GetValue().ToBool() : false;
}

void TLightJSONcustomlist::ForEach(const TLightJSONFuncEnum& callback, void* data) {
  if (!callback) return;
  bool keepGoing = true;
  // The count is taken once, so elements the callback appends are not visited. If it removes some,
  // the later positions give null from GetChild and are skipped.
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    TLightJSONbase* element = ForEachElement(i, name);
    if (element) callback(name, element, data, keepGoing);
    // Tested after the call, so the element whose callback clears the flag has still been handled.
    if (!keepGoing) break;
  }
}

// --- lists -----------------------------------------------------------------

TLightJSONlist* TLightJSONlist::Generate() { return new TLightJSONlist; }

// The other overloads wrap their argument in a new value and end here, so each returns the new
// element's position.
int32_t TLightJSONlist::Add(TLightJSONbase* value) { return _Add(value); }
int32_t TLightJSONlist::Add(double value) { return Add(TLightJSONnumber::Generate(value)); }
int32_t TLightJSONlist::Add(int32_t value) { return Add(TLightJSONnumber::Generate(value)); }
int32_t TLightJSONlist::Add(bool value) { return Add(TLightJSONboolean::Generate(value)); }
int32_t TLightJSONlist::Add(const std::u16string& value) { return Add(TLightJSONstring::Generate(value)); }
int32_t TLightJSONlist::Add(const std::string& value) {
  // Narrow text is converted from ANSI to UTF-16 and is not read as UTF-8.
  return Add(TLightJSONstring::Generate(platform::FromAnsi(value)));
}

}  // namespace uLightJSON
