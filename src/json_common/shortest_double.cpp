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

// The digit count of n (nonzero): 1233 / 4096 is log10(2) from below, so the
// guess from the bit length is the count or one more.
int32_t DigitCount(uint64_t n) noexcept {
  const int guess = ((64 - __builtin_clzll(n)) * 1233) >> 12;
  return guess + 1 - (n < kPowersOfTen.value[guess] ? 1 : 0);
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
      return std::to_chars(out, out + kShortestDoubleRoom, magnitude, std::chars_format::fixed).ptr;
    }
    if (magnitude >= 9007199254740992.0) {
      // From 2^53 on the digits are the exact whole number's, as to_chars
      // writes them.
      const auto whole = static_cast<uint64_t>(magnitude);
      const int32_t digits = DigitCount(whole);
      PutDigits(out, whole, digits);
      return out + digits;
    }
    PutDigits(out, decimal.significand, count);
    std::memset(out + count, '0', static_cast<size_t>(decimal.exponent));
    return out + point;
  }
  if (point > 0) {
    // The whole digits moved one place back in front of the point.
    PutDigits(out + 1, decimal.significand, count);
    std::memmove(out, out + 1, static_cast<size_t>(point));
    out[point] = '.';
    return out + count + 1;
  }
  out[0] = '0';
  out[1] = '.';
  std::memset(out + 2, '0', static_cast<size_t>(-point));
  out += 2 - point;
  PutDigits(out, decimal.significand, count);
  return out + count;
}

}  // namespace zor_json::internal
