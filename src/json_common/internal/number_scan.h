// The digits of an RFC 8259 number literal read without converting it, eight
// digits a step: inline, for the readers' loops. ScanJsonNumber (number_text.h)
// converts what this reads.
#pragma once

#include <fast_float/fast_float.h>

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "json_common/internal/number_text.h"
#include "json_common/internal/text_tables.h"

namespace zor_json::internal {

// A literal read as w * 10^q.
struct NumberDigits {
  uint64_t w = 0;
  int64_t q = 0;
  int significant = 0;     // digits counted from the first non-zero one; w holds the first 19
  int integer_digits = 0;  // of those, the integer part's
  bool negative = false;
  bool integer = true;  // no fraction, no exponent

  // The value when it is an integer within the int64_t range.
  bool Int64(int64_t& out) const noexcept {
    if (!integer || integer_digits > 19 || w > (uint64_t{1} << 63) - (negative ? 0 : 1)) return false;
    out = negative ? static_cast<int64_t>(0 - w) : static_cast<int64_t>(w);
    return true;
  }
  // Whether w * 10^q is the literal's value (else only its text gives it).
  bool Exact() const noexcept { return significant <= 19; }
};

namespace number_scan {

inline bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// How many of the eight bytes of `v` (in memory order) are digits before the
// first that is not.
inline int LeadingDigits(uint64_t v) noexcept {
  // Per byte: zero exactly for '0'..'9' (a carry out of a byte of 0xFA or
  // more reaches only bytes after that byte, which is no digit itself).
  const uint64_t other =
      ((v & 0xF0F0F0F0F0F0F0F0) | (((v + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) ^ 0x3333333333333333;
  return other == 0 ? 8 : __builtin_ctzll(other) >> 3;
}

// Eight bytes with the first in memory lowest, whatever the machine's order.
inline uint64_t Load8(const char* p) noexcept {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

// The value of the first n (1 to 8) bytes of `v`, digits.
inline uint64_t FirstDigitsValue(uint64_t v, int n) noexcept {
  // The n digits last, '0's before them: the eight-digit conversion reads n.
  if (n < 8) v = (v << (64 - 8 * n)) | (0x3030303030303030 >> (8 * n));
  return fast_float::parse_eight_digits_unrolled(v);
}

#ifdef __SSE2__
// One bit per byte of the sixteen at p: whether it is a digit.
inline unsigned DigitMask16(const char* p) noexcept {
  // '0'..'9' + 0x46 is 0x76..0x7F, the only bytes a signed compare finds
  // above 0x75 (any other byte lands below it or wraps negative).
  const __m128i v = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(0x46));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x75))));
}
#endif

// How many of the sixteen bytes at p are digits before the first that is not.
inline int LeadingDigits16(const char* p) noexcept {
#ifdef __SSE2__
  return __builtin_ctz(~DigitMask16(p));
#else
  const int n = LeadingDigits(Load8(p));
  return n < 8 ? n : 8 + LeadingDigits(Load8(p + 8));
#endif
}

// The value of the n (1 to 16) digits at p, whose sixteen bytes are there.
inline uint64_t RunValue(const char* p, int n) noexcept {
  if (n <= 8) return FirstDigitsValue(Load8(p), n);
  return fast_float::parse_eight_digits_unrolled(Load8(p)) * kPowersOfTen.value[n - 8] +
         FirstDigitsValue(Load8(p + 8), n - 8);
}

}  // namespace number_scan

// Reads the run of digits at p into `digits` (w takes the first 19
// significant ones; zeros before the first significant digit count for
// nothing). On little-endian machines a run of up to sixteen digits is found
// in one step and converted in two independent halves, where the bytes are
// there.
inline void ReadDigitRun(const char*& p, const char* end, NumberDigits& digits) noexcept {
  if (digits.significant == 0)
    while (p != end && *p == '0') ++p;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  using namespace number_scan;
  while (end - p >= 16) {
    const int n = LeadingDigits16(p);
    if (n == 0) return;
    if (digits.significant + n > 19) break;  // w is full: one at a time from here
    digits.w = digits.w * kPowersOfTen.value[n] + RunValue(p, n);
    digits.significant += n;
    p += n;
    if (n < 16) return;
  }
  while (end - p >= 8) {
    const int n = LeadingDigits(Load8(p));
    if (n == 0) return;
    if (digits.significant + n > 19) break;
    digits.w = digits.w * kPowersOfTen.value[n] + FirstDigitsValue(Load8(p), n);
    digits.significant += n;
    p += n;
    if (n < 8) return;
  }
#endif
  for (; p != end && number_scan::IsDigit(*p); ++p) {
    if (++digits.significant <= 19) digits.w = digits.w * 10 + static_cast<unsigned>(*p - '0');
  }
}

