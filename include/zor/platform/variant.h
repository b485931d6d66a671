// Variant: a value tagged with its OLE type code, plus the platform's 8-bit
// string variant (code 0x0100), and arrays of variants (0x2000 | 0x000C).
//
// Conversions follow the platform's rules: Empty converts to 0, "" or false;
// Null and kinds that hold no convertible value (errors, dispatch, unknown)
// raise EConvertError; a text converts to a number through the
// locale-independent number text ('.' as separator), to a boolean from
// "True"/"False" (any case) or a number; true converts to the integer -1.
// A variant built with FromTypeCode holds only its code (for the kinds this
// layer does not model, such as by-reference variants); it converts nowhere.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

enum VarTypeCode : uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,
  varDispatch = 0x0009,
  varError = 0x000A,
  varBoolean = 0x000B,
  varVariant = 0x000C,
  varUnknown = 0x000D,
  varDecimal = 0x000E,
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varUInt32 = 0x0013,
  varInt64 = 0x0014,
  varUInt64 = 0x0015,
  varString = 0x0100,  // 8-bit text in the system code page
  varUString = 0x0102,
  varArray = 0x2000,
  varByRef = 0x4000,
  varTypeMask = 0x0FFF,
};

enum class TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class ZOR_EXPORT Variant {
 public:
  Variant() = default;  // Empty
  Variant(int16_t v) : type_(varSmallint) { data_.i64 = v; }
  Variant(int32_t v) : type_(varInteger) { data_.i64 = v; }
  Variant(int64_t v) : type_(varInt64) { data_.i64 = v; }
  Variant(long long v) : type_(varInt64) { data_.i64 = static_cast<int64_t>(v); }
  Variant(int8_t v) : type_(varShortInt) { data_.i64 = v; }
  Variant(uint8_t v) : type_(varByte) { data_.u64 = v; }
  Variant(uint16_t v) : type_(varWord) { data_.u64 = v; }
  Variant(uint32_t v) : type_(varUInt32) { data_.u64 = v; }
  Variant(uint64_t v) : type_(varUInt64) { data_.u64 = v; }
  Variant(unsigned long long v) : type_(varUInt64) { data_.u64 = static_cast<uint64_t>(v); }
  Variant(float v) : type_(varSingle) { data_.f64 = v; }
  Variant(double v) : type_(varDouble) { data_.f64 = v; }
  Variant(bool v) : type_(varBoolean) { data_.i64 = v ? -1 : 0; }
  Variant(Currency v) : type_(varCurrency) { data_.i64 = v.ticks; }
  Variant(std::u16string v) : type_(varOleStr), text16_(std::move(v)) {}
  Variant(const char16_t* v) : Variant(std::u16string(v)) {}
  // An 8-bit string in the system code page (code 0x0100).
  Variant(std::string v) : type_(varString), text8_(std::move(v)) {}
  Variant(const char* v) : Variant(std::string(v)) {}

  static Variant Null();
  static Variant Date(TDateTime value);
  // A 16-bit boolean word as OLE stores it (any non-zero word is true).
  static Variant BooleanWord(int16_t word);
  // A variant array of variants (code 0x200C).
  static Variant Array(std::vector<Variant> items);
  // A variant that holds only its type code (for kinds not modelled here).
  static Variant FromTypeCode(uint16_t code);

  uint16_t VarType() const { return type_; }
  bool IsEmpty() const { return type_ == varEmpty; }
  bool IsNull() const { return type_ == varNull; }
  bool IsArray() const { return (type_ & varArray) != 0; }
  bool IsNumeric() const;  // integer, float, currency or date kinds
  bool IsString() const { return type_ == varOleStr || type_ == varString || type_ == varUString; }

  // Raw payloads, as stored (REQUIRES: the matching type code).
  int64_t RawInt() const { return data_.i64; }
  uint64_t RawUInt() const { return data_.u64; }
  double RawFloat() const { return data_.f64; }
  const std::u16string& RawText16() const { return text16_; }
  const std::string& RawText8() const { return text8_; }
  const std::vector<Variant>& Items() const;

  // Conversions; raise EConvertError when the variant does not convert.
  std::u16string ToU16String() const;
  std::string ToAnsiString() const;  // in the system code page
  double ToDouble() const;
  long double ToExtended() const;
  int64_t ToInt64() const;
  int32_t ToInt32() const;
  bool ToBool() const;
  Currency ToCurrency() const;

  // The platform's comparison: numbers as numbers, texts as texts (case
  // sensitive), a text against a number by converting the text; Null and
  // Empty are equal only to themselves and less than anything else.
  TVariantRelationship Compare(const Variant& other) const;
  bool operator==(const Variant& other) const { return Compare(other) == TVariantRelationship::vrEqual; }

  // The name of a type code as the platform spells it ("Double", "String").
  static std::string TypeName(uint16_t code);

 private:
  uint16_t type_ = varEmpty;
  union {
    int64_t i64;
    uint64_t u64;
    double f64;
  } data_{};
  std::u16string text16_;
  std::string text8_;
  std::shared_ptr<const std::vector<Variant>> items_;
};

}  // namespace platform
