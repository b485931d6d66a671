// The pieces of the document model's JSON text: escaping, line breaks,
// numbers, currencies, and the bounds of the short runs the value writer
// assembles in place. Private to the docjson module.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "docjson.h"
#include "docjson/internal/double_text.h"
#include "docjson/internal/limits.h"
#include "json_common/internal/json_escapes.h"
#include "json_common/internal/text_tables.h"
#include "json_common/internal/utf8_escape.h"

namespace docjson::internal {

// CR LF followed by up to 255 spaces: one line break with its indentation.
struct LineBreaks {
  char16_t text[2 + 255];
  constexpr LineBreaks() : text{} {
    text[0] = u'\r';
    text[1] = u'\n';
    for (int i = 2; i < 2 + 255; ++i) text[i] = u' ';
  }
};
inline constexpr LineBreaks kLineBreaks;

// The writer assembles short runs of text (a member's separator, line break,
// name and colon, and a scalar's text) in place and hands each run to the
// sink in one append. These bound the run.
inline constexpr size_t kMaxFusedUnits = 64;            // the longest name or text put in a run
inline constexpr int32_t kEscapedUnitMost = 6;          // \uXXXX
inline constexpr int32_t kLineBreakMost = 2 + 255 + 3;  // CR LF, spaces, what PutLineBreak may overwrite
inline constexpr int32_t kMemberPrefixMost = 1 + kLineBreakMost + 1 + 3;  // , CR LF spaces " ...":
inline constexpr int32_t kScalarMost = 40;                                // the longest number or literal text
static_assert(kScalarMost >= internal::kDoubleTextSize);
// The most units of a member's value in its run: a scalar, or a short
// array or object of them written whole.
inline constexpr int32_t kRunValueMost = 512;
static_assert(kRunValueMost >= 2 + kEscapedUnitMost * static_cast<int32_t>(kMaxFusedUnits));
inline constexpr int32_t kRunCapacity =
    kMemberPrefixMost + kEscapedUnitMost * static_cast<int32_t>(kMaxFusedUnits) + kRunValueMost;
// The longest text the string buffer takes in place (escaped in one pass,
// at most six units per unit); longer ones go in runs between escapes.
inline constexpr size_t kInPlaceText = 4096;

template <typename Sink>
inline int32_t AppendLiteral(Sink& sink, std::u16string_view text) {
  return sink.Append(text.data(), static_cast<int32_t>(text.size()));
}

// Only the level's lowest 8 bits drive the space count.
template <typename Sink>
inline int32_t AppendLineBreak(Sink& sink, int32_t level) {
  return sink.Append(kLineBreaks.text, 2 + (level & 0xFF));
}

// Units that full escaping writes as something else.
inline bool NeedsFullEscape(char16_t c) { return c < 0x20 || c >= 0x80 || c == u'"' || c == u'\\' || c == u'/'; }
// Units that minimal escaping writes as something else: controls (so the
// text stays standard JSON), the quote, the slash and the backslash.
inline bool NeedsMinimalEscape(char16_t c) { return c < 0x20 || c == u'"' || c == u'\\' || c == u'/'; }
template <bool kEscape>
inline bool NeedsEscape(char16_t c) {
  return kEscape ? NeedsFullEscape(c) : NeedsMinimalEscape(c);
}

// The escape sequence for one unit; returns its length. The shorthands are
// the ones the 8-bit writers use.
inline int32_t EscapeUnit(char16_t c, char16_t out[6]) {
  const char code = c < 0x80 ? zor_json::internal::kJsonEscapes.code[c] : 'u';
  out[0] = u'\\';
  if (code != 'u') {
    out[1] = static_cast<char16_t>(code);
    return 2;
  }
  out[1] = u'u';
  out[2] = zor_json::internal::kHexDigitsLower[(c >> 12) & 0xF];
  out[3] = zor_json::internal::kHexDigitsLower[(c >> 8) & 0xF];
  out[4] = zor_json::internal::kHexDigitsLower[(c >> 4) & 0xF];
  out[5] = zor_json::internal::kHexDigitsLower[c & 0xF];
  return 6;
}

#if defined(__SSE2__)
// A bit pair set for each unit of the block that the mode escapes
// (unsigned compares by saturating subtraction, so no unit is misjudged).
template <bool kEscape>
inline int EscapeBits(__m128i v) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x1F)), zero);
  __m128i hit =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')), _mm_cmpeq_epi16(v, _mm_set1_epi16('\\'))),
                   _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('/')), control));
  if constexpr (kEscape) {
    const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7F)), zero);
    hit = _mm_or_si128(hit, _mm_xor_si128(ascii, _mm_set1_epi16(-1)));
  }
  return _mm_movemask_epi8(hit);
}
#endif

// The index of the first unit at or after `from` that the mode escapes, or `size`.
template <bool kEscape>
inline size_t FindEscape(const char16_t* data, size_t from, size_t size) {
  size_t i = from;
#if defined(__SSE2__)
  for (; i + 8 <= size; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    if (const int bits = EscapeBits<kEscape>(v)) return i + static_cast<size_t>(__builtin_ctz(bits)) / 2;
  }
#endif
  for (; i < size; ++i) {
    if (NeedsEscape<kEscape>(data[i])) return i;
  }
  return size;
}

