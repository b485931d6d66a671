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

// Powers of ten that long double holds exactly (5^27 < 2^64).
inline constexpr int kMaxExactPower = 27;
inline constexpr long double kPowersOfTen[kMaxExactPower + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The value of `digits` (at most 19 decimal digits, leading zeros
// included) times 10^exponent, when one rounding gives it exactly as
// ReadNumberText does: the digits make an exact integer and the power of
// ten is exact, so one multiplication or division rounds correctly. False
// (nothing stored) when the exponent is too large for that.
inline bool ExactDecimal(bool negative, uint64_t digits, int exponent, long double& value) {
  if (digits == 0) {
    value = negative ? -0.0L : 0.0L;
    return true;
  }
  if (exponent < -kMaxExactPower || exponent > kMaxExactPower) return false;
  // Below 2^63 the signed load is one instruction.
  long double result = digits < (uint64_t{1} << 63) ? static_cast<long double>(static_cast<int64_t>(digits))
                                                    : static_cast<long double>(digits);
  if (exponent > 0)
    result *= kPowersOfTen[exponent];
  else if (exponent < 0)
    result /= kPowersOfTen[-exponent];
  value = negative ? -result : result;
  return true;
}

// Writes the general format with 15 significant digits, as
// platform::FloatToStrGeneral(value, 15), for finite values; returns the
// number of bytes written to `out` (at most 32).
size_t FormatNumber15(long double value, char* out);

// The UTF-8 door's text of a finite value (at most 32 bytes): a whole
// number below 2^64 in magnitude as its exact digits, and so a value whose
// nearest double is such a whole number as that double's digits (so the
// text reads back to a value written the same); any other value within
// the double's range as the shortest text that the reader takes back to the
// same double (see zor_json::internal::PutShortestDouble: "-0e0" for
// negative zero); beyond that range, as FormatNumber15.
size_t FormatNumberExact(long double value, char* out);

}  // namespace uLightJSON::internal
