// The widened and strict grammars' fast path over UTF-8. On RFC 8259 text
// the tokenizer and the RFC door's one-pass reader build the same tree (the
// same number kinds and conversions, member names kept whole, an escaped
// NUL too, a repeated name keeping its first place with its last value),
// once the reader keeps within the tokenizer's levels: the reader builds
// it, and the place where the tokenizer would stand at the end is counted
// from the bytes.
#include <string.h>  // memrchr
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "docjson.h"
#include "docjson/internal/utf8_tree.h"
#include "docjson/internal/utf8_widened.h"
#include "json_common/internal/text_tables.h"

namespace docjson::internal {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kSpace = " \t\n\r";
// Longer texts are the tokenizer's: below this its column (at most 4 a
// byte) stays within 32 bits.
constexpr size_t kLongestText = size_t{1} << 29;

// Whether an RFC 8259 value can start with `first` and end with `last`: a
// container or string closes with its own bracket or quote, a number ends
// in a digit, true and false in 'e', null in 'l'.
bool CanBeValue(char first, char last) noexcept {
  const bool digit = last >= '0' && last <= '9';
  switch (first) {
    case '{': return last == '}';
    case '[': return last == ']';
    case '"': return last == '"';
    case 't':
    case 'f': return last == 'e';
    case 'n': return last == 'l';
    default: return (first == '-' || (first >= '0' && first <= '9')) && digit;
  }
}

#if defined(__SSE2__)
// The sum of count(block) over the blocks of 16 bytes from `p` on (p moves
// past them), each lane of count's result at most `most`: the lanes gather
// as bytes for as many steps as they can hold, then are added up.
template <int most, class Count>
uint64_t CountBlocks(const char*& p, const char* end, Count count) noexcept {
  uint64_t n = 0;
  while (end - p >= 16) {
    __m128i sum = _mm_setzero_si128();
    for (int step = 0; step < 255 / most && end - p >= 16; ++step, p += 16)
      sum = _mm_add_epi8(sum, count(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    const __m128i halves = _mm_sad_epu8(sum, _mm_setzero_si128());
    n += static_cast<uint64_t>(_mm_cvtsi128_si32(halves)) + static_cast<uint64_t>(_mm_extract_epi16(halves, 4));
  }
  return n;
}
#endif

// The line feeds among the bytes.
uint64_t LineFeeds(const char* p, const char* end) noexcept {
  uint64_t n = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i one = _mm_set1_epi8(1);
  n += CountBlocks<1>(p, end, [&](__m128i v) { return _mm_and_si128(_mm_cmpeq_epi8(v, lf), one); });
#endif
  for (; p != end; ++p) n += *p == '\n';
  return n;
}

// The columns the tokenizer counts over well-formed UTF-8 without a line
// feed: one per UTF-16 unit (every byte that is not a continuation byte, and
// one more for a four-byte form, a surrogate pair), a tab four.
uint64_t Columns(const char* p, const char* end) noexcept {
  constexpr unsigned kTabExtra = zor_json::internal::TextPosition::kTabColumns - 1;
  uint64_t n = 0;
#if defined(__SSE2__)
  // Signed bytes: continuation bytes (0x80..0xBF) are -128..-65, four-byte
  // leads (0xF0..0xF4) -16..-12.
  const __m128i lastContinuation = _mm_set1_epi8(-65);
  const __m128i beforeFourByteLead = _mm_set1_epi8(-17);
  const __m128i zero = _mm_setzero_si128();
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i one = _mm_set1_epi8(1);
  const __m128i tabExtra = _mm_set1_epi8(static_cast<char>(kTabExtra));
  // A tab counts the most: 1 + 3.
  n += CountBlocks<1 + kTabExtra>(p, end, [&](__m128i v) {
    const __m128i unit = _mm_and_si128(_mm_cmpgt_epi8(v, lastContinuation), one);
    const __m128i pair =
        _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi8(v, beforeFourByteLead), _mm_cmplt_epi8(v, zero)), one);
    const __m128i tabs = _mm_and_si128(_mm_cmpeq_epi8(v, tab), tabExtra);
    return _mm_add_epi8(_mm_add_epi8(unit, pair), tabs);
  });
#endif
  for (; p != end; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    n += (byte & 0xC0u) != 0x80u;
    n += byte >= 0xF0u;
    if (byte == '\t') n += kTabExtra;
  }
  return n;
}

}  // namespace

bool ParseUtf8WidenedFast(std::string_view text, TDocParseResult& result) {
  if (text.size() >= kLongestText || text.substr(0, kUtf8Mark.size()) == kUtf8Mark) return false;
  // What the reader would give up on only at the end (a comment or text
  // after the value, most often) is left at once.
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return false;
  const size_t last = text.find_last_not_of(kSpace);
  if (!CanBeValue(text[first], text[last])) return false;
  IDocValue value;
  if (!ParseUtf8FastAsTokenized(text, value)) return false;

  // The tokenizer has read every unit, and after a number or literal that
  // ends the text the NUL that completes it too (a container or string
  // completes at its last character).
  const TDocType kind = value->GetDataType();
  const bool nulRead = last + 1 == text.size() && kind != stArray && kind != stObject && kind != stString;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const auto* lastFeed = static_cast<const char*>(::memrchr(begin, '\n', text.size()));
  const char* const lineStart = lastFeed ? lastFeed + 1 : begin;
  result.Value = std::move(value);
  result.Error = teSuccess;
  result.Line = static_cast<int32_t>(1 + LineFeeds(begin, lineStart));
  result.Column = static_cast<int32_t>(Columns(lineStart, end) + (nulRead ? 1 : 0));
  return true;
}

}  // namespace docjson::internal
