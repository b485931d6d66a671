// Text conversions between UTF-16, UTF-8 and the system code page, and the
// platform's number text.
//
// The system code page is a process-wide setting, Windows-1252 by default.
// Any code page glibc's iconv knows by name can be selected, UTF-8 included.
// ASCII text takes a fast path and never reaches iconv; a single-byte code
// page goes through a table built once from iconv (so it converts exactly as
// iconv does), others through iconv itself. Converting to the
// code page, a character it lacks becomes '?'; converting from it, a byte (or
// UTF-8 sequence) that has no character becomes U+FFFD.
//
// Thread contract: conversions may run on several threads at once; changing
// the code page while another thread converts is not supported.
#pragma once

#include "zor_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// REQUIRES: iconv knows `name` (for instance "WINDOWS-1252", "UTF-8",
// "ISO-8859-1"); otherwise raises EConvertError and keeps the current one.
ZOR_EXPORT void SetSystemCodePage(const std::string& name);
// The name given to the last successful SetSystemCodePage.
ZOR_EXPORT std::string GetSystemCodePage();

// UTF-16 to the system code page ('?' for what it lacks).
ZOR_EXPORT std::string ToAnsi(std::u16string_view text);
// The system code page to UTF-16.
ZOR_EXPORT std::u16string FromAnsi(std::string_view text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
ZOR_EXPORT std::string ToUtf8(std::u16string_view text);
// The index of the first unpaired surrogate at or after `from`, or npos:
// the units ToUtf8 cannot carry, for writers that keep them another way.
ZOR_EXPORT size_t FindUnpairedSurrogate(std::u16string_view text, size_t from = 0) noexcept;
// UTF-8 to UTF-16; each malformed sequence becomes one U+FFFD.
ZOR_EXPORT std::u16string FromUtf8(std::string_view text);
// FromUtf8 appending to `out`; with `acceptEncodedSurrogates` the three-byte
// forms ED A0..BF xx (surrogate code points) decode to the unit they encode
// instead of U+FFFD.
ZOR_EXPORT void AppendUtf8AsUtf16(std::string_view text, std::u16string& out, bool acceptEncodedSurrogates);

// True when the texts are equal, ignoring the case of ASCII letters only.
ZOR_EXPORT bool SameTextAscii(std::string_view a, std::string_view b);

// Widens ASCII (or Latin-1) bytes to UTF-16 unit by unit, without a code page.
ZOR_EXPORT std::u16string Widen(std::string_view bytes);

// Number text. Every conversion uses '.' as the decimal separator whatever
// the C locale. The accepted grammar: optional blanks, an optional sign, then
// decimal digits (integers also take "$" or "0x" followed by hex digits);
// floats take a fraction and an exponent and "INF"/"NAN" in any case;
// optional trailing blanks. A text that does not match as a whole fails:
// there is no partial reading. A float beyond the range fails; one below it
// reads as the nearest subnormal or zero.
ZOR_EXPORT bool TryStrToInt64(std::string_view text, int64_t& value);
ZOR_EXPORT bool TryStrToFloat(std::string_view text, long double& value);
ZOR_EXPORT bool TryStrToFloat(std::string_view text, double& value);
ZOR_EXPORT bool TryStrToInt64(std::u16string_view text, int64_t& value);
ZOR_EXPORT bool TryStrToFloat(std::u16string_view text, long double& value);
ZOR_EXPORT bool TryStrToFloat(std::u16string_view text, double& value);
// As the Try forms; raise EConvertError ("'x' is not a valid integer value",
// "'x' is not a valid floating point value") on failure.
ZOR_EXPORT int64_t StrToInt64(std::string_view text);
ZOR_EXPORT long double StrToFloat(std::string_view text);

// Decimal text of an integer.
ZOR_EXPORT std::string IntToStr(int64_t value);
// Upper-case hexadecimal text, padded with zeros to at least `digits`.
ZOR_EXPORT std::string IntToHex(uint64_t value, int digits);

// The general float format with at most `precision` significant digits:
// fixed notation while the value has at most `precision` digits before the
// point and a magnitude of at least 0.00001, without trailing zeros or a
// point for whole values; otherwise scientific with a capital E, a sign on
// the exponent only when negative and no leading zeros in it (1E20, 1.5E-7).
// Zero is "0"; non-finite values are "NAN", "INF" and "-INF".
ZOR_EXPORT std::string FloatToStrGeneral(long double value, int precision = 15);

// The shortest text with `digits` significant digits in C's %g style
// ("1.5", "1e+20", "0.0001"), locale-independent; valid JSON for finite
// values. Non-finite values give "nan", "inf", "-inf".
ZOR_EXPORT std::string FloatToTextG(double value, int digits = 15);

}  // namespace platform