// ---- Text put at a position (the parts of a run) ----

inline char16_t* PutUnits(char16_t* out, std::u16string_view text) noexcept {
  std::char_traits<char16_t>::copy(out, text.data(), text.size());
  return out + text.size();
}

// CR LF and the level's spaces, the spaces four at a time: up to three units
// past the end may be overwritten (the room reserved allows for it, and the
// next part of the run or the next run writes over them).
inline char16_t* PutLineBreak(char16_t* out, int32_t level) noexcept {
  constexpr uint64_t kFourSpaces = 0x0020002000200020ull;
  out[0] = u'\r';
  out[1] = u'\n';
  out += 2;
  const int32_t spaces = level & 0xFF;
  for (int32_t i = 0; i < spaces; i += 4) std::memcpy(out + i, &kFourSpaces, sizeof kFourSpaces);
  return out + spaces;
}

// The text escaped in the chosen mode one unit at a time: the plain path
// PutEscaped's blocks must match (its tests compare the two).
template <bool kEscape>
inline char16_t* PutEscapedUnits(char16_t* out, const char16_t* data, size_t size) noexcept {
  for (size_t i = 0; i < size; ++i) {
    const char16_t c = data[i];
    if (NeedsEscape<kEscape>(c)) {
      out += EscapeUnit(c, out);
    } else {
      *out++ = c;
    }
  }
  return out;
}

#if defined(__SSE2__)
// A text of 2 to 16 units none of which the mode escapes, stored as two
// blocks that may overlap; false, with nothing taken, when one of them
// needs escaping.
template <bool kEscape>
inline bool PutShortPlain(char16_t* out, const char16_t* data, size_t size) noexcept {
  const zor_json::internal::ShortTextBlocks blocks(data, size);
  if (((EscapeBits<kEscape>(blocks.head) | EscapeBits<kEscape>(blocks.tail)) & blocks.lanes) != 0) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), blocks.head);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size - blocks.width), blocks.tail);
  return true;
}
#endif

// The text escaped in the chosen mode. The room holds six units per unit of
// the text: a short text none of whose units needs escaping is stored as
// two blocks that may overlap; else blocks of eight (then four) units are
// stored whole while they are checked, and the output goes on right after
// the first unit of a block that needs escaping, so what was stored past it
// is written over.
template <bool kEscape>
inline char16_t* PutEscaped(char16_t* out, const char16_t* data, size_t size) noexcept {
  size_t i = 0;
#if defined(__SSE2__)
  if (size - 2 <= 14 && PutShortPlain<kEscape>(out, data, size)) return out + size;
  // Past a block stored whole: all of it when no unit needs escaping, else
  // its plain units and the escape of the first unit that does.
  const auto advance = [&](int bits, size_t block) noexcept {
    if (bits == 0) {
      i += block;
      out += block;
      return;
    }
    const size_t plain = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(bits))) / 2;
    out += plain;
    i += plain;
    out += EscapeUnit(data[i++], out);
  };
  while (size - i >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    advance(EscapeBits<kEscape>(v), 8);
  }
  while (size - i >= 4) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + i));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), v);
    advance(EscapeBits<kEscape>(v) & 0xFF, 4);
  }
#endif
  return PutEscapedUnits<kEscape>(out, data + i, size - i);
}

inline char16_t* PutEscaped(char16_t* out, std::u16string_view text, bool escape) noexcept {
  return escape ? PutEscaped<true>(out, text.data(), text.size()) : PutEscaped<false>(out, text.data(), text.size());
}

// ASCII text as units (char16_t) or bytes (char).
template <typename Unit>
inline Unit* PutAscii(Unit* out, const char* text, size_t length) noexcept {
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out + length;
}
template <typename Unit>
inline Unit* PutAscii(Unit* out, std::string_view text) noexcept {
  return PutAscii(out, text.data(), text.size());
}

// From the bit length: 1233 / 4096 is log10(2) from below, so the guess is
// the digit count or one more.
inline int DecimalDigits(uint64_t n) noexcept {
  const int guess = ((64 - __builtin_clzll(n | 1)) * 1233) >> 12;
  return guess + 1 - ((n | 1) < zor_json::internal::kPowersOfTen.value[guess] ? 1 : 0);  // 0 has one digit
}

// Writes the digits of n ending at `end`, two at a time.
template <typename Unit, typename Unsigned>
inline void PutDigitsBefore(Unit* end, Unsigned n) noexcept {
  while (n >= 100) {
    const auto pair = static_cast<size_t>(n % 100) * 2;
    n /= 100;
    end -= 2;
    end[0] = static_cast<unsigned char>(zor_json::internal::kDigitPairs.text[pair]);
    end[1] = static_cast<unsigned char>(zor_json::internal::kDigitPairs.text[pair + 1]);
  }
  if (n >= 10) {
    end[-2] = static_cast<unsigned char>(zor_json::internal::kDigitPairs.text[n * 2]);
    end[-1] = static_cast<unsigned char>(zor_json::internal::kDigitPairs.text[n * 2 + 1]);
  } else {
    end[-1] = static_cast<Unit>('0' + n);
  }
}

