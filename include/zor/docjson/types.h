// docjson: value kinds, option sets, the interface identifier and the
// counted reference IDocValue (whose inline members are in docjson/value.h).
#pragma once

#include "zor_export.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/com/guid.h"

namespace docjson {

class ZOR_EXPORT TDocValue;  // ZOR_EXPORT here: the definition has alignas, which the attribute cannot join
class TDocTableString;
class TDocArray;
class TDocWriter;
class TDocWriterString;
class TDocEnumerator;
class TDocAvlIterator;
class TDocTokenizer;

// The kind of a value; fixed at creation.
enum TDocType : uint8_t {
  stNull = 0,
  stBoolean = 1,
  stDouble = 2,
  stCurrency = 3,  // signed 64-bit count of ten-thousandths
  stInt = 4,       // signed 64-bit integer
  stObject = 5,
  stArray = 6,
  stString = 7,
  stMethod = 8,
};

// A small set of enumeration members, one bit per ordinal.
// `TDocFindOptions{foCreatePath, foPutValue}` reads as the set of the two.
template <typename E>
class TDocEnumSet {
 public:
  constexpr TDocEnumSet() = default;
  constexpr TDocEnumSet(std::initializer_list<E> members) {
    for (E m : members) bits_ |= static_cast<uint8_t>(1u << static_cast<unsigned>(m));
  }
  static constexpr TDocEnumSet FromBits(uint8_t bits) {
    TDocEnumSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr bool Contains(E member) const { return (bits_ >> static_cast<unsigned>(member)) & 1u; }
  constexpr bool IsEmpty() const { return bits_ == 0; }
  constexpr uint8_t Bits() const { return bits_; }
  constexpr TDocEnumSet operator|(TDocEnumSet other) const { return FromBits(bits_ | other.bits_); }
  constexpr bool operator==(const TDocEnumSet&) const = default;

 private:
  uint8_t bits_ = 0;
};

// Relations of a name-table search (see TDocAvlTree::Search).
enum TDocAvlSearchType : uint8_t { stEQual = 0, stLess = 1, stGreater = 2 };
using TDocAvlSearchTypes = TDocEnumSet<TDocAvlSearchType>;

// What a path evaluation does at its end. Set bits: foCreatePath 1,
// foPutValue 2, foDelete 4, foCallMethod 8.
enum TDocFindOption : uint8_t { foCreatePath = 0, foPutValue = 1, foDelete = 2, foCallMethod = 3 };
using TDocFindOptions = TDocEnumSet<TDocFindOption>;

// The result of Compare.
enum TDocCompareResult : uint8_t {
  cpLess = 0,   // this value is the lesser
  cpEqu = 1,    // equal
  cpGreat = 2,  // this value is the greater
  cpError = 3,  // the two cannot be ordered
};

// Error codes reported by Validate.
enum TDocValidateError : uint8_t {
  veRuleMalformated = 0,  // the schema is unusable here
  veFieldIsRequired = 1,  // an absent value whose rule says required
  veInvalidDataType = 2,  // the kind does not fit a scalar rule type
  veFieldNotFound = 3,    // an object lacks a member its mapping names
  veUnexpectedField = 4,  // an object has a member its mapping does not name
  veDuplicateEntry = 5,   // a unique sequence holds the same text twice
  veValueNotInEnum = 6,   // the text is not among the enumerated values
  veInvalidLength = 7,    // a length or element count is out of bounds
  veInvalidRange = 8,     // a value is out of the range bounds
};

// An interface identifier: the platform's GUID.
using TGUID = platform::com::TGUID;

// The identifier of the value interface, {4B86A9E3-E094-4E5A-954A-69048B7B6327}.
inline constexpr TGUID IID_IDocValue{0x4B86A9E3, 0xE094, 0x4E5A, {0x95, 0x4A, 0x69, 0x04, 0x8B, 0x7B, 0x63, 0x27}};

// ---------------------------------------------------------------------------
// IDocValue: a counted reference to a TDocValue.
//
// Copying adds a reference, destruction and Reset drop one; the value is
// freed when its last reference goes. An empty IDocValue is "none".
// Constructing from a raw TDocValue* takes a new reference (the pointer may
// already be held elsewhere; counting is intrusive, so this is always safe).
class ZOR_EXPORT IDocValue {
 public:
  constexpr IDocValue() noexcept = default;
  constexpr IDocValue(std::nullptr_t) noexcept {}
  // Takes a reference to `value` (may be null).
  IDocValue(TDocValue* value) noexcept;
  IDocValue(const IDocValue& other) noexcept;
  IDocValue(IDocValue&& other) noexcept : value_(other.value_) { other.value_ = nullptr; }
  IDocValue& operator=(const IDocValue& other) noexcept;
  IDocValue& operator=(IDocValue&& other) noexcept;
  ~IDocValue();

  // Drops the reference; the pointer becomes none.
  void Reset() noexcept;
  // Gives the reference up without dropping it: returns the pointer (whose
  // count still includes this reference) and becomes none.
  TDocValue* Detach() noexcept {
    TDocValue* value = value_;
    value_ = nullptr;
    return value;
  }
  TDocValue* Get() const noexcept { return value_; }
  // REQUIRES: not none.
  TDocValue* operator->() const noexcept { return value_; }
  TDocValue& operator*() const noexcept { return *value_; }
  explicit operator bool() const noexcept { return value_ != nullptr; }
  friend bool operator==(const IDocValue& a, const IDocValue& b) noexcept { return a.value_ == b.value_; }
  friend bool operator==(const IDocValue& a, std::nullptr_t) noexcept { return a.value_ == nullptr; }

 private:
  TDocValue* value_ = nullptr;
};

// The function a method value holds: target, parameter and a result slot the
// caller has cleared; whatever the function leaves in the slot is the result.
using TDocMethodFunc = void (*)(const IDocValue& target, const IDocValue& param, IDocValue& result);

// The callback Validate reports to: the caller's sender pointer, the error
// and the object path of the offending place ("" for the document itself,
// ".name" for a member, "[0]" for an element).
using TDocValidateReport = void (*)(void* sender, TDocValidateError error, const std::u16string& objpath);

}  // namespace docjson
