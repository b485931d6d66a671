// The UTF-8 writers' text of a double: the shortest text that reads back as
// the same double, in a form every reader of either model takes as that
// double. Not installed.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zor_json::internal {

// Room PutShortestDouble needs.
inline constexpr int kShortestDoubleRoom = 32;

// The shortest digits that read back as a finite nonzero double (closest to
// it where several are as short): significand * 10^exponent, `count`
// digits, no trailing zero. The sign is left out.
struct ShortestDecimal {
  uint64_t significand;
  int32_t exponent;
  int32_t count;

  // The exponent of the first digit (d.ddd * 10^x).
  int32_t Leading() const noexcept { return count + exponent - 1; }
  // std::to_chars' choice between the two forms: scientific when it is
  // strictly shorter than fixed notation.
  bool ScientificIsShorter() const noexcept {
    const int32_t point = count + exponent;  // digits before the point
    // The common case first: digits on both sides of the point (count + 1
    // characters, and the scientific form has at least three more).
    if (exponent < 0 && point > 0) return false;
    const int32_t fixed = exponent >= 0 ? point : (point > 0 ? count + 1 : 2 - point + count);
    const int32_t leading = point - 1;
    const int32_t scientific = count + (count > 1 ? 1 : 0) + 2 + (leading >= 100 || leading <= -100 ? 3 : 2);
    return scientific < fixed;
  }
  // The writers' form for the double of this magnitude: to_chars' choice,
  // and scientific for a whole number from 2^63 up (its digits alone would
  // be a 64-bit integer overflowing).
  bool WritesScientific(double magnitude) const noexcept {
    return ScientificIsShorter() || (exponent >= 0 && magnitude >= 9223372036854775808.0);
  }
};

ShortestDecimal ShortestDecimalOf(double value) noexcept;

// Writes the digits of a finite nonzero double, its sign first, in
// std::to_chars' scientific form ("1.5e+20", at least two exponent digits)
// or fixed form ("0.001", "1250"; a whole number of 2^53 and more with all
// its exact digits, as to_chars writes it). Returns the end. REQUIRES:
// kShortestDoubleRoom writable bytes at `out`.
char* PutShortestDecimal(char* out, double value, const ShortestDecimal& decimal, bool scientific) noexcept;

// Writes a finite double and returns the end of its text: std::to_chars'
// shortest round-trip form ("0.1", "1e+22", "5e-324",
// "1.7976931348623157e+308"), except that negative zero is "-0e0" (a reader
// takes "-0" and "-0.0" as the integer or the amount zero, which has no
// sign) and a whole number from 2^63 up has an exponent. REQUIRES: kShortestDoubleRoom
// writable bytes at `out`.
inline char* PutShortestDouble(char* out, double value) noexcept {
  if (value == 0) {
    if (!std::signbit(value)) {
      *out = '0';
      return out + 1;
    }
    std::memcpy(out, "-0e0", 4);
    return out + 4;
  }
  const ShortestDecimal decimal = ShortestDecimalOf(value);
  return PutShortestDecimal(out, value, decimal, decimal.WritesScientific(std::fabs(value)));
}

}  // namespace zor_json::internal
