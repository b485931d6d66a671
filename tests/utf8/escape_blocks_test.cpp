// The UTF-8 writers' escaping (PutUtf8Escaped: short plain texts in place,
// blocks of eight and four units, text ends in overlapping blocks, runs of
// three-byte characters) against the plain path that takes one unit at a
// time (PutUtf8EscapedUnits), byte for byte: every kind of unit at every
// position of texts long and short, in every mode.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "json_common/internal/utf8_escape.h"

namespace {

using zor_json::internal::PutUtf8Escaped;
using zor_json::internal::PutUtf8EscapedUnits;

struct Mode {
  bool upperHex;
  bool escapeSlash;
  bool asciiOnly;
};

std::string Escaped(const std::u16string& text, const Mode& mode, bool plainPath) {
  // Six bytes per unit, and slack for the stores past the end the fast path may make.
  std::string out(6 * text.size() + 32, '\x7F');
  char* const start = out.data();
  char* end;
  if (plainPath) {
    end = mode.upperHex ? PutUtf8EscapedUnits<true>(start, text.data(), text.size(), mode.escapeSlash, mode.asciiOnly)
                        : PutUtf8EscapedUnits<false>(start, text.data(), text.size(), mode.escapeSlash, mode.asciiOnly);
  } else {
    end = mode.upperHex ? PutUtf8Escaped<true>(start, text.data(), text.size(), mode.escapeSlash, mode.asciiOnly)
                        : PutUtf8Escaped<false>(start, text.data(), text.size(), mode.escapeSlash, mode.asciiOnly);
  }
  out.resize(static_cast<size_t>(end - start));
  return out;
}

// Every kind of unit the escaping tells apart: plain ASCII, each escaped
// ASCII unit and the slash, the ends of the one-, two- and three-byte
// ranges, the surrogates (a pair, lone highs and lows) and U+FFFF.
const std::vector<std::u16string>& Kinds() {
  static const std::vector<std::u16string> kinds = {u"a",      u"~",           std::u16string(1, u'\0'),
                                                    u"\x1F",   u"\b",          u"\t",
                                                    u"\n",     u"\f",          u"\r",
                                                    u"\"",     u"\\",          u"/",
                                                    u"\x7F",   u"\x80",        u"\xE9",
                                                    u"\x7FF",  u"\x800",       u"\x3042",
                                                    u"\xD7FF", u"\xE000",      u"\xFFFD",
                                                    u"\xFFFF", u"\xFEFF",      u"\xD83D\xDE00",
                                                    u"\xD800", u"\xDBFF",      u"\xDC00",
                                                    u"\xDFFF", u"\xDC00\xD800"};
  return kinds;
}

const Mode kModes[] = {{false, true, false}, {false, false, false}, {true, true, false},
                       {true, false, false}, {false, true, true},   {true, false, true}};

// Fillers the unit sits among: plain ASCII (the blocks stored whole), and
// three-byte text (the runs converted eight at a time).
const char16_t kFillers[] = {u'x', u'\x65E5'};

TEST(Utf8EscapeBlocks, EveryKindAtEveryPositionMatchesThePlainPath) {
  for (const Mode& mode : kModes) {
    for (const char16_t filler : kFillers) {
      for (size_t length = 0; length <= 40; ++length) {
        for (const std::u16string& kind : Kinds()) {
          for (size_t at = 0; at <= length; ++at) {
            std::u16string text(length, filler);
            text.insert(at, kind);
            ASSERT_EQ(Escaped(text, mode, false), Escaped(text, mode, true))
                << "length " << length << ", kind U+" << std::hex << static_cast<unsigned>(kind[0]) << " at "
                << std::dec << at << ", filler U+" << std::hex << static_cast<unsigned>(filler) << ", modes "
                << mode.upperHex << mode.escapeSlash << mode.asciiOnly;
          }
        }
      }
    }
  }
}

// Two kinds in one text, each at every position of a text up to two blocks
// long: a pair split across a block end, an escape right after a block
// stored whole, a text end reached after something that needed care.
TEST(Utf8EscapeBlocks, TwoKindsAtEveryPairOfPositionsMatchThePlainPath) {
  const std::vector<std::u16string>& kinds = Kinds();
  for (const Mode& mode : {kModes[0], kModes[4]}) {
    for (size_t length = 0; length <= 17; ++length) {
      for (const std::u16string& first : kinds) {
        for (const std::u16string& second : kinds) {
          for (size_t a = 0; a <= length; ++a) {
            for (size_t b = a; b <= length; ++b) {
              std::u16string text(length, u'q');
              text.insert(b, second);
              text.insert(a, first);
              ASSERT_EQ(Escaped(text, mode, false), Escaped(text, mode, true))
                  << "length " << length << ", U+" << std::hex << static_cast<unsigned>(first[0]) << " at " << std::dec
                  << a << ", U+" << std::hex << static_cast<unsigned>(second[0]) << " at " << std::dec << b;
            }
          }
        }
      }
    }
  }
}

// The plain path's bytes themselves, so that both cannot drift together.
TEST(Utf8EscapeBlocks, PlainPathWritesTheEscapesAndUtf8) {
  const Mode lowerSlash{false, true, false};
  EXPECT_EQ(Escaped(u"a/\"\\\b\t\n\f\r\x01", lowerSlash, true), "a\\/\\\"\\\\\\b\\t\\n\\f\\r\\u0001");
  EXPECT_EQ(Escaped(u"/", Mode{false, false, false}, true), "/");
  EXPECT_EQ(Escaped(u"\xE9\x3042\xD83D\xDE00", lowerSlash, true), "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
  EXPECT_EQ(Escaped(u"\xD800x\xDC00", lowerSlash, true), "\\ud800x\\udc00");
  EXPECT_EQ(Escaped(u"\xDBFF", Mode{true, true, false}, true), "\\uDBFF");
  EXPECT_EQ(Escaped(u"\xE9\xD83D\xDE00", Mode{false, true, true}, true), "\\u00e9\\ud83d\\ude00");
}

}  // namespace
