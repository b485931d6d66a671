// docjson: DV and DA, values from text, tagged arguments and variants, and
// the epoch-millisecond date conversions.
#pragma once

#include "zor_export.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "docjson/value.h"
#include "platform/types.h"
#include "platform/variant.h"
#include "platform/varrec.h"

namespace platform {
template <>
struct ZOR_EXPORT InterfaceOf<docjson::IDocValue> {
  static TInterfaceRef Get(const docjson::IDocValue& value) noexcept;
};
}  // namespace platform

namespace docjson {

// Parses text with strict off and partial on: the value, or none.
ZOR_EXPORT IDocValue DV(const std::u16string& text);
// Picks the text form for literals (a variant would be ambiguous).
inline IDocValue DV(const char16_t* text) { return DV(std::u16string(text ? text : u"")); }

// 8-bit text never becomes a value by accident: DV of narrow or UTF-8 text
// (a "literal", a const char*, a std::string, a std::string_view, a u8""
// literal) does not compile, since its encoding is not known here. Say which
// it is: DVUtf8(text) parses UTF-8 (docjson/utf8.h), and
// DV(platform::FromAnsi(text)) parses text in the system code page. A string
// value from 8-bit text stays explicit: DV(platform::Variant(text)).
template <typename Text>
requires((std::is_convertible_v<const Text&, std::string_view> ||
          std::is_convertible_v<const Text&, std::u8string_view>)&&!std::is_same_v<std::remove_cvref_t<Text>,
                                                                                   std::nullptr_t>) IDocValue
    DV(const Text&) {
  static_assert(sizeof(Text) == 0,
                "DV of 8-bit text: call DVUtf8(text) for UTF-8, or DV(platform::FromAnsi(text)) for the system code "
                "page");
  return nullptr;
}

// ---- Values from host values ----
// Argument lists are lists of platform::TVarRec. An IDocValue in one is an
// interface reference (tag 14) to the value interface: DA and DV add the
// value itself.

// A new array of one element per tagged argument, in order. Arguments that
// give no value (a null pointer, object, class or interface reference, an
// interface other than IDocValue, an empty or null variant) leave an empty
// slot. A tag above 16 raises platform::EAssertionFailed("Assertion failure")
// and releases what was built. Pointers and objects become the integer of
// their address.
ZOR_EXPORT IDocValue DA(std::initializer_list<platform::TVarRec> args);
// A new object from alternating names and values, the arguments read as DA
// reads them: element 2k names (by its AsString) the member whose value is
// element 2k + 1. A repeated name replaces the earlier value; a last name
// without a value is ignored; a name argument that gives no value names the
// member "null". Raises as DA does.
ZOR_EXPORT IDocValue DV(std::initializer_list<platform::TVarRec> args);
// The value a variant holds (none for empty and null); a date variant gives
// the integer HostToJavaDateTime of it. Any other type code raises
// platform::Exception("Unsuported variant data type: <code in decimal>").
ZOR_EXPORT IDocValue DV(const platform::Variant& value);
// Milliseconds since 1970-01-01 UTC to a local day-count date-time, with the
// rules of the zone record in force (platform::GetTimeZoneInformation, read
// on every call). Never fails: without a readable record, outside the years
// 1601 to 30827, or with invalid rules, the time is converted unshifted.
ZOR_EXPORT platform::TDateTime JavaToHostDateTime(int64_t milliseconds);
// A local day-count date-time to milliseconds since 1970-01-01 UTC, the
// inverse of JavaToHostDateTime (to the millisecond). Never fails: a value
// that is not a number gives 0, one beyond the calendar is converted
// unshifted and saturates at the int64_t bounds.
ZOR_EXPORT int64_t HostToJavaDateTime(platform::TDateTime value);

}  // namespace docjson
