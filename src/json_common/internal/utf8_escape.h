// UTF-16 string contents as escaped UTF-8, written straight into a buffer:
// the UTF-8 writers of both models. Not installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json_common/internal/json_escapes.h"
#include "json_common/internal/text_tables.h"

namespace zor_json::internal {

// The escape of one unit as \uXXXX; returns its end.
template <bool kUpperHex>
inline char* PutUnitEscape(char* out, char16_t unit) noexcept {
  const char* const hex = kUpperHex ? kHexDigitsUpper : kHexDigitsLower;
  out[0] = '\\';
  out[1] = 'u';
  out[2] = hex[(unit >> 12) & 0xF];
  out[3] = hex[(unit >> 8) & 0xF];
  out[4] = hex[(unit >> 4) & 0xF];
  out[5] = hex[unit & 0xF];
  return out + 6;
}

#if defined(__SSE2__)
// Eight units that are all three bytes long in UTF-8 (U+0800 to U+FFFF,
// surrogates aside: most CJK text) written as their 24 bytes; false, with
// nothing written, when one of them is not. Writes 25 bytes at `out` (the
// last one is written over next).
inline bool PutThreeByteBlock(char* out, const char16_t* data) noexcept {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  const __m128i zero = _mm_setzero_si128();
  // Unsigned compares by saturating subtraction: below 0800, or D800 to DFFF.
  const __m128i shorter = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7FF)), zero);
  const __m128i surrogate = _mm_cmpeq_epi16(
      _mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(static_cast<short>(0xD800))), _mm_set1_epi16(0x7FF)), zero);
  if (_mm_movemask_epi8(_mm_or_si128(shorter, surrogate)) != 0) return false;
  const __m128i low6 = _mm_set1_epi16(0x3F);
  const __m128i lead = _mm_or_si128(_mm_srli_epi16(v, 12), _mm_set1_epi16(0xE0));
  const __m128i middle = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 6), low6), _mm_set1_epi16(0x80));
  const __m128i last = _mm_or_si128(_mm_and_si128(v, low6), _mm_set1_epi16(0x80));
  // Each unit's bytes in one 32-bit lane: lead, middle, last, 0.
  const __m128i firstTwo = _mm_or_si128(lead, _mm_slli_epi16(middle, 8));
  alignas(16) uint32_t lanes[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_unpacklo_epi16(firstTwo, last));
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4), _mm_unpackhi_epi16(firstTwo, last));
  for (int k = 0; k < 8; ++k) std::memcpy(out + 3 * k, &lanes[k], 4);
  return true;
}
#endif

#if defined(__SSE2__)
// A bit pair set for each unit of the block that PutUtf8Escaped takes care
// of: controls, the quote, the backslash, `slash` (the quote again when '/'
// stays as it is) and anything outside ASCII. Unsigned compares by
// saturating subtraction.
inline int CareBits(__m128i v, __m128i slash) noexcept {
  const __m128i zero = _mm_setzero_si128();
  const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x1F)), zero);
  const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7F)), zero);
  const __m128i hit = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')), _mm_cmpeq_epi16(v, _mm_set1_epi16('\\'))),
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, slash), control), _mm_xor_si128(ascii, _mm_set1_epi16(-1))));
  return _mm_movemask_epi8(hit);
}
#endif

// One unit (or a surrogate pair) of the text at data[i], as PutUtf8Escaped
// writes it; moves `i` past what it took and returns the end of its bytes.
template <bool kUpperHex>
[[gnu::always_inline]] inline char* PutUtf8EscapedUnit(char* out, const char16_t* data, size_t& i, size_t size,
                                                       bool escapeSlash, bool asciiOnly) noexcept {
  const char16_t c = data[i++];
  if (c < 0x80) {
    const char code = kJsonEscapes.code[c];
    if (code == 0 || (c == '/' && !escapeSlash)) {
      *out = static_cast<char>(c);
      return out + 1;
    }
    if (code != 'u') {
      out[0] = '\\';
      out[1] = code;
      return out + 2;
    }
    return PutUnitEscape<kUpperHex>(out, c);
  }
  if (asciiOnly) return PutUnitEscape<kUpperHex>(out, c);
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return out + 2;
  }
  if (c >= 0xD800 && c < 0xE000) {
    if (c < 0xDC00 && i < size && data[i] >= 0xDC00 && data[i] < 0xE000) {
      const char32_t codePoint = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (data[i++] - 0xDC00);
      out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
      out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
      out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
      out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
      return out + 4;
    }
    return PutUnitEscape<kUpperHex>(out, c);  // a lone surrogate
  }
  out[0] = static_cast<char>(0xE0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return out + 3;
}

// The plain path, one unit at a time: the bytes PutUtf8Escaped's blocks
// must match (its tests compare the two).
template <bool kUpperHex>
inline char* PutUtf8EscapedUnits(char* out, const char16_t* data, size_t size, bool escapeSlash,
                                 bool asciiOnly) noexcept {
  for (size_t i = 0; i < size;) out = PutUtf8EscapedUnit<kUpperHex>(out, data, i, size, escapeSlash, asciiOnly);
  return out;
}

