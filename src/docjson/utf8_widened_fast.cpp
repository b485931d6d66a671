// The widened and strict grammars' fast path over UTF-8. On RFC 8259 text
// the tokenizer and the RFC door's one-pass reader build the same tree (the
// same number kinds and conversions, a repeated name keeping its first place
// with its last value), once the reader keeps the tokenizer's depth and
// name rules: the reader builds it, and the place where the tokenizer would
// stand at the end is counted from the bytes.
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

bool CanStartValue(char c) noexcept {
  return c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n';
}
// The last character of a value: a bracket, a quote, a digit, or the last
// letter of true, false or null.
bool CanEndValue(char c) noexcept {
  return c == '}' || c == ']' || c == '"' || (c >= '0' && c <= '9') || c == 'e' || c == 'l';
}

int Ones(unsigned mask) noexcept { return __builtin_popcount(mask); }

// The line feeds among the bytes.
uint64_t LineFeeds(const char* p, const char* end) noexcept {
  uint64_t n = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    n += static_cast<uint64_t>(Ones(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))));
  }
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
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto characters = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, lastContinuation)));
    const auto pairs = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, beforeFourByteLead), _mm_cmplt_epi8(v, zero))));
    const auto tabs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)));
    n += static_cast<uint64_t>(Ones(characters) + Ones(pairs) + static_cast<int>(kTabExtra) * Ones(tabs));
  }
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
  if (first == std::string_view::npos || !CanStartValue(text[first])) return false;
  const size_t last = text.find_last_not_of(kSpace);
  if (!CanEndValue(text[last])) return false;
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
