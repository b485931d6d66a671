/*
 * Creates, converts and compares values tagged with a type code. The code in type_ decides which
 * member holds the value: a slot of data_, one of the two texts, or the shared item list.
 * Conversions test the code in a fixed order and end in CastError, which throws EConvertError,
 * when nothing fits; Empty reads as zero, false or no text, while Null throws. Compare builds on
 * these conversions and picks the domain, such as text, integer or floating point, from both
 * operands.
 */
#include "platform/variant.h"

#include <cmath>

#include "platform/exceptions.h"
#include "platform/strings.h"

namespace platform {
namespace {

// Being noreturn lets the conversions end with this call and no return value. Converting Null to a
// double reports "Could not convert variant of type (Null) into type (Double)".
[[noreturn]] void CastError(uint16_t from, const char* to) {
  std::string message = "Could not convert variant of type (";
  message += Variant::TypeName(from);
  message += ") into type (";
  message += to;
  message += ")";
  throw EConvertError(message);
}

// These codes keep their value in data_.i64. varBoolean is among them, so a caller that needs true
// as -1 must test for it before asking this.
bool IsIntegerCode(uint16_t t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varInt64:
    case varBoolean: return true;
    default: return false;
  }
}

bool IsUnsignedCode(uint16_t t) { return t == varByte || t == varWord || t == varUInt32 || t == varUInt64; }

// A date is held as a plain double in data_.f64, so it converts and compares as a number.
bool IsFloatCode(uint16_t t) { return t == varSingle || t == varDouble || t == varDate; }

// The words match in any ASCII case but without surrounding blanks. Other text must read as a
// number, and any value but zero is true, so "0.5" gives true.
bool TextToBool(const std::u16string& text, bool& value) {
  std::string narrow = ToAnsi(text);
  std::string upper;
  for (char c : narrow) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (upper == "TRUE") return value = true, true;
  if (upper == "FALSE") return value = false, true;
  long double number = 0;
  if (TryStrToFloat(std::string_view(narrow), number)) return value = number != 0, true;
  return false;
}

}  // namespace

Variant Variant::Null() {
  Variant v;
  v.type_ = varNull;
  return v;
}

Variant Variant::Date(TDateTime value) {
  Variant v;
  v.type_ = varDate;
  v.data_.f64 = value;
  return v;
}

// The word is kept as given. Readers test it against zero, so 1 and -1 are both true and compare
// equal.
Variant Variant::BooleanWord(int16_t word) {
  Variant v;
  v.type_ = varBoolean;
  v.data_.i64 = word;
  return v;
}

Variant Variant::Array(std::vector<Variant> items) {
  Variant v;
  v.type_ = varArray | varVariant;
  // The list is const and held by shared pointer, so sharing it does not copy the elements and
  // none can be changed through it.
  v.items_ = std::make_shared<const std::vector<Variant>>(std::move(items));
  return v;
}

// Sets the code alone and accepts any value; a code the conversions do not handle makes them
// throw.
Variant Variant::FromTypeCode(uint16_t code) {
  Variant v;
  v.type_ = code;
  return v;
}

// The static empty list lets a variant without items return a valid reference too.
const std::vector<Variant>& Variant::Items() const {
  static const std::vector<Variant> none;
  return items_ ? *items_ : none;
}

// Goes by type code alone: booleans and dates count as numeric, text such as "12" does not.
bool Variant::IsNumeric() const {
  return IsIntegerCode(type_) || IsUnsignedCode(type_) || IsFloatCode(type_) || type_ == varCurrency;
}

std::string Variant::TypeName(uint16_t code) {
  // The mask removes the flags, so the recursion names the element type, as in "Array Variant".
  // When both flags are set, only "Array" is shown.
  if (code & (varArray | varByRef)) {
    std::string name = (code & varArray) ? "Array " : "ByRef ";
    name += TypeName(code & varTypeMask);
    return name;
  }
  switch (code) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varDispatch: return "Dispatch";
    case varError: return "Error";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varUnknown: return "Unknown";
    case varDecimal: return "Decimal";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varUInt32: return "Cardinal";
    case varInt64: return "Int64";
    case varUInt64: return "UInt64";
    case varString: return "String";
    case varUString: return "UnicodeString";
    default: {
      std::string name = "$";
      // An unknown code is shown in hex with at least four digits, so 0x0123 becomes "$0123".
      name += IntToHex(code, 4);
      return name;
    }
  }
}

