// ASCII runs between 8-bit and 16-bit text, sixteen units at a time with SSE2
// where the target has it, one at a time elsewhere. Shared by the UTF-8 and
// the code page converters; not installed.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::internal {

// Copies the leading ASCII units of src[0, n) to dst as bytes and returns
// how many there were. REQUIRES: dst has room for n bytes; bytes of dst past
// the returned count may be overwritten.
inline size_t NarrowAsciiPrefix(const char16_t* src, size_t n, char* dst) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(a, b));
    const __m128i asciiA = _mm_cmpeq_epi16(_mm_and_si128(a, high), zero);
    const __m128i asciiB = _mm_cmpeq_epi16(_mm_and_si128(b, high), zero);
    const unsigned ascii = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(asciiA, asciiB)));
    if (ascii != 0xFFFF) return i + static_cast<size_t>(__builtin_ctz(~ascii));
  }
#endif
  for (; i < n && src[i] < 0x80; ++i) dst[i] = static_cast<char>(src[i]);
  return i;
}

// Widens the leading ASCII bytes of src[0, n) to dst and returns how many
// there were. REQUIRES: dst has room for n units; units of dst past the
// returned count may be overwritten.
inline size_t WidenAsciiPrefix(const char* src, size_t n, char16_t* dst) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (high != 0) return i + static_cast<size_t>(__builtin_ctz(high));
  }
#endif
  for (; i < n && static_cast<unsigned char>(src[i]) < 0x80; ++i) dst[i] = static_cast<char16_t>(src[i]);
  return i;
}

// Widens every byte of src[0, n) to the unit of the same value (Latin-1).
inline void WidenBytes(const char* src, size_t n, char16_t* dst) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
  }
#endif
  for (; i < n; ++i) dst[i] = static_cast<unsigned char>(src[i]);
}

// How many leading units of src[0, n) are ASCII.
inline size_t AsciiPrefixLength(const char16_t* src, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const unsigned ascii = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)));
    if (ascii != 0xFFFF) return i + static_cast<size_t>(__builtin_ctz(~ascii)) / 2;
  }
#endif
  while (i < n && src[i] < 0x80) ++i;
  return i;
}

// How many leading bytes of src[0, n) are ASCII.
inline size_t AsciiPrefixLength(const char* src, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const unsigned high =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i))));
    if (high != 0) return i + static_cast<size_t>(__builtin_ctz(high));
  }
#endif
  while (i < n && static_cast<unsigned char>(src[i]) < 0x80) ++i;
  return i;
}

}  // namespace platform::internal
