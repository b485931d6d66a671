// Byte scans of the reader and the writer, sixteen bytes a step where SSE2
// is there.
//
// The first byte of a run that text handling must look at: one of three
// given ASCII bytes, a control character or a byte of a multi-byte UTF-8
// sequence. Sixteen bytes a step where SSE2 is there.
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zor_json::internal {

inline const char* FindSpecialByte(const char* q, const char* end, char a, char b, char c) noexcept {
#ifdef __SSE2__
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  const __m128i vc = _mm_set1_epi8(c);
  const __m128i controls = _mm_set1_epi8(0x1F);
  while (end - q >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, vc));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_min_epu8(v, controls), v));
    const int mask = _mm_movemask_epi8(hit) | _mm_movemask_epi8(v);
    if (mask != 0) return q + __builtin_ctz(static_cast<unsigned>(mask));
    q += 16;
  }
#endif
  while (q < end) {
    const auto u = static_cast<unsigned char>(*q);
    if (*q == a || *q == b || *q == c || u < 0x20 || u >= 0x80) return q;
    ++q;
  }
  return end;
}

// The first byte at or after q that is not a space.
inline const char* SkipSpaces(const char* q, const char* end) noexcept {
#ifdef __SSE2__
  const __m128i spaces = _mm_set1_epi8(' ');
  while (end - q >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, spaces))) & 0xFFFF;
    if (other != 0) return q + __builtin_ctz(other);
    q += 16;
  }
#endif
  while (q < end && *q == ' ') ++q;
  return q;
}

}  // namespace zor_json::internal