std::u16string Variant::ToU16String() const {
  switch (type_) {
    case varEmpty: return u"";
    case varOleStr:
    case varUString: return text16_;
    case varString: return FromAnsi(text8_);
    case varBoolean: return data_.i64 != 0 ? u"True" : u"False";
    case varCurrency: {
      // Currency is stored as a count of ten-thousandths: 12345 is written as 1.2345.
      long double v = static_cast<long double>(data_.i64) / 10000.0L;
      return Widen(FloatToStrGeneral(v, 19));
    }
    // Seven digits suit the precision of a single. With 15, a stored 0.1 would show its conversion
    // noise, as 0.100000001490116.
    case varSingle: return Widen(FloatToStrGeneral(data_.f64, 7));
    case varDouble:
    case varDate: return Widen(FloatToStrGeneral(data_.f64, 15));
    default:
      if (IsIntegerCode(type_)) return Widen(IntToStr(data_.i64));
      if (IsUnsignedCode(type_)) return Widen(std::to_string(data_.u64));
      CastError(type_, "UnicodeString");
  }
}

std::string Variant::ToAnsiString() const {
  // Byte text is returned unchanged, which avoids a round trip through UTF-16.
  if (type_ == varString) return text8_;
  return ToAnsi(ToU16String());
}

long double Variant::ToExtended() const {
  if (type_ == varEmpty) return 0;
  // True is -1 as a number. This has to come before the integer test, which would return the
  // stored word.
  if (type_ == varBoolean) return data_.i64 != 0 ? -1 : 0;
  if (IsIntegerCode(type_)) return static_cast<long double>(data_.i64);
  if (IsUnsignedCode(type_)) return static_cast<long double>(data_.u64);
  if (IsFloatCode(type_)) return data_.f64;
  if (type_ == varCurrency) return static_cast<long double>(data_.i64) / 10000.0L;
  if (IsString()) {
    long double value = 0;
    if (!TryStrToFloat(std::u16string_view(ToU16String()), value)) CastError(type_, "Double");
    return value;
  }
  CastError(type_, "Double");
}

double Variant::ToDouble() const { return static_cast<double>(ToExtended()); }

int64_t Variant::ToInt64() const {
  if (type_ == varEmpty) return 0;
  if (type_ == varBoolean) return data_.i64 != 0 ? -1 : 0;
  if (IsIntegerCode(type_)) return data_.i64;
  // Values above INT64_MAX wrap to negative: the largest UInt64 becomes -1.
  if (IsUnsignedCode(type_)) return static_cast<int64_t>(data_.u64);
  if (IsString()) {
    int64_t value = 0;
    std::u16string text = ToU16String();
    // The integer parser goes first because it is exact over the full range and accepts hex such
    // as "$FF". Text such as "2.5" then falls through to the float parser and gives 2, since ties
    // round to even.
    if (TryStrToInt64(std::u16string_view(text), value)) return value;
    long double wide = 0;
    if (!TryStrToFloat(std::u16string_view(text), wide) || !std::isfinite(wide)) CastError(type_, "Int64");
    return static_cast<int64_t>(std::nearbyint(wide));
  }
  long double wide = ToExtended();
  // Tested before the cast, because casting a floating value that int64 cannot hold is undefined.
  if (!std::isfinite(wide) || wide >= 9.2233720368547758e18L || wide < -9.2233720368547758e18L)
    CastError(type_, "Int64");
  return static_cast<int64_t>(std::nearbyint(wide));  // banker's rounding
}

int32_t Variant::ToInt32() const {
  int64_t wide = ToInt64();
  if (wide < INT32_MIN || wide > INT32_MAX) {
    // Integer kinds keep their low 32 bits, so a Cardinal of 4294967295 becomes -1. The same
    // number as text, double or currency throws instead.
    if (IsUnsignedCode(type_) || IsIntegerCode(type_))
      return static_cast<int32_t>(wide);  // truncates as the platform does
    CastError(type_, "Integer");
  }
  return static_cast<int32_t>(wide);
}

