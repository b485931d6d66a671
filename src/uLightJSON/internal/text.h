// Byte-level text helpers shared by the reader and the writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace uLightJSON::internal {

// Appends the UTF-16 form of UTF-8 bytes. Each malformed sequence (its
// maximal valid prefix, or one stray byte) becomes one U+FFFD. Unlike
// platform::FromUtf8, the three-byte forms of D800..DFFF (what \u escapes of
// surrogates produce) decode to those code units, so an escaped pair
// survives as the pair.
void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out);

// Appends the UTF-8 form of a 16-bit code unit (one to three bytes,
// surrogates encoded like any other value).
void AppendCodeUnitAsUtf8(uint32_t unit, std::string& out);

// Reads a number text the reader's grammar accepted (optional sign, digits,
// optional fraction and exponent) with the platform's text-to-float rules:
// correctly rounded to 80 bits, overflow is an error (false), underflow
// gives zero.
bool ReadNumberText(std::string_view text, long double& value);

// Writes the general format with 15 significant digits, as
// platform::FloatToStrGeneral(value, 15), for finite values; returns the
// number of bytes written to `out` (at most 32).
size_t FormatNumber15(long double value, char* out);

}  // namespace uLightJSON::internal
