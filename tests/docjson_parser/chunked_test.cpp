// Resumable parsing: a text fed in pieces gives what one call gives, and a
// host that keeps the tokenizer sees the codes, offsets and positions of
// each step.
#include <gtest/gtest.h>

#include <vector>

#include "parser_test_util.h"

namespace {

using namespace docjson;
using parsertest::FeedAt;
using parsertest::Json;
using parsertest::Outcome;
using parsertest::ParsePieces;
using parsertest::ParseWhole;

// Texts whose tokens a split can cut in awkward places.
const char16_t* const kTrickyTexts[] = {
    u"{\"name\":\"va\\u00e9l\\\"ue\",\"n\":-12.5e3,\"c\":1.2345,\"i\":9007199254740993}",
    u"[true,false,null,nullable,'single \"q\"',\\x41bc]",
    u"/* lead */ {a b : [1, 2,], 'k':{}, \"\\ud83d\\ude00\": \"x\\x41\\q\"} // tail",
    u"[\"line\nbreak\ttab\", 0.5, 5., -.5, 1e-3, [[[]]], {}, \"\"]",
    u"  \t\r\n 42  ",
    u"[1, /* a **/ */ 2, // c\n 3]",
    u"{\"a\\u0000b\":1,\"a\\u0000c\":{\"d\":[\"\\u0041\"]}}",
    u"unquoted text value",
    u"[1 2]",
    u"{\"a\":1 \"b\":2}",
    u"\"\\u12z\"",
    u"{\"open\":[1,",
    // Long runs of text with tabs, line feeds and other controls at and
    // across eight-unit boundaries (runs are scanned several units at a time).
    (u"{\"a long member name\twith a tab\":\"first line of a long text\nsecond\tline, \\\"quoted\\\" and\n\n"
     u"\u0001\r\u000b more text after the controls\t\t\t\t\t\t\t\t\t and the end\"}"),
};

TEST(Chunked, EverySplitPointGivesTheWholeResult) {
  for (const char16_t* raw : kTrickyTexts) {
    const std::u16string text = raw;
    SCOPED_TRACE(platform::ToUtf8(text));
    const Outcome whole = FeedAt(text, {});
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      SCOPED_TRACE(cut);
      EXPECT_EQ(FeedAt(text, {cut}), whole);
    }
    // Two cuts, and one unit per call.
    for (size_t a = 1; a < text.size(); a += 3)
      for (size_t b = a; b <= text.size(); b += 5) EXPECT_EQ(FeedAt(text, {a, b}), whole);
    std::vector<size_t> units;
    for (size_t i = 1; i <= text.size(); ++i) units.push_back(i);
    EXPECT_EQ(FeedAt(text, units), whole);
  }
}

// A host's feed loop, step by step.
struct FeedStep {
  bool resetFirst;  // Reset the tokenizer before this chunk
  const char16_t* chunk;
  int32_t length;  // -1: up to and including the NUL
  TDocTokenizerError code;
  int32_t consumed;
  int32_t line;
  int32_t column;
  const char16_t* json;  // the call's result
};

const FeedStep kFeedSteps[] = {
    {false, u"{\"a\":", 5, teContinue, 5, 1, 5, u"none"},
    {false, u"[1, 2", 5, teContinue, 5, 1, 10, u"none"},
    {false, u"]}", 2, teSuccess, 2, 1, 12, u"{\"a\":[1,2]}"},
    {false, u"  \n ", 4, teSuccess, 4, 2, 1, u"{\"a\":[1,2]}"},
    // What follows a complete value stops the call without being consumed.
    {false, u" x", 2, teSuccess, 1, 2, 3, u"{\"a\":[1,2]}"},
    {true, u"tr", 2, teContinue, 2, 2, 5, u"none"},
    {false, u"ue", 2, teContinue, 2, 2, 7, u"none"},
    {false, u" ", 1, teSuccess, 1, 2, 8, u"true"},
    {true, u"12", 2, teContinue, 2, 2, 10, u"none"},
    {false, u"", 1, teSuccess, 0, 2, 11, u"12"},  // the terminating NUL ends the number
    {true, u"\"ab\\u00", 7, teContinue, 7, 2, 18, u"none"},
    {false, u"41\"", 3, teSuccess, 3, 2, 21, u"\"abA\""},
    {true, u"[1 2]", 5, teParseArray, 3, 2, 25, u"none"},
    {true, u"/* c", 4, teContinue, 4, 2, 29, u"none"},
    {false, u"*", 1, teContinue, 1, 2, 30, u"none"},
    {false, u"/5", 2, teContinue, 2, 2, 32, u"none"},
    {false, u"", -1, teSuccess, 0, 2, 33, u"5"},
    {true, u"[", 0, teContinue, 0, 2, 33, u"none"},
    {false, u"\"x", 2, teContinue, 2, 2, 35, u"none"},
    {false, u"", 1, teParseEof, 1, 2, 36, u"none"},
};

TEST(Chunked, FeedLoopTable) {
  TDocTokenizer tok;
  for (const FeedStep& step : kFeedSteps) {
    SCOPED_TRACE(platform::ToUtf8(step.chunk));
    if (step.resetFirst) tok.Reset();
    IDocValue value = TDocValue::ParseEx(tok, step.chunk, step.length, false, nullptr, {}, nullptr, stNull);
    EXPECT_EQ(tok.Error, step.code);
    EXPECT_EQ(tok.Consumed, step.consumed);
    EXPECT_EQ(tok.Line, step.line);
    EXPECT_EQ(tok.Column, step.column);
    EXPECT_EQ(Json(value), step.json);
  }
}

TEST(Chunked, PiecesOfALongDocumentAndTheCutsHelper) {
  std::u16string text = u"[";
  for (int i = 0; i < 500; ++i) text += u"{\"k" + platform::Widen(std::to_string(i)) + u"\":\"v\\t" + u"\"},";
  text += u"0]";
  TDocTokenizer whole;
  const std::u16string expected = Json(ParseWhole(whole, text));
  ASSERT_NE(expected, u"none");
  TDocTokenizer pieces;
  EXPECT_EQ(Json(ParsePieces(pieces, text, {1, 7, 100, 1000, 1001, 5000})), expected);
  EXPECT_EQ(pieces.Line, whole.Line);
  EXPECT_EQ(pieces.Column, whole.Column);
}

}  // namespace
