// The UTF-8 door's fast path reads strings and white space sixteen bytes at
// a time and digits eight at a time; here against the event reader at every
// offset within those blocks and at every distance from the text's end:
// string contents (escapes, sequences outside ASCII, faults) after 0..31
// plain bytes, white space runs of every length up to three blocks, digit
// runs of every length up to 20 with every kind of byte after them, each
// text also cut at every position.
#include <gtest/gtest.h>

#include <string>

#include "docjson.h"
#include "support/utf8_fast_agreement.h"

namespace {

using zortest::ExpectFastPathAgrees;

// Checks `text` and every cut of it; returns whether the fast path took the
// whole text.
bool ExpectAgreesAtEveryCut(const std::string& text) {
  for (size_t at = 0; at < text.size() && !::testing::Test::HasFailure(); ++at) {
    SCOPED_TRACE("cut at " + std::to_string(at));
    ExpectFastPathAgrees(text.substr(0, at));
  }
  return ExpectFastPathAgrees(text);
}

struct Piece {
  std::string text;
  bool valid;  // the fast path takes a string holding it
};

const Piece kStringPieces[] = {
    {"\\n", true},
    {"\\\"", true},
    {"\\\\", true},
    {"\\/", true},
    {"\\u00e9", true},
    {"\\ud83d\\ude00", true},
    {"\xC3\xA9", true},
    {"\xE6\x97\xA5", true},
    {"\xF0\x9F\x98\x80", true},
    {"\xE0\xA0\x80\xED\x9F\xBF\xEF\xBF\xBF\xEE\x80\x80", true},   // the edges of the three-byte leads
    {"\xE6\x97\xA5\xC3\xA9\xF0\x9F\x98\x80\xE6\x97\xA5x", true},  // a run outside ASCII
    {"\x7F", true},
    {"\x01", false},
    {"\t", false},
    {"\x80", false},
    {"\xC3", false},
    {"\xC3(", false},
    {"\xE6\x97", false},
    {"\xE6\x97(", false},
    {"\xC0\xAF", false},          // overlong
    {"\xE0\x80\xAF", false},      // overlong
    {"\xED\xA0\x80", false},      // an encoded surrogate
    {"\xF4\x90\x80\x80", false},  // past U+10FFFF
    {"\xFF", false},
    {"\\ud83d", false},  // a lone surrogate escape
    {"\\x", false},
    {"\\u12x", false},
};

TEST(Utf8BlockEdges, StringContentsAtEveryOffsetOfABlock) {
  for (const Piece& piece : kStringPieces) {
    for (size_t pad = 0; pad < 32; ++pad) {
      for (size_t tail : {0, 1, 15, 16, 17}) {
        const std::string contents = std::string(pad, 'a') + piece.text + std::string(tail, 'b');
        SCOPED_TRACE(::testing::Message()
                     << "piece " << ::testing::PrintToString(piece.text) << ", pad " << pad << ", tail " << tail);
        EXPECT_EQ(ExpectAgreesAtEveryCut("[\"" + contents + "\"]"), piece.valid);
        EXPECT_EQ(ExpectFastPathAgrees("{\"" + contents + "\": \"" + contents + "\"}"), piece.valid);
        EXPECT_EQ(ExpectFastPathAgrees("\"" + contents + "\""), piece.valid);  // ends with the text
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST(Utf8BlockEdges, WhiteSpaceRunsOfEveryLength) {
  const std::string kSpace = " \n\r\t  \n  ";
  for (size_t length = 0; length <= 48; ++length) {
    std::string run;
    for (size_t i = 0; i < length; ++i) run += kSpace[i % kSpace.size()];
    SCOPED_TRACE("run of " + std::to_string(length));
    EXPECT_TRUE(ExpectAgreesAtEveryCut(run + "[1," + run + "2" + run + "]" + run));
    EXPECT_TRUE(ExpectAgreesAtEveryCut("{" + run + "\"a\"" + run + ":" + run + "{}" + run + "}"));
    // A byte that is not white space anywhere in the run.
    for (size_t at = 0; at < length; ++at) {
      for (const char* other : {"\x01", "\x0B", "\x0C", "\x80", "x", "\xA0"}) {
        std::string broken = run;
        broken.replace(at, 1, other);
        EXPECT_FALSE(ExpectFastPathAgrees("[1," + broken + "2]"));
      }
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(Utf8BlockEdges, DigitRunsOfEveryLengthAndWhatEndsThem) {
  const std::string kDigits = "98765432101234567890";
  for (size_t whole = 1; whole <= 20; ++whole) {
    for (int fraction = -1; fraction <= 20; ++fraction) {
      std::string number = kDigits.substr(0, whole);
      if (fraction >= 0) number += "." + kDigits.substr(20 - fraction, fraction);
      SCOPED_TRACE(number);
      const bool valid = fraction != 0;
      for (const char* exponent : {"", "e5", "E-12", "e+308", "e"}) {
        const std::string literal = number + exponent;
        const bool ok = valid && std::string(exponent) != "e";
        EXPECT_EQ(ExpectAgreesAtEveryCut("-" + literal), ok);  // ends with the text
        EXPECT_EQ(ExpectFastPathAgrees("[" + literal + "]"), ok);
        EXPECT_EQ(ExpectFastPathAgrees("[" + literal + ",0]        "), ok);
      }
      // Whatever byte comes after the digits, and digits again after it.
      for (const char* after : {",", "]", " ", "/", ":", "a", "\x80", "\xFF", "\x7F", "\x01", ".", "e", "-", "+"}) {
        const std::string text = "[" + number + after + "0123456789]   ";
        ExpectFastPathAgrees(text);
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_TRUE(ExpectFastPathAgrees("[0, -0, 0.0, -0.0e0, 0e-5]"));
  EXPECT_FALSE(ExpectFastPathAgrees("[01]"));
  EXPECT_FALSE(ExpectFastPathAgrees("[-012345678]"));
}

}  // namespace
