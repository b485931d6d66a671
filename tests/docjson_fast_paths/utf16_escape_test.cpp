// The document model's own escaping (PutEscaped: short plain texts as two
// overlapping blocks, blocks of eight and four units) against the plain
// path that takes one unit at a time (PutEscapedUnits), unit for unit:
// every kind of unit at every position, alone and in pairs, in both modes.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "docjson/internal/write_text.h"

namespace {

std::u16string Escaped(const std::u16string& text, bool full, bool plainPath) {
  // Six units per unit, and slack for the stores past the end the blocks may make.
  std::u16string out(6 * text.size() + 16, u'\x7F');
  char16_t* const start = out.data();
  char16_t* end;
  if (plainPath) {
    end = full ? docjson::internal::PutEscapedUnits<true>(start, text.data(), text.size())
               : docjson::internal::PutEscapedUnits<false>(start, text.data(), text.size());
  } else {
    end = full ? docjson::internal::PutEscaped<true>(start, text.data(), text.size())
               : docjson::internal::PutEscaped<false>(start, text.data(), text.size());
  }
  out.resize(static_cast<size_t>(end - start));
  return out;
}

// Each unit the two modes tell apart: plain ASCII, controls and the
// shorthand escapes, the quote, the backslash, the slash, DEL and the first
// unit past ASCII, text past ASCII, surrogates and U+FFFF.
const std::u16string kKinds = std::u16string(1, u'\0') + u"a~\x1F\b\t\n\f\r\"\\/\x7F\x80\xE9\x3042\xD83D\xDE00\xFFFF";

TEST(Utf16EscapeBlocks, EveryKindAtEveryPositionMatchesThePlainPath) {
  for (const bool full : {false, true}) {
    for (size_t length = 0; length <= 40; ++length) {
      for (const char16_t kind : kKinds) {
        for (size_t at = 0; at < length; ++at) {
          std::u16string text(length, u'x');
          text[at] = kind;
          ASSERT_EQ(Escaped(text, full, false), Escaped(text, full, true))
              << "length " << length << ", U+" << std::hex << static_cast<unsigned>(kind) << " at " << std::dec << at
              << ", full " << full;
        }
      }
      const std::u16string plain(length, u'x');
      ASSERT_EQ(Escaped(plain, full, false), plain);
    }
  }
}

TEST(Utf16EscapeBlocks, TwoKindsAtEveryPairOfPositionsMatchThePlainPath) {
  for (const bool full : {false, true}) {
    for (size_t length = 2; length <= 18; ++length) {
      for (const char16_t first : kKinds) {
        for (const char16_t second : kKinds) {
          for (size_t a = 0; a < length; ++a) {
            for (size_t b = a + 1; b < length; ++b) {
              std::u16string text(length, u'q');
              text[a] = first;
              text[b] = second;
              ASSERT_EQ(Escaped(text, full, false), Escaped(text, full, true))
                  << "length " << length << ", U+" << std::hex << static_cast<unsigned>(first) << " at " << std::dec
                  << a << ", U+" << std::hex << static_cast<unsigned>(second) << " at " << std::dec << b;
            }
          }
        }
      }
    }
  }
}

// The plain path's units themselves, so that both cannot drift together.
TEST(Utf16EscapeBlocks, PlainPathWritesTheEscapes) {
  EXPECT_EQ(Escaped(u"a/\"\\\b\t\n\f\r\x01\xE9", false, true), u"a\\/\\\"\\\\\\b\\t\\n\\f\\r\\u0001\xE9");
  EXPECT_EQ(Escaped(u"\xE9\xD83D\xDE00\x7F", true, true), u"\\u00e9\\ud83d\\ude00\x7F");
}

}  // namespace
