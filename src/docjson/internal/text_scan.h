// Scanning runs of UTF-16 units: the blocks the parser's machine and its
// fast path both skip or copy in one piece.
//
// Private to the docjson module.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace docjson::internal {

// The unit a one-letter escape (\b \f \n \r \t) stands for; any other
// unit stands for itself.
inline char16_t SimpleEscapeUnit(char16_t letter) noexcept {
  switch (letter) {
    case 'b': return 0x08;
    case 'f': return 0x0C;
    case 'n': return 0x0A;
    case 'r': return 0x0D;
    case 't': return 0x09;
    default: return letter;
  }
}

// The first unit at or after `q` that is not a space, reading eight units
// at a time while they fit before `end`.
inline const char16_t* SkipSpaces(const char16_t* q, const char16_t* end) noexcept {
#if defined(__SSE2__)
  while (end - q >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const auto spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_set1_epi16(' '))));
    if (spaces != 0xFFFF) return q + __builtin_ctz(~spaces) / 2;
    q += 8;
  }
#endif
  while (q != end && *q == ' ') ++q;
  return q;
}

#if defined(__SSE2__)
// A bit pair set for each of the eight units that ends a quoted run or is
// counted specially: the quote, a backslash, and units up to U+000A (NUL,
// tab and line feed among them; the others are simply re-checked one by one).
inline int QuotedRunStops(const char16_t* units, char16_t quote) noexcept {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x0A)), _mm_setzero_si128());
  const __m128i ends = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(quote))),
                                    _mm_cmpeq_epi16(v, _mm_set1_epi16('\\')));
  return _mm_movemask_epi8(_mm_or_si128(low, ends));
}
#endif

// The first unit at or after `q` that is the quote, a backslash or a unit
// up to U+000A, or `end`.
inline const char16_t* QuotedRunEnd(const char16_t* q, const char16_t* end, char16_t quote) noexcept {
#if defined(__SSE2__)
  while (end - q >= 8) {
    const int stops = QuotedRunStops(q, quote);
    if (stops) return q + __builtin_ctz(static_cast<unsigned>(stops)) / 2;
    q += 8;
  }
#endif
  while (q != end && *q != quote && *q != '\\' && *q > 0x0A) ++q;
  return q;
}

}  // namespace docjson::internal