// The decimal text of an integer, as std::to_chars gives it ("-" and the
// digits, no leading zeros), written as units straight into the run.
template <typename Unit>
inline Unit* PutInteger(Unit* out, int64_t value) noexcept {
  uint64_t n = static_cast<uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    n = 0 - n;
  }
  Unit* const end = out + DecimalDigits(n);
  if (n <= UINT32_MAX) {
    PutDigitsBefore(end, static_cast<uint32_t>(n));  // cheaper division steps
  } else {
    PutDigitsBefore(end, n);
  }
  return end;
}

// The text of a double: 15 significant digits in C's %g style, as
// platform::FloatToTextG gives it, independent of the locale ("1.5",
// "1e+20", "-0.0001"). Non-finite doubles have no JSON form: they write null.
// Negative zero writes "0": "-0" would read back as the integer 0 anyway, and
// a second write would then differ from the first.
inline char16_t* PutDouble(char16_t* out, double value) noexcept {
  if (!std::isfinite(value)) return PutUnits(out, u"null");
  if (value == 0.0) return PutUnits(out, u"0");
  return out + internal::DoubleText(value, out);  // the run has room for kDoubleTextSize units
}

// The text of a currency: the integer part, a point and the fraction without
// its trailing zeros; a whole amount keeps one zero after the point ("1.0"),
// so the text is standard JSON and still reads back as the same currency.
template <typename Unit>
inline Unit* PutCurrency(Unit* out, int64_t ticks) noexcept {
  if (ticks == 0) return PutAscii(out, "0");
  const bool negative = ticks < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
  // Digits from the right: four fraction digits, then at least one more.
  char digits[24];
  int count = 0;
  while (magnitude > 0 || count < 5) {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  int fractionEnd = 0;  // fraction digits digits[0..3] are kept from here on
  while (fractionEnd < 3 && digits[fractionEnd] == '0') ++fractionEnd;
  char text[32];
  size_t length = 0;
  if (negative) text[length++] = '-';
  for (int i = count - 1; i >= 4; --i) text[length++] = digits[i];
  text[length++] = '.';
  for (int i = 3; i >= fractionEnd; --i) text[length++] = digits[i];
  return PutAscii(out, text, length);
}

// Appends the text escaped in the chosen mode, runs of plain units in one
// call (for texts too long for one run).
template <bool kEscape, typename Sink>
inline void AppendEscaped(Sink& sink, std::u16string_view text) {
  const char16_t* data = text.data();
  const size_t size = text.size();
  for (size_t run = 0;;) {
    const size_t i = FindEscape<kEscape>(data, run, size);
    // A run longer than one append can take goes in pieces.
    for (size_t piece = run; piece < i; piece += internal::kMaxCount) {
      sink.Append(data + piece,
                  static_cast<int32_t>(i - piece < internal::kMaxCount ? i - piece : internal::kMaxCount));
    }
    if (i == size || sink.Failure() != 0) return;
    char16_t sequence[6];
    sink.Append(sequence, EscapeUnit(data[i], sequence));
    run = i + 1;
  }
}
template <typename Sink>
inline void AppendEscaped(Sink& sink, std::u16string_view text, bool escape) {
  if (escape) {
    AppendEscaped<true>(sink, text);
  } else {
    AppendEscaped<false>(sink, text);
  }
}

// A member or element that the container's walk leaves out.
inline bool IsSkipped(const TDocValue* value) { return value && (value->IsType(stMethod) || value->GetProcessing()); }

}  // namespace docjson::internal

namespace docjson {

// The document model's own text (AsJSon, SaveTo, Write): UTF-16 units;
// indenting breaks lines with CR LF and one space per level (the level's
// low 8 bits), an array's elements on the line after its bracket; doubles
// with 15 significant digits; full or minimal escaping, both escaping '/'.
class TDocValue::Utf16Text {
 public:
  using Unit = char16_t;

  Utf16Text(bool indent, bool escape) noexcept : indent_(indent), escape_(escape) {}

  bool Indent() const noexcept { return indent_; }
  static constexpr bool LinePerElement() noexcept { return false; }
  static constexpr int32_t LineBreakMost(int32_t) noexcept { return internal::kLineBreakMost; }
  static char16_t* PutLineBreak(char16_t* out, int32_t level) noexcept { return internal::PutLineBreak(out, level); }
  static char16_t* PutDouble(char16_t* out, double value) noexcept { return internal::PutDouble(out, value); }
  // The text's units escaped (no quotes), in one run.
  char16_t* PutText(char16_t* out, std::u16string_view text) const noexcept {
    return internal::PutEscaped(out, text, escape_);
  }
  // The same for a text too long for one run.
  template <typename Sink>
  void AppendText(Sink& sink, std::u16string_view text) const {
    internal::AppendEscaped(sink, text, escape_);
  }

 private:
  const bool indent_;
  const bool escape_;
};

}  // namespace docjson
