// The writers' text of a number: the general format with 15 significant
// digits, exactly as platform::FloatToStrGeneral(value, 15) writes it,
// computed from the bits of the 80-bit value for the magnitudes documents
// usually hold.
//
// Why: the value is x = m * 2^(e - 63) with a 64-bit m. For a decimal
// exponent d of x from -5 to 14 the 15-digit integer is m * 10^(14 - d)
// shifted right by 63 - e, and that product (10^19 < 2^64) fits in 128
// bits: it is exact, and the bits shifted out decide the rounding with no
// doubt. Whole numbers below 10^15 are their own digits; a magnitude from
// 10^15 to 2^64 is an integer part and a few fraction bits, divided by a
// small power of ten. Exact ties (the platform rounds them half to even)
// and every other value go to FormatNumber15.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "json_common/internal/text_tables.h"
#include "uLightJSON/internal/text.h"

namespace uLightJSON::internal {

// Room FormatNumber needs at `out`: it may store past the end of its text.
inline constexpr size_t kNumberTextRoom = 48;

namespace number_format {

__extension__ typedef unsigned __int128 Uint128;

constexpr uint64_t kLowest15 = 100000000000000ull;  // 10^14
constexpr uint64_t kAbove15 = 1000000000000000ull;  // 10^15
constexpr uint64_t kZeros = 0x3030303030303030ull;  // eight '0' bytes
constexpr int kExponentBias = 16383;

// 10^0 .. 10^19 and "00" .. "99".
struct Tables {
  const uint64_t (&power)[20] = zor_json::internal::kPowersOfTen.value;
  const char (&pair)[200] = zor_json::internal::kDigitPairs.text;
};
inline constexpr Tables kTables;

inline uint64_t Load64(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Writes v (below 10^8) as exactly eight digits, in two independent halves.
inline void EightDigits(uint32_t v, char* out) {
  const uint32_t high = v / 10000, low = v % 10000;
  std::memcpy(out, kTables.pair + 2 * (high / 100), 2);
  std::memcpy(out + 2, kTables.pair + 2 * (high % 100), 2);
  std::memcpy(out + 4, kTables.pair + 2 * (low / 100), 2);
  std::memcpy(out + 6, kTables.pair + 2 * (low % 100), 2);
}

// The count of '0' bytes at the start (low end) of a word of digits; the
// word must hold another digit.
inline int LeadingZeros(uint64_t word) { return __builtin_ctzll(word ^ kZeros) / 8; }
// The count of '0' bytes at its end; the word must hold another digit.
inline int TrailingZeros(uint64_t word) { return __builtin_clzll(word ^ kZeros) / 8; }

// A sign and the digits of a whole magnitude below 10^15. REQUIRES: 17
// writable bytes at `out`.
inline char* WholeNumber(bool negative, uint64_t magnitude, char* out) {
  *out = '-';
  out += negative;
  if (magnitude < 10) {
    *out = static_cast<char>('0' + magnitude);
    return out + 1;
  }
  char digits[24];
  if (magnitude < 100000000) {
    EightDigits(static_cast<uint32_t>(magnitude), digits);
    std::memset(digits + 8, '0', 8);
    const int lead = LeadingZeros(Load64(digits));
    std::memcpy(out, digits + lead, 8);
    return out + 8 - lead;
  }
  EightDigits(static_cast<uint32_t>(magnitude / 100000000), digits);
  EightDigits(static_cast<uint32_t>(magnitude % 100000000), digits + 8);
  std::memset(digits + 16, '0', 8);
  const int lead = LeadingZeros(Load64(digits));
  std::memcpy(out, digits + lead, 16);
  return out + 16 - lead;
}

// Fifteen significant digits and where they go.
struct Digits {
  char buffer[32];  // the digits start at buffer + 1; what follows them is padding
  int count;        // without trailing zeros, at least one
  int exponent;     // decimal exponent of the first digit
  const char* digits() const { return buffer + 1; }
};

// REQUIRES: kLowest15 <= n < kAbove15.
inline void FifteenDigits(uint64_t n, int exponent, Digits& out) {
  EightDigits(static_cast<uint32_t>(n / 100000000), out.buffer);  // buffer[0] is '0'
  EightDigits(static_cast<uint32_t>(n % 100000000), out.buffer + 8);
  std::memset(out.buffer + 16, '0', 16);
  const uint64_t low = Load64(out.buffer + 8);
  const int zeros = low != kZeros ? TrailingZeros(low) : 8 + TrailingZeros(Load64(out.buffer));
  out.count = 15 - zeros;
  out.exponent = exponent;
}

// The general layout: fixed notation for exponents -5 to 14, else
// d.dddE[-]x. REQUIRES: kNumberTextRoom writable bytes at `out`.
inline char* LayOut(bool negative, const Digits& d, char* out) {
  *out = '-';
  out += negative;
  const char* digits = d.digits();
  const int x = d.exponent;
  if (x >= 0 && x < 15) {
    const int whole = x + 1;
    std::memcpy(out, digits, 16);
    if (d.count <= whole) return out + whole;
    out[whole] = '.';
    std::memcpy(out + whole + 1, digits + whole, 16);
    return out + d.count + 1;
  }
  if (x < 0 && x >= -5) {
    std::memcpy(out, "0.000000", 8);
    out += 1 - x;
    std::memcpy(out, digits, 16);
    return out + d.count;
  }
  *out++ = digits[0];
  if (d.count > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, 16);
    out += d.count - 1;
  }
  *out++ = 'E';
  int magnitude = x;
  if (x < 0) {
    *out++ = '-';
    magnitude = -x;
  }
  if (magnitude >= 1000) *out++ = static_cast<char>('0' + magnitude / 1000);
  if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100 % 10);
  if (magnitude >= 10) *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

// x = m * 2^(e - 63) with -16 <= e < 50, below 10^15 or not whole. False
// when this path does not decide the digits.
inline bool ScaledDigits(uint64_t m, int e, Digits& out) {
  // floor(log10 x) is this or one more (78913 / 2^18 is log10(2) from below).
  int exponent = (e * 78913) >> 18;
  if (exponent < -5) return false;  // 10^20 * m could pass 2^128
  const int shift = 63 - e;         // 14 to 79
  Uint128 scaled = Uint128{m} * kTables.power[14 - exponent];
  uint64_t whole = static_cast<uint64_t>(scaled >> shift);
  if (whole >= kAbove15) {
    if (++exponent > 14) return false;
    scaled = Uint128{m} * kTables.power[14 - exponent];
    whole = static_cast<uint64_t>(scaled >> shift);
  }
  const Uint128 rest = scaled & ((Uint128{1} << shift) - 1);
  const Uint128 half = Uint128{1} << (shift - 1);
  if (rest == half) return false;  // a tie
  whole += rest > half;
  if (whole == kAbove15) {  // 999...9.5 and up: the next power of ten
    whole = kLowest15;
    ++exponent;
  }
  FifteenDigits(whole, exponent, out);
  return true;
}

// x = m * 2^-shift (0 <= shift <= 14) with an integer part from 10^15 up.
// False when this path does not decide the digits.
inline bool LargeDigits(uint64_t m, int shift, Digits& out) {
  const uint64_t integer = m >> shift;
  int exponent = 15;
  while (exponent < 19 && integer >= kTables.power[exponent + 1]) ++exponent;
  const uint64_t divisor = kTables.power[exponent - 14];
  uint64_t whole = integer / divisor;
  // What is cut off, doubled, against the divisor, both in 2^-shift units.
  const Uint128 rest = (Uint128{integer - whole * divisor} << shift) | (m & ((uint64_t{1} << shift) - 1));
  const Uint128 unit = Uint128{divisor} << shift;
  if (2 * rest == unit) return false;  // a tie
  whole += 2 * rest > unit;
  if (whole == kAbove15) {
    whole = kLowest15;
    ++exponent;
  }
  FifteenDigits(whole, exponent, out);
  return true;
}

}  // namespace number_format

// False for not-a-number and the infinities (read from the bits).
inline bool IsFiniteNumber(const long double& value) {
  uint16_t signExponent;
  std::memcpy(&signExponent, reinterpret_cast<const char*>(&value) + 8, sizeof signExponent);
  return (signExponent & 0x7FFF) != 0x7FFF;
}

// Writes the text of a finite value to `out` and returns its length: the
// same text as FormatNumber15. REQUIRES: IsFiniteNumber(value), and
// kNumberTextRoom writable bytes at `out`.
inline size_t FormatNumber(const long double& value, char* out) {
  using namespace number_format;
  uint64_t m;
  uint16_t signExponent;
  std::memcpy(&m, &value, sizeof m);
  std::memcpy(&signExponent, reinterpret_cast<const char*>(&value) + 8, sizeof signExponent);
  const bool negative = (signExponent >> 15) != 0;
  const int biased = signExponent & 0x7FFF;
  if (m == 0 && biased == 0) {  // zero of either sign
    *out = '0';
    return 1;
  }
  // Denormals and the encodings without the integer bit take the general path.
  if ((m >> 63) != 0) {
    const int e = biased - kExponentBias;
    Digits digits;
    if (e >= 0 && e < 64) {
      const int shift = 63 - e;
      const uint64_t integer = m >> shift;
      const bool fraction = shift != 0 && (m << (64 - shift)) != 0;
      if (!fraction && integer < kAbove15) return static_cast<size_t>(WholeNumber(negative, integer, out) - out);
      if (integer >= kAbove15) {
        if (LargeDigits(m, shift, digits)) return static_cast<size_t>(LayOut(negative, digits, out) - out);
        return FormatNumber15(value, out);
      }
    }
    if (e >= -16 && e < 50 && ScaledDigits(m, e, digits))
      return static_cast<size_t>(LayOut(negative, digits, out) - out);
  }
  return FormatNumber15(value, out);
}

}  // namespace uLightJSON::internal
