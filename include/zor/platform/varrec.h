// TVarRec: one tagged argument of an argument list, the way the platform
// passes "array of const" parameters.
//
// A record is a tag (TVarTag, 0..16) and a payload. Numbers, characters and
// booleans are held by value; texts, variants, objects and interfaces are
// held by pointer and must outlive the record. Records are meant to be built
// in a braced list at the call, `DA({1, u"a", true})`, where every temporary
// lives until the call returns; do not keep a record beyond that.
//
// The implicit constructors pick the tag from the C++ type:
//   int, short, char types promoted to int  -> vtInteger
//   bool -> vtBoolean, char -> vtChar, char16_t -> vtWideChar
//   float, double, long double               -> vtExtended
//   const ShortString&                       -> vtString
//   const void*, nullptr                     -> vtPointer
//   const char* -> vtPChar, const char16_t*  -> vtPWideChar
//   const TObject* (and derived)             -> vtObject
//   const std::type_info& (a class)          -> vtClass
//   const std::string&                       -> vtAnsiString
//   Currency                                 -> vtCurrency
//   const Variant&                           -> vtVariant
//   any T with an InterfaceOf<T> trait       -> vtInterface
//   const std::u16string&                    -> vtUnicodeString
//   int64_t, long long, uint32_t             -> vtInt64
// The named factories (Object, Class, Interface, WithTag) cover what has no
// natural C++ spelling: null references and records from foreign callers.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/com/guid.h"
#include "platform/types.h"
#include "platform/variant.h"

namespace platform {

class TObject;

enum TVarTag : uint8_t {
  vtInteger = 0,
  vtBoolean = 1,
  vtChar = 2,
  vtExtended = 3,
  vtString = 4,
  vtPointer = 5,
  vtPChar = 6,
  vtObject = 7,
  vtClass = 8,
  vtWideChar = 9,
  vtPWideChar = 10,
  vtAnsiString = 11,
  vtCurrency = 12,
  vtVariant = 13,
  vtInterface = 14,
  vtUnicodeString = 15,
  vtInt64 = 16,
};

// An interface identifier: the platform's one GUID type.
using TGuid = com::TGUID;

// An interface reference as a record carries it: the object behind the
// interface and the identifier of the interface it is reached through.
// A null object is a null reference.
struct ZOR_EXPORT TInterfaceRef {
  const void* object = nullptr;
  const TGuid* iid = nullptr;
};

// Trait a module specializes for its interface reference type T, so that a
// T converts to a record implicitly:
//   template <> struct InterfaceOf<MyRef> { static TInterfaceRef Get(const MyRef&); };
template <class T>
struct InterfaceOf;

// A short 8-bit string: a length byte, then at most 255 characters in the
// system code page. Longer texts are cut at 255.
class ZOR_EXPORT ShortString {
 public:
  ShortString() = default;
  explicit ShortString(std::string_view text);
  const unsigned char* Data() const { return bytes_; }  // length byte first
  std::string_view View() const { return {reinterpret_cast<const char*>(bytes_ + 1), bytes_[0]}; }

 private:
  unsigned char bytes_[256] = {};
};

class ZOR_EXPORT TVarRec {
 public:
  TVarRec(int32_t v) : tag_(vtInteger) { u_.integer = v; }
  TVarRec(bool v) : tag_(vtBoolean) { u_.boolean = v; }
  TVarRec(char v) : tag_(vtChar) { u_.ch = v; }
  TVarRec(double v) : tag_(vtExtended) { u_.extended = v; }
  TVarRec(long double v) : tag_(vtExtended) { u_.extended = v; }
  TVarRec(const ShortString& v) : tag_(vtString) { u_.shortString = v.Data(); }
  TVarRec(const void* v) : tag_(vtPointer) { u_.pointer = v; }
  TVarRec(std::nullptr_t) : tag_(vtPointer) { u_.pointer = nullptr; }
  TVarRec(const char* v) : tag_(vtPChar) { u_.pchar = v; }
  TVarRec(const TObject* v) : tag_(vtObject) { u_.pointer = v; }
  TVarRec(const std::type_info& v) : tag_(vtClass) { u_.pointer = &v; }
  TVarRec(char16_t v) : tag_(vtWideChar) { u_.wideChar = v; }
  TVarRec(const char16_t* v) : tag_(vtPWideChar) { u_.pwidechar = v; }
  TVarRec(const std::string& v) : tag_(vtAnsiString) { u_.ansiString = &v; }
  TVarRec(Currency v) : tag_(vtCurrency) { u_.currency = v.ticks; }
  TVarRec(const Variant& v) : tag_(vtVariant) { u_.variant = &v; }
  template <class T, class = decltype(InterfaceOf<T>::Get(std::declval<const T&>()))>
  TVarRec(const T& ref) : tag_(vtInterface) {
    u_.interface = InterfaceOf<T>::Get(ref);
  }
  TVarRec(const std::u16string& v) : tag_(vtUnicodeString) { u_.unicodeString = &v; }
  TVarRec(long v) : tag_(vtInt64) { u_.int64 = v; }
  TVarRec(long long v) : tag_(vtInt64) { u_.int64 = v; }
  TVarRec(uint32_t v) : tag_(vtInt64) { u_.int64 = v; }

  // An object reference; `object` may be null.
  static TVarRec Object(const TObject* object) { return TVarRec(object); }
  // A class reference; a null `cls` is a null class reference.
  static TVarRec Class(const std::type_info* cls);
  // An interface reference; a null ref.object is a null reference.
  static TVarRec Interface(TInterfaceRef ref);
  // A record with any tag byte and an untyped pointer payload, as a foreign
  // caller may pass it. Readers must reject tags above 16.
  static TVarRec WithTag(uint8_t tag, const void* payload);

  uint8_t Tag() const { return tag_; }
  // Payload readers. REQUIRES: the matching tag.
  int32_t Integer() const { return u_.integer; }
  bool Boolean() const { return u_.boolean; }
  char Char() const { return u_.ch; }
  long double Extended() const { return u_.extended; }
  // The characters of a vtString record (empty for a null pointer).
  std::string_view ShortText() const;
  // vtPointer, vtObject, vtClass and raw WithTag payloads.
  const void* Pointer() const { return u_.pointer; }
  const char* PChar() const { return u_.pchar; }  // may be null
  char16_t WideChar() const { return u_.wideChar; }
  const char16_t* PWideChar() const { return u_.pwidechar; }  // may be null
  const std::string* AnsiString() const { return u_.ansiString; }
  Currency CurrencyValue() const { return Currency::FromTicks(u_.currency); }
  const Variant* VariantPtr() const { return u_.variant; }
  TInterfaceRef InterfaceValue() const { return u_.interface; }
  const std::u16string* UnicodeString() const { return u_.unicodeString; }
  int64_t Int64() const { return u_.int64; }

 private:
  TVarRec() = default;

  uint8_t tag_ = vtPointer;
  union Payload {
    int32_t integer;
    bool boolean;
    char ch;
    char16_t wideChar;
    long double extended;
    int64_t int64;
    int64_t currency;
    const unsigned char* shortString;
    const void* pointer;
    const char* pchar;
    const char16_t* pwidechar;
    const std::string* ansiString;
    const std::u16string* unicodeString;
    const Variant* variant;
    TInterfaceRef interface;
  } u_{.pointer = nullptr};
};

}  // namespace platform