#if defined(__SSE2__)
// The units of a text of 2 to 16 units as two blocks that may overlap: the
// first and the last `width` units (8, 4 or 2; the lanes past them zero),
// and the bit pairs (_mm_movemask_epi8) of the lanes they hold. Stored at
// `out` and `out + size - width`, the two blocks give the whole text, and
// write past its end up to 8 - width lanes.
struct ShortTextBlocks {
  __m128i head;
  __m128i tail;
  size_t width;
  int lanes;

  ShortTextBlocks(const char16_t* data, size_t size) noexcept {
    if (size >= 8) {
      width = 8;
      lanes = 0xFFFF;
      head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
      tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size - 8));
    } else if (size >= 4) {
      width = 4;
      lanes = 0xFF;
      head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data));
      tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + size - 4));
    } else {
      width = 2;
      lanes = 0xF;
      int first;
      int last;
      std::memcpy(&first, data, 4);
      std::memcpy(&last, data + size - 2, 4);
      head = _mm_cvtsi32_si128(first);
      tail = _mm_cvtsi32_si128(last);
    }
  }
};
#endif

// UTF-16 units as escaped UTF-8: the quote, the backslash and controls as
// \b \t \n \f \r or \u00XX ('/' as "\/" on request); other characters as
// their UTF-8 bytes, or with `asciiOnly` as \u escapes (a pair as two); a
// lone surrogate, which UTF-8 cannot carry, as its \u escape. The hex digits
// of the escapes are lower- or uppercase. Runs of plain ASCII go eight units
// at a time; a text that is plain ASCII up to its last eight units (or that
// is shorter) ends in blocks that overlap what was written; runs of
// three-byte characters go eight at a time. REQUIRES: room for six bytes
// per unit at `out` (bytes past the end of the text may be written over).
// Out of line: PutUtf8Escaped, inline, takes short plain texts first.
template <bool kUpperHex>
__attribute__((noinline)) char* PutUtf8EscapedBlocks(char* out, const char16_t* data, size_t size, bool escapeSlash,
                                                     bool asciiOnly) noexcept {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i slash = _mm_set1_epi16(escapeSlash ? '/' : '"');
  char* const start = out;
  // Past the plain units of a block stored whole: all of them, or those
  // before the first that needs care. True when all were plain.
  const auto pastPlain = [&](int bits, size_t block) noexcept {
    const size_t plain = bits == 0 ? block : static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(bits))) / 2;
    i += plain;
    out += plain;
    return bits == 0;
  };
#endif
  while (i < size) {
#if defined(__SSE2__)
    // Eight units at a time while none needs care: each is then one byte.
    while (size - i >= 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
      if (!pastPlain(CareBits(v, slash), 8)) break;
    }
    if (i == size) break;
    // Plain ASCII so far (a unit that needs care is never one byte), under
    // eight units left: the block that ends the text, when it is plain too.
    if (size - i < 8 && size >= 8 && static_cast<size_t>(out - start) == i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size - 8));
      if (CareBits(v, slash) == 0) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(start + size - 8), _mm_packus_epi16(v, v));
        return start + size;
      }
    }
    // Then four (the rest of a short text).
    if (size - i >= 4 && size - i < 8) {
      const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + i));
      const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
      std::memcpy(out, &packed, 4);
      if (pastPlain(CareBits(v, slash) & 0xFF, 4)) continue;
    }
#endif
    // One unit that needs care, and the rest of a run outside ASCII.
    for (;;) {
      const bool threeBytes = !asciiOnly && data[i] >= 0x800 && (data[i] < 0xD800 || data[i] >= 0xE000);
      out = PutUtf8EscapedUnit<kUpperHex>(out, data, i, size, escapeSlash, asciiOnly);
#if defined(__SSE2__)
      // A run of three-byte characters goes on eight at a time.
      if (threeBytes) {
        while (size - i >= 8 && PutThreeByteBlock(out, data + i)) {
          i += 8;
          out += 24;
        }
      }
#else
      static_cast<void>(threeBytes);
#endif
      if (i == size || asciiOnly || data[i] < 0x80) break;
    }
  }
  return out;
}

// The same (see PutUtf8EscapedBlocks); a text of 2 to 16 units of plain
// ASCII, most names and many short values, is stored here in place as one
// or two blocks that may overlap.
template <bool kUpperHex>
inline char* PutUtf8Escaped(char* out, const char16_t* data, size_t size, bool escapeSlash, bool asciiOnly) noexcept {
#if defined(__SSE2__)
  if (size - 2 <= 14) {
    const __m128i slash = _mm_set1_epi16(escapeSlash ? '/' : '"');
    const ShortTextBlocks blocks(data, size);
    if (((CareBits(blocks.head, slash) | CareBits(blocks.tail, slash)) & blocks.lanes) == 0) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(blocks.head, blocks.head));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size - blocks.width),
                       _mm_packus_epi16(blocks.tail, blocks.tail));
      return out + size;
    }
  }
#endif
  return PutUtf8EscapedBlocks<kUpperHex>(out, data, size, escapeSlash, asciiOnly);
}

}  // namespace zor_json::internal
