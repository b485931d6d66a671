// The writer's text of a double: 15 significant digits laid out like C's %g
// (what std::to_chars(general, 15) gives), computed directly for the
// common magnitudes.
//
// Why: to_chars with a precision goes through an exact long-arithmetic
// path. For 1e-13 <= |x| < 1e42 the 15-digit integer is x scaled by a power
// of ten that long double holds exactly (10^0 .. 10^27), so the scaled value
// carries one rounding of 2^-64 relative: under 6e-5 absolute below 10^15.
// Its nearest integer is then the correctly rounded 15 digits unless the
// fraction lies within 2^-10 of one half; those doubles, and all others,
// take the exact path.
//
// Private to the docjson module.
#pragma once

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace docjson::internal {

// Room for the longest text either function writes.
inline constexpr int kDoubleTextSize = 40;

// The exact path: std::to_chars general with precision 15.
inline int DoubleTextExact(double value, char* out) noexcept {
  return static_cast<int>(std::to_chars(out, out + kDoubleTextSize, value, std::chars_format::general, 15).ptr - out);
}

namespace double_text_detail {

constexpr int kPrecision = 15;
constexpr int kMaxExactPower = 27;  // 5^27 < 2^64: 10^27 is exact in long double

struct PowersOfTen {
  long double value[kMaxExactPower + 1];
  constexpr PowersOfTen() : value{} {
    long double p = 1;
    for (int i = 0; i <= kMaxExactPower; ++i, p *= 10) value[i] = p;
  }
};
inline constexpr PowersOfTen kPowersOfTen;

// The significant digits (no trailing zeros, at least one) and the decimal
// exponent of the first one.
struct Digits {
  char digit[kPrecision];
  int count = 0;
  int exponent = 0;
};

// |x| * 10^(14 - exponent), with one rounding.
inline long double Scale(long double magnitude, int exponent) noexcept {
  const int k = kPrecision - 1 - exponent;
  return k >= 0 ? magnitude * kPowersOfTen.value[k] : magnitude / kPowersOfTen.value[-k];
}

// The 15-digit rounding of |x|; false when the scaled value cannot decide it.
inline bool RoundedDigits(double magnitude, Digits& digits) noexcept {
  int binary_exponent = 0;
  std::frexp(magnitude, &binary_exponent);
  // floor(log10 |x|), or one below it.
  int exponent = static_cast<int>(std::floor((binary_exponent - 1) * 0.30102999566398120));
  if (exponent < -kMaxExactPower + kPrecision || exponent > kMaxExactPower + kPrecision - 2) return false;
  long double scaled = Scale(magnitude, exponent);
  if (scaled >= 1e15L) scaled = Scale(magnitude, ++exponent);
  const long double whole = std::floor(scaled);
  const long double fraction = scaled - whole;
  if (fraction > 0.5L - 0x1p-10L && fraction < 0.5L + 0x1p-10L) return false;
  uint64_t n = static_cast<uint64_t>(whole) + (fraction > 0.5L ? 1 : 0);
  if (n < 100000000000000ull) return false;  // the estimate was two below: leave it to the exact path
  if (n == 1000000000000000ull) {            // 999…9.5 rounds up to the next power of ten
    n /= 10;
    ++exponent;
  }
  for (int i = kPrecision - 1; i >= 0; --i, n /= 10) digits.digit[i] = static_cast<char>('0' + n % 10);
  digits.count = kPrecision;
  while (digits.count > 1 && digits.digit[digits.count - 1] == '0') --digits.count;
  digits.exponent = exponent;
  return true;
}

// %g's layout of the digits: fixed notation for exponents -4 .. 14, else
// d.ddde±XX with at least two exponent digits.
inline int Layout(bool negative, const Digits& d, char* out) noexcept {
  char* p = out;
  if (negative) *p++ = '-';
  const int x = d.exponent;
  if (x >= -4 && x < kPrecision) {
    if (x < 0) {
      *p++ = '0';
      *p++ = '.';
      for (int i = -1; i > x; --i) *p++ = '0';
      for (int i = 0; i < d.count; ++i) *p++ = d.digit[i];
    } else {
      for (int i = 0; i <= x; ++i) *p++ = i < d.count ? d.digit[i] : '0';
      if (d.count > x + 1) {
        *p++ = '.';
        for (int i = x + 1; i < d.count; ++i) *p++ = d.digit[i];
      }
    }
    return static_cast<int>(p - out);
  }
  *p++ = d.digit[0];
  if (d.count > 1) {
    *p++ = '.';
    for (int i = 1; i < d.count; ++i) *p++ = d.digit[i];
  }
  *p++ = 'e';
  *p++ = x < 0 ? '-' : '+';
  const int magnitude = x < 0 ? -x : x;
  if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<int>(p - out);
}

}  // namespace double_text_detail

// Writes the text of a finite double to `out` (kDoubleTextSize chars) and
// returns its length; the same text as DoubleTextExact.
inline int DoubleText(double value, char* out) noexcept {
  using namespace double_text_detail;
  static_assert(LDBL_MANT_DIG == 64, "the scaled path needs the 64-bit significand of x87 long double");
  Digits digits;
  if (!std::isfinite(value) || value == 0 || !RoundedDigits(std::fabs(value), digits))
    return DoubleTextExact(value, out);
  return Layout(std::signbit(value), digits, out);
}

}  // namespace docjson::internal
