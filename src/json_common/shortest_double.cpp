// The shortest digits of a double (libfmt's Dragonbox) and their text in
// std::to_chars' forms.
#include "json_common/internal/shortest_double.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <cstring>

#include "json_common/internal/text_tables.h"

namespace zor_json::internal {

namespace {

constexpr uint32_t kEightDigits = 100000000;

void PutPair(char* out, uint32_t pair) noexcept { std::memcpy(out, &kDigitPairs.text[2 * pair], 2); }

// Exactly eight digits of x (below 10^8), the four pairs computed side by side.
void PutEightDigits(char* out, uint32_t x) noexcept {
  const uint32_t high = x / 10000;
  const uint32_t low = x - high * 10000;
  PutPair(out, high / 100);
  PutPair(out + 2, high % 100);
  PutPair(out + 4, low / 100);
  PutPair(out + 6, low % 100);
}

// The `count` digits of n (which has that many) at `out`: eight at a time
// from the right, then the rest in pairs.
void PutDigits(char* out, uint64_t n, int32_t count) noexcept {
  char* end = out + count;
  while (count > 8) {
    const uint64_t rest = n / kEightDigits;
    PutEightDigits(end - 8, static_cast<uint32_t>(n - rest * kEightDigits));
    n = rest;
    end -= 8;
    count -= 8;
  }
  auto small = static_cast<uint32_t>(n);
  for (; count >= 2; count -= 2) {
    end -= 2;
    PutPair(end, small % 100);
    small /= 100;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + small);
}

// Eight digits of x (below 10^8) as the bytes of one word, the first in the
// lowest byte: the pairs, then the digits of each pair, split in lanes of
// the word by multiplications (x / 100 as x * 10486 >> 20 and x / 10 as
// x * 103 >> 10, exact in these ranges).
uint64_t EightDigitsWord(uint32_t x) noexcept {
  const uint64_t halves = (x / 10000) | (static_cast<uint64_t>(x % 10000) << 32);
  const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
  const uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
  return (tens | ((pairs - tens * 10) << 8)) + 0x3030303030303030ull;
}

__extension__ typedef unsigned __int128 Uint128;

// The `count` digits (at most 16) of n, with a point after the first
// `point` (1 .. count - 1), built in registers and stored whole: a number
// just written in pieces and read back would wait for the pieces.
char* PutPointedDigits(char* out, uint64_t n, int32_t count, int32_t point) noexcept {
  const uint64_t high = n / kEightDigits;
  Uint128 text = EightDigitsWord(static_cast<uint32_t>(high)) |
                 (Uint128{EightDigitsWord(static_cast<uint32_t>(n - high * kEightDigits))} << 64);
  if (count != 16) text >>= 8 * (16 - count);  // the leading zeros out (most have none)
  const Uint128 fraction = text >> (8 * point);
  std::memcpy(out, &text, 16);
  if (count - point <= 8) {
    std::memcpy(out + point + 1, &fraction, 8);
  } else {
    std::memcpy(out + point + 1, &fraction, 16);
  }
  out[point] = '.';
  return out + count + 1;
}

// For each bit length, the digit count of its largest numbers and the
// power of ten below which a number of that length has one digit less
// (1233 / 4096 is log10(2) from below, so the two counts are all there is).
struct DigitCountTable {
  uint64_t below[65];
  int32_t most[65];
  constexpr DigitCountTable() : below{}, most{} {
    for (int bits = 1; bits <= 64; ++bits) {
      const int guess = (bits * 1233) >> 12;
      below[bits] = kPowersOfTen.value[guess];
      most[bits] = guess + 1;
    }
  }
};
constexpr DigitCountTable kDigitCounts;

// The digit count of n (nonzero), from its bit length by the table.
int32_t DigitCount(uint64_t n) noexcept {
  const int bits = 64 - __builtin_clzll(n);
  return kDigitCounts.most[bits] - (n < kDigitCounts.below[bits] ? 1 : 0);
}

}  // namespace

ShortestDecimal ShortestDecimalOf(double value) noexcept {
  // Dragonbox finds the shortest digits in the rounding interval, the
  // closest of them where there are several (ties to even), as std::to_chars
  // does, without trailing zeros.
  const auto decimal = fmt::detail::dragonbox::to_decimal(value);
  return ShortestDecimal{decimal.significand, decimal.exponent, DigitCount(decimal.significand)};
}

char* PutShortestDecimal(char* out, double value, const ShortestDecimal& decimal, bool scientific) noexcept {
  if (std::signbit(value)) *out++ = '-';
  const int32_t count = decimal.count;
  if (scientific) {
    // The digits one place on, the first moved in front of the point.
    PutDigits(out + 1, decimal.significand, count);
    out[0] = out[1];
    if (count > 1) {
      out[1] = '.';
      out += count + 1;
    } else {
      out += 1;
    }
    const int32_t leading = decimal.Leading();
    const auto magnitude = static_cast<uint32_t>(leading < 0 ? -leading : leading);
    out[0] = 'e';
    out[1] = leading < 0 ? '-' : '+';
    out += 2;
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    PutPair(out, magnitude % 100);
    return out + 2;
  }
  const int32_t point = count + decimal.exponent;
  if (decimal.exponent >= 0) {
    const double magnitude = std::fabs(value);
    if (magnitude >= 18446744073709551616.0) {
      // Past 2^64 (below 10^22, or fixed would be longer): to_chars' exact
      // digits. The writers take these as scientific.
      return std::to_chars(out, out + kShortestDoubleRoom - 1, magnitude, std::chars_format::fixed).ptr;
    }
    if (magnitude >= 9007199254740992.0) {
      // From 2^53 on the digits are the exact whole number's, as to_chars
      // writes them.
      const auto whole = static_cast<uint64_t>(magnitude);
      const int32_t digits = DigitCount(whole);
      PutDigits(out, whole, digits);
      return out + digits;
    }
    // Fixed notation is the shorter only up to four zeros (at most 16 digits
    // in all below 2^53): eight stored, the rest written over or past the end.
    PutDigits(out, decimal.significand, count);
    std::memcpy(out + count, "00000000", 8);
    return out + point;
  }
  if (point > 0) {
    if (count <= 16) return PutPointedDigits(out, decimal.significand, count, point);
    // Seventeen digits: the first, then sixteen with their point.
    const uint64_t first = decimal.significand / 10000000000000000ull;
    out[0] = static_cast<char>('0' + first);
    const uint64_t rest = decimal.significand - first * 10000000000000000ull;
    if (point > 1) return PutPointedDigits(out + 1, rest, 16, point - 1);
    out[1] = '.';
    const uint64_t high = rest / kEightDigits;
    const uint64_t words[2] = {EightDigitsWord(static_cast<uint32_t>(high)),
                               EightDigitsWord(static_cast<uint32_t>(rest - high * kEightDigits))};
    std::memcpy(out + 2, words, 16);
    return out + 18;
  }
  // "0." and the zeros before the digits: at most three, or the scientific
  // form would be shorter.
  std::memcpy(out, "0.000000", 8);
  out += 2 - point;
  PutDigits(out, decimal.significand, count);
  return out + count;
}

}  // namespace zor_json::internal