// Where the parts of a literal are, found without converting it: the
// integer digits (after any '-'), the fraction's digits when there is a
// point, and the exponent. Its digits are converted later (ShapeDigits),
// for readers whose clients may never ask.
struct NumberShape {
  const char* digits = nullptr;
  const char* fraction = nullptr;
  const char* readable = nullptr;  // bytes up to here may be read (the scan's end)
  int64_t exponent = 0;
  uint32_t digit_count = 0;
  uint32_t fraction_count = 0;
  bool negative = false;
  bool integer = true;
};

// The first byte at or after p that is not a digit (sixteen a step).
inline const char* SkipDigits(const char* p, const char* end) noexcept {
  while (end - p >= 16) {
    const int n = number_scan::LeadingDigits16(p);
    p += n;
    if (n < 16) return p;
  }
  while (p != end && number_scan::IsDigit(*p)) ++p;
  return p;
}

// Reads the RFC 8259 number that starts at p ('-' or a digit) without
// converting it. The number ends at the first byte that cannot continue it,
// or at `end` when `last` says no byte follows; without `last`, reaching
// `end` gives kMore. `stop` is where it ends (or the fault is).
inline NumberScan ReadJsonNumberShape(const char* p, const char* end, bool last, const char*& stop,
                                      NumberShape& shape) noexcept {
  const auto fail = [&](NumberScan why) {
    stop = p;
    return p == end && !last ? NumberScan::kMore : why;
  };
  shape.negative = *p == '-';
  if (shape.negative) ++p;
  if (p == end || !number_scan::IsDigit(*p)) return fail(NumberScan::kNoDigitAfterMinus);
  shape.digits = p;
  if (*p == '0') {
    ++p;
    if (p != end && number_scan::IsDigit(*p)) return fail(NumberScan::kLeadingZero);
  } else {
    p = SkipDigits(p, end);
  }
  shape.digit_count = static_cast<uint32_t>(p - shape.digits);
  shape.fraction = nullptr;
  shape.fraction_count = 0;
  shape.integer = true;
  shape.exponent = 0;
  if (p != end && *p == '.') {
    shape.integer = false;
    shape.fraction = ++p;
    p = SkipDigits(p, end);
    if (p == shape.fraction) return fail(NumberScan::kNoDigitAfterPoint);
    shape.fraction_count = static_cast<uint32_t>(p - shape.fraction);
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    shape.integer = false;
    ++p;
    bool minus = false;
    if (p != end && (*p == '+' || *p == '-')) minus = *p++ == '-';
    const char* from = p;
    int64_t e = 0;
    for (; p != end && number_scan::IsDigit(*p); ++p)
      if (e < 1000000) e = e * 10 + (*p - '0');  // beyond that the value is 0 or infinite anyway
    if (p == from) return fail(NumberScan::kNoDigitInExponent);
    shape.exponent = minus ? -e : e;
  }
  shape.readable = end;
  stop = p;
  return p == end && !last ? NumberScan::kMore : NumberScan::kOk;
}

// The slow way of AddDigitRun, out of its way.
[[gnu::noinline]] inline void AddLongDigitRun(const char* p, uint32_t n, NumberDigits& digits) noexcept {
  ReadDigitRun(p, p + n, digits);
}

// Adds the n digits at p (a whole run) to `digits`.
[[gnu::always_inline]] inline void AddDigitRun(const char* p, uint32_t n, const char* readable,
                                               NumberDigits& digits) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // A run of up to sixteen that w has room for, its bytes there, no zeros to skip.
  if (n - 1 < 16 && digits.significant + static_cast<int>(n) <= 19 && readable - p >= 16 &&
      (digits.significant != 0 || *p != '0')) {
    digits.w = digits.w * kPowersOfTen.value[n] + number_scan::RunValue(p, static_cast<int>(n));
    digits.significant += static_cast<int>(n);
    return;
  }
#endif
  AddLongDigitRun(p, n, digits);
}

// The digits of the literal a shape found (a NumberShape, or a reader's copy
// of its members), as w * 10^q; `integer` is left to the caller.
template <class Shape>
inline void ShapeDigits(const Shape& shape, NumberDigits& digits) noexcept {
  digits.w = 0;
  digits.q = shape.exponent;
  digits.significant = 0;
  digits.negative = shape.negative;
  if (*shape.digits != '0') AddDigitRun(shape.digits, shape.digit_count, shape.readable, digits);
  digits.integer_digits = digits.significant;
  if (shape.fraction != nullptr) {
    AddDigitRun(shape.fraction, shape.fraction_count, shape.readable, digits);
    digits.q -= shape.fraction_count;
  }
}

// Reads the RFC 8259 number that starts at p ('-' or a digit), as
// ScanJsonNumber does, leaving its value as w * 10^q.
inline NumberScan ReadJsonNumber(const char* p, const char* end, bool last, const char*& stop,
                                 NumberDigits& digits) noexcept {
  NumberShape shape;
  const NumberScan scan = ReadJsonNumberShape(p, end, last, stop, shape);
  if (scan == NumberScan::kOk) {
    ShapeDigits(shape, digits);
    digits.integer = shape.integer;
  }
  return scan;
}

}  // namespace zor_json::internal