bool Variant::ToBool() const {
  if (type_ == varEmpty) return false;
  if (type_ == varBoolean || IsIntegerCode(type_)) return data_.i64 != 0;
  if (IsUnsignedCode(type_)) return data_.u64 != 0;
  // No rounding takes place, so 0.5 is true although ToInt64 gives 0 for it.
  if (IsFloatCode(type_)) return data_.f64 != 0;
  if (type_ == varCurrency) return data_.i64 != 0;
  if (IsString()) {
    bool value = false;
    if (!TextToBool(ToU16String(), value)) CastError(type_, "Boolean");
    return value;
  }
  CastError(type_, "Boolean");
}

Currency Variant::ToCurrency() const {
  if (type_ == varCurrency) return Currency::FromTicks(data_.i64);
  // Booleans are left to ToExtended below, which makes true -1.0000 whatever word is stored.
  if (IsIntegerCode(type_) && type_ != varBoolean) return Currency::FromTicks(data_.i64 * 10000);
  long double value = ToExtended() * 10000.0L;
  if (!std::isfinite(value) || std::fabs(value) >= 9.2233720368547758e18L) CastError(type_, "Currency");
  return Currency::FromTicks(static_cast<int64_t>(std::nearbyint(value)));
}

TVariantRelationship Variant::Compare(const Variant& other) const {
  // Uses only "less than" and calls the rest equal, so NaN has to be dealt with before it is
  // called.
  auto order = [](auto a, auto b) {
    return a < b ? TVariantRelationship::vrLessThan
                 : (b < a ? TVariantRelationship::vrGreaterThan : TVariantRelationship::vrEqual);
  };
  const bool aNone = type_ == varEmpty || type_ == varNull;
  const bool bNone = other.type_ == varEmpty || other.type_ == varNull;
  if (aNone || bNone) {
    // Empty and Null are unequal to each other with no order between them, yet each sorts before
    // any real value.
    if (aNone && bNone) return type_ == other.type_ ? TVariantRelationship::vrEqual : TVariantRelationship::vrNotEqual;
    return aNone ? TVariantRelationship::vrLessThan : TVariantRelationship::vrGreaterThan;
  }
  if (IsArray() || other.IsArray()) {
    // Arrays are only equal or not equal, never less or greater. Elements are compared
    // recursively.
    if (!IsArray() || !other.IsArray() || Items().size() != other.Items().size())
      return TVariantRelationship::vrNotEqual;
    for (size_t i = 0; i < Items().size(); ++i)
      if (Items()[i].Compare(other.Items()[i]) != TVariantRelationship::vrEqual)
        return TVariantRelationship::vrNotEqual;
    return TVariantRelationship::vrEqual;
  }
  // Two texts compare by UTF-16 code unit, so case matters and "10" sorts before "9". Against a
  // number, "10" is read as a number and is greater than 9.
  if (IsString() && other.IsString()) return order(ToU16String(), other.ToU16String());
  if (type_ == varBoolean && other.type_ == varBoolean) return order(data_.i64 != 0, other.data_.i64 != 0);
  // Holds only when both sides are signed. Unsigned values go through long double below, since
  // ToInt64 would turn large ones negative. A boolean against an integer counts as -1, so True is
  // less than 1.
  if ((IsIntegerCode(type_) || IsUnsignedCode(type_)) && (IsIntegerCode(other.type_) || IsUnsignedCode(other.type_)) &&
      !IsUnsignedCode(type_) && !IsUnsignedCode(other.type_))
    return order(ToInt64(), other.ToInt64());
  long double a = 0, b = 0;
  try {
    a = ToExtended();
    b = other.ToExtended();
  } catch (const EConvertError&) {
    // A text that is not a number against a number: compare as texts.
    return order(ToU16String(), other.ToU16String());
  }
  if (std::isnan(a) || std::isnan(b)) return TVariantRelationship::vrNotEqual;
  return order(a, b);
}

}  // namespace platform
