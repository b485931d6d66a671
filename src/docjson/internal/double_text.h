// The writer's text of a double: 15 significant digits laid out like C's %g
// (what std::to_chars(general, 15) gives), computed directly for the
// common magnitudes.
//
// Why: to_chars with a precision goes through a general long-arithmetic
// path. For 1e-8 <= |x| < 1e15 the 15-digit integer is exact integer work:
// x = m * 2^-s with a 53-bit m, so x * 10^k (k = 14 - floor(log10 |x|),
// at most 22) is m * 10^k, below 2^127, shifted right by s; the bits
// shifted out decide the rounding. Exact ties (which %g rounds half to
// even) and every other double take to_chars.
//
// Private to the docjson module.
#pragma once

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "json_common/internal/text_tables.h"

namespace docjson::internal {

// Room for the longest text either function writes.
inline constexpr int kDoubleTextSize = 40;

// The exact path: std::to_chars general with precision 15.
inline int DoubleTextExact(double value, char* out) noexcept {
  return static_cast<int>(std::to_chars(out, out + kDoubleTextSize, value, std::chars_format::general, 15).ptr - out);
}

namespace double_text {

constexpr int kPrecision = 15;
constexpr int kMinExponent = -8;  // 10^(14 - kMinExponent) * 2^53 stays below 2^127
constexpr int kMaxExponent = kPrecision - 1;
constexpr uint64_t kLowest15 = 100000000000000ull;  // 10^14
constexpr uint64_t kAbove15 = 1000000000000000ull;  // 10^15

__extension__ typedef unsigned __int128 Uint128;

struct PowersOfTen {
  Uint128 value[kMaxExponent - kMinExponent + 1];
  constexpr PowersOfTen() : value{} {
    Uint128 p = 1;
    for (Uint128& v : value) {
      v = p;
      p *= 10;
    }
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

using zor_json::internal::kDigitPairs;

// x / 100 for every 32-bit x, by multiplication (a divide instruction in the
// digit loop costs more than the rest of the conversion).
inline uint32_t DivideBy100(uint32_t x) noexcept {
  return static_cast<uint32_t>((static_cast<uint64_t>(x) * 1374389535u) >> 37);
}

// Writes `count` digits of x, the last one at out[count - 1], two at a time.
inline void WriteDigits(uint32_t x, char* out, int count) noexcept {
  int i = count;
  for (; i >= 2; i -= 2) {
    const uint32_t q = DivideBy100(x);
    std::memcpy(out + i - 2, &kDigitPairs.text[2 * (x - q * 100)], 2);
    x = q;
  }
  if (i == 1) out[0] = static_cast<char>('0' + x);
}

// Writes n (below 10^15) as exactly 15 digits, in two independent halves.
inline void FifteenDigits(uint64_t n, char* out) noexcept {
  constexpr uint64_t kHalf = 100000000;  // the low 8 digits
  // n * 1e-8 is within one of the quotient (n < 2^53 is exact as a double).
  uint64_t high = static_cast<uint64_t>(static_cast<double>(n) * 1e-8);
  int64_t low = static_cast<int64_t>(n) - static_cast<int64_t>(high * kHalf);
  if (low < 0) {
    --high;
    low += kHalf;
  } else if (low >= static_cast<int64_t>(kHalf)) {
    ++high;
    low -= kHalf;
  }
  WriteDigits(static_cast<uint32_t>(high), out, 7);
  WriteDigits(static_cast<uint32_t>(low), out + 7, 8);
}

// The 15-digit rounding of a positive normal double; false when this path
// does not decide it.
inline bool RoundedDigits(double magnitude, Digits& digits) noexcept {
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;  // subnormal
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int shift = 1075 - biased;  // magnitude = m * 2^-shift
  // floor(log10 |x|) is this or one more (78913 / 2^18 is log10(2) from below).
  int exponent = ((biased - 1023) * 78913) >> 18;
  if (exponent < kMinExponent - 1 || exponent > kMaxExponent || shift <= 0 || shift >= 128) return false;
  for (;;) {
    if (exponent < kMinExponent) return false;
    const Uint128 scaled = Uint128{m} * kPowersOfTen.value[kMaxExponent - exponent];
    const uint64_t whole = static_cast<uint64_t>(scaled >> shift);
    if (whole >= kAbove15) {
      if (++exponent > kMaxExponent) return false;
      continue;
    }
    if (whole < kLowest15) return false;  // not reached: the estimate is never too high
    const Uint128 rest = scaled & ((Uint128{1} << shift) - 1);
    const Uint128 half = Uint128{1} << (shift - 1);
    if (rest == half) return false;  // an exact tie: to_chars rounds it half to even
    uint64_t n = whole + (rest > half ? 1 : 0);
    if (n == kAbove15) {  // 999…9.5 and up round to the next power of ten
      n = kLowest15;
      ++exponent;
    }
    FifteenDigits(n, digits.digit);
    digits.count = kPrecision;
    while (digits.count > 1 && digits.digit[digits.count - 1] == '0') --digits.count;
    digits.exponent = exponent;
    return true;
  }
}

// %g's layout of the digits: fixed notation for exponents -4 .. 14, else
// d.ddde±XX with at least two exponent digits.
template <typename Char>
inline int Layout(bool negative, const Digits& d, Char* out) noexcept {
  Char* p = out;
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
  if (magnitude >= 100) *p++ = static_cast<Char>('0' + magnitude / 100);
  *p++ = static_cast<Char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<Char>('0' + magnitude % 10);
  return static_cast<int>(p - out);
}

}  // namespace double_text

// Writes the text of a finite double to `out` (room for kDoubleTextSize
// characters: char, or char16_t for a writer of UTF-16 units) and returns
// its length; the same text as DoubleTextExact.
template <typename Char>
inline int DoubleText(double value, Char* out) noexcept {
  using namespace double_text;
  Digits digits;
  if (!std::isfinite(value) || value == 0 || !RoundedDigits(std::fabs(value), digits)) {
    if constexpr (sizeof(Char) == 1) {
      return DoubleTextExact(value, out);
    } else {
      char text[kDoubleTextSize];
      const int length = DoubleTextExact(value, text);
      for (int i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(text[i]);
      return length;
    }
  }
  return Layout(std::signbit(value), digits, out);
}

}  // namespace docjson::internal
