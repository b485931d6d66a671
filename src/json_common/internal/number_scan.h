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

inline uint64_t Load8(const char* p) noexcept {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The value of the first n (1 to 8) bytes of `v`, digits.
inline uint64_t FirstDigitsValue(uint64_t v, int n) noexcept {
  // The n digits last, '0's before them: the eight-digit conversion reads n.
  if (n < 8) v = (v << (64 - 8 * n)) | (0x3030303030303030 >> (8 * n));
  return fast_float::parse_eight_digits_unrolled(v);
}

// How many of the sixteen bytes at p are digits before the first that is not.
inline int LeadingDigits16(const char* p) noexcept {
#ifdef __SSE2__
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i digit =
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
  return __builtin_ctz(~static_cast<unsigned>(_mm_movemask_epi8(digit)));
#else
  const int n = LeadingDigits(Load8(p));
  return n < 8 ? n : 8 + LeadingDigits(Load8(p + 8));
#endif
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
    const uint64_t value = n <= 8 ? FirstDigitsValue(Load8(p), n)
                                  : fast_float::parse_eight_digits_unrolled(Load8(p)) * kPowersOfTen.value[n - 8] +
                                        FirstDigitsValue(Load8(p + 8), n - 8);
    digits.w = digits.w * kPowersOfTen.value[n] + value;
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

// Reads the RFC 8259 number that starts at p ('-' or a digit), as
// ScanJsonNumber does, leaving its value as w * 10^q.
inline NumberScan ReadJsonNumber(const char* p, const char* end, bool last, const char*& stop,
                                 NumberDigits& digits) noexcept {
  const auto fail = [&](NumberScan why) {
    stop = p;
    return p == end && !last ? NumberScan::kMore : why;
  };
  digits = NumberDigits();
  digits.negative = *p == '-';
  if (digits.negative) ++p;
  if (p == end || !number_scan::IsDigit(*p)) return fail(NumberScan::kNoDigitAfterMinus);
  if (*p == '0') {
    ++p;
    if (p != end && number_scan::IsDigit(*p)) return fail(NumberScan::kLeadingZero);
  } else {
    ReadDigitRun(p, end, digits);
  }
  digits.integer_digits = digits.significant;
  if (p != end && *p == '.') {
    digits.integer = false;
    ++p;
    const char* from = p;
    ReadDigitRun(p, end, digits);
    if (p == from) return fail(NumberScan::kNoDigitAfterPoint);
    digits.q -= p - from;
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    digits.integer = false;
    ++p;
    bool minus = false;
    if (p != end && (*p == '+' || *p == '-')) minus = *p++ == '-';
    const char* from = p;
    int64_t e = 0;
    for (; p != end && number_scan::IsDigit(*p); ++p)
      if (e < 1000000) e = e * 10 + (*p - '0');  // beyond that the value is 0 or infinite anyway
    if (p == from) return fail(NumberScan::kNoDigitInExponent);
    digits.q += minus ? -e : e;
  }
  stop = p;
  return p == end && !last ? NumberScan::kMore : NumberScan::kOk;
}

}  // namespace zor_json::internal
