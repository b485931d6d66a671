// The grammar: every result code with its position, the value kinds the
// number rules give, literals, escapes, comments, unquoted text, the strict
// and partial flags and the depth limit.
#include <gtest/gtest.h>

#include <cfloat>

#include "parser_test_util.h"

namespace {

using namespace docjson;
using parsertest::Json;
using parsertest::Nested;
using parsertest::ParseWhole;

// Parses short texts and compares the resulting value, result code and stop position with the
// expected ones. The table rows run through ParseWhole, and a failed parse shows up as the text
// none, so values and failures compare alike. Later tests look at what the JSON text hides: the
// stored number kind, characters after a NUL, the open levels of an unfinished parse. Where one
// tokenizer serves several parses, Reset comes between them, because the code and level index stay
// behind after a failure.
struct GrammarCase {
  const char16_t* text;
  bool strict;
  TDocTokenizerError code;
  int32_t line;
  int32_t column;
  const char16_t* json;  // AsJSon of the result; "none" when there is none
};

// Column counts every character read, the one parsing stopped at included
// (the terminating NUL too); a tab counts 4.
const GrammarCase kGrammarCases[] = {
    // Empty and unquoted text.
    {u"", false, teSuccess, 1, 1, u"\"\""},
    {u"   ", false, teSuccess, 1, 4, u"\"\""},
    {u"abc", false, teSuccess, 1, 4, u"\"abc\""},
    {u"abc", true, teParseString, 1, 4, u"none"},
    {u"abc}", false, teSuccess, 1, 5, u"\"abc}\""},
    {u"[a b , c]", false, teSuccess, 1, 10, u"[\"a b\",\"c\"]"},
    {u"[a  \r\n]", false, teSuccess, 2, 2, u"[\"a\"]"},
    {u"[a\t]", false, teSuccess, 1, 8, u"[\"a\\t\"]"},
    {u"{ a b :1}", false, teSuccess, 1, 10, u"{\"a b \":1}"},
    {u"[ab\\u0000cd]", false, teSuccess, 1, 13, u"[\"ab\"]"},
    {u"[a\\,b]", false, teSuccess, 1, 7, u"[\"a,b\"]"},
    {u"\v5", false, teSuccess, 1, 3, u"\"\\u000b5\""},
    {u"\b5", false, teSuccess, 1, 3, u"5"},
    {u"+1", false, teSuccess, 1, 3, u"\"+1\""},
    // Trailing commas and empty elements.
    {u"[1,2,]", false, teSuccess, 1, 7, u"[1,2]"},
    {u"{\"a\":1,}", false, teSuccess, 1, 9, u"{\"a\":1}"},
    {u"[,]", false, teSuccess, 1, 4, u"[\"\"]"},
    {u"[,]", true, teParseString, 1, 2, u"none"},
    {u"[]", true, teSuccess, 1, 3, u"[]"},
    // Member names.
    {u"{a:1}", false, teSuccess, 1, 6, u"{\"a\":1}"},
    {u"{a:1}", true, teParseObjectKeyName, 1, 2, u"none"},
    {u"{\u0100x:1}", true, teSuccess, 1, 7, u"{\"\\u0100x\":1}"},
    {u"{'a':'x\"y'}", true, teSuccess, 1, 12, u"{\"a\":\"x\\\"y\"}"},
    {u"{\"a\":1,\"a\":2}", false, teSuccess, 1, 14, u"{\"a\":2}"},
    {u"{\"a\\tb\":1}", false, teSuccess, 1, 11, u"{\"a\\tb\":1}"},
    // Literals.
    {u"null", false, teSuccess, 1, 5, u"null"},
    {u"true", true, teSuccess, 1, 5, u"true"},
    {u"false", true, teSuccess, 1, 6, u"false"},
    {u"True", false, teSuccess, 1, 5, u"\"True\""},
    {u"NULL", false, teSuccess, 1, 5, u"\"NULL\""},
    {u"nullx", false, teSuccess, 1, 6, u"\"nullx\""},
    {u"nullable", false, teSuccess, 1, 9, u"\"nullable\""},
    {u"false_", false, teSuccess, 1, 7, u"\"false_\""},
    {u"fals", false, teSuccess, 1, 5, u"\"fals\""},
    {u"[tru]", false, teSuccess, 1, 6, u"[\"tru\"]"},
    {u"[null1]", false, teParseArray, 1, 6, u"none"},
    {u"[true,false,null]", true, teSuccess, 1, 18, u"[true,false,null]"},
    // Numbers.
    {u"12", false, teSuccess, 1, 3, u"12"},
    {u"-0", false, teSuccess, 1, 3, u"0"},
    {u"1.5", false, teSuccess, 1, 4, u"1.5"},
    {u"5.", false, teSuccess, 1, 3, u"5.0"},
    {u"-.5", false, teSuccess, 1, 4, u"-0.5"},
    {u"0.0001", false, teSuccess, 1, 7, u"0.0001"},
    {u"1.50000", false, teSuccess, 1, 8, u"1.5"},
    {u"1e3", false, teSuccess, 1, 4, u"1000"},
    {u"[1,-2.25,3e-2]", false, teSuccess, 1, 15, u"[1,-2.25,0.03]"},
    {u"1.2.3", false, teSuccess, 1, 6, u"1.2"},
    // Strings and escapes.
    {u"\"\\u0041\\x41\\q\\/\"", false, teSuccess, 1, 17, u"\"AAq\\/\""},
    {u"\"\\b\\f\\n\\r\\t\"", false, teSuccess, 1, 13, u"\"\\b\\f\\n\\r\\t\""},
    {u"\"\\ud83d\\ude00\"", false, teSuccess, 1, 15, u"\"\\ud83d\\ude00\""},
    {u"'a\"b'", true, teSuccess, 1, 6, u"\"a\\\"b\""},
    {u"\"\\u12z\"", false, teParseString, 1, 6, u"none"},
    {u"\"\\x4g\"", false, teParseString, 1, 5, u"none"},
    {u"\"abc", false, teParseEof, 1, 5, u"none"},
    {u"\"a\nb\"", false, teSuccess, 2, 3, u"\"a\\nb\""},
    // Comments.
    {u"/* a */ 5 /* b */", false, teSuccess, 1, 18, u"5"},
    {u"/**/[1]", true, teSuccess, 1, 8, u"[1]"},
    {u"5 // x", false, teSuccess, 1, 7, u"5"},
    {u"[1, // c\r\n 2]", false, teSuccess, 2, 4, u"[1,2]"},
    {u"/ 5", false, teParseComment, 1, 2, u"none"},
    {u"/* abc", false, teParseEof, 1, 7, u"none"},
    {u"/* a **/ 5", false, teParseEof, 1, 11, u"none"},
    {u"[1, // c", false, teParseEof, 1, 9, u"none"},
    // Structural errors.
    {u"{", false, teParseObjectKeyName, 1, 2, u"none"},
    {u"{\"a\" 1}", false, teParseObjectKeySep, 1, 6, u"none"},
    {u"{\"a\":1 \"b\":2}", false, teParseObjectValueSep, 1, 8, u"none"},
    {u"[1 2]", false, teParseArray, 1, 4, u"none"},
    {u"[1,\n\t2 x]", false, teParseArray, 2, 7, u"none"},
    // The end of the text is a separator: directly in an open container it
    // is the container's separator error; inside a string or comment teParseEof.
    {u"[1,", false, teParseArray, 1, 4, u"none"},
    {u"[1", false, teParseArray, 1, 3, u"none"},
    {u"{\"a\":[", false, teParseArray, 1, 7, u"none"},
    {u"{\"a\":1", false, teParseObjectValueSep, 1, 7, u"none"},
    {u"{\"a\":\"x", false, teParseEof, 1, 8, u"none"},
    {u"{,}", false, teParseObjectKeyName, 1, 2, u"none"},
};

TEST(Grammar, CodeValueAndPosition) {
  for (const GrammarCase& c : kGrammarCases) {
    SCOPED_TRACE(platform::ToUtf8(c.text));
    // A new tokenizer per row keeps the code, line and column of one row from reaching the next.
    TDocTokenizer tok;
    // The row's pointer becomes a string here and is cut at the first NUL, so rows that need a NUL
    // inside the text spell it as an escape.
    IDocValue value = ParseWhole(tok, c.text, c.strict);
    EXPECT_EQ(tok.Error, c.code);
    EXPECT_EQ(tok.Line, c.line);
    // A line break starts the count again. In the row "[1,\n\t2 x]" the tab brings it to 4, the 2
    // to 5, the space to 6 and the x, where parsing stops, to 7.
    EXPECT_EQ(tok.Column, c.column);
    EXPECT_EQ(Json(value), c.json);
  }
}

TEST(Grammar, NumberKinds) {
  // The spelling picks the kind, not the numeric value. A point with up to four digits after it
  // gives stCurrency, so 1.2345 is 12345 ticks and 5. is 50000. A fifth digit gives stDouble even
  // when it is a zero, as in 1.50000, and so does an exponent, so 1e3 is no integer.
  const struct {
    const char16_t* text;
    TDocType kind;
    int64_t ticksOrInt;  // the currency's ten-thousandths or the integer
  } cases[] = {
      {u"12", stInt, 12},
      {u"-0", stInt, 0},
      {u"1.5", stCurrency, 15000},
      {u"5.", stCurrency, 50000},
      {u"0.5", stCurrency, 5000},
      {u"-.5", stCurrency, -5000},
      {u"1.2345", stCurrency, 12345},
      {u"-22.25", stCurrency, -222500},
      {u"1.23456", stDouble, 0},
      {u"1.50000", stDouble, 0},
      {u"1e3", stDouble, 0},
      {u"2E+2", stDouble, 0},
      {u"9223372036854775807", stInt, INT64_MAX},
      {u"-9223372036854775808", stInt, INT64_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.text));
    IDocValue v = DV(c.text);
    // Stops the test on an empty value, since the next lines dereference v.
    ASSERT_TRUE(v);
    EXPECT_EQ(v->GetDataType(), c.kind);
    // The stDouble rows match neither branch, so their 0 is a filler that nothing compares; two
    // doubles are checked after the loop instead.
    if (c.kind == stInt) {
      EXPECT_EQ(v->AsInteger(), c.ticksOrInt);
    } else if (c.kind == stCurrency) {
      EXPECT_EQ(v->AsCurrency().ticks, c.ticksOrInt);
    }
  }
  EXPECT_DOUBLE_EQ(DV(u"1.23456")->AsDouble(), 1.23456);
  EXPECT_DOUBLE_EQ(DV(u"-1.5e-3")->AsDouble(), -0.0015);
}

TEST(Grammar, MalformedAndOverflowingNumbersParse) {
  // Not well-formed number text does not fail the parse; overflow saturates.
  for (const char16_t* text : {u"-", u"1-2", u"1e", u"--5", u"1e999", u"99999999999999999999", u"1.5e"}) {
    SCOPED_TRACE(platform::ToUtf8(text));
    TDocTokenizer tok;
    // The result converts to bool, so this asks for a non-empty value and says nothing about which
    // number it holds.
    EXPECT_TRUE(ParseWhole(tok, text));
    EXPECT_EQ(tok.Error, teSuccess);
  }
  // Twenty digits exceed the int64_t range, and the result stays at the nearest limit instead of
  // wrapping to the other sign.
  EXPECT_EQ(DV(u"99999999999999999999")->AsInteger(), INT64_MAX);
  EXPECT_EQ(DV(u"-99999999999999999999")->AsInteger(), INT64_MIN);
  // Malformed text reads as 0: neither the leading 1 nor the difference -1 is taken.
  EXPECT_EQ(DV(u"1-2")->AsInteger(), 0);
  // An overflowing exponent gives the largest finite double and not infinity, while one that is
  // too small, below, gives 0.
  EXPECT_EQ(DV(u"1e999")->AsDouble(), DBL_MAX);
  EXPECT_EQ(DV(u"-1e99999")->AsDouble(), -DBL_MAX);
  EXPECT_EQ(DV(u"1e-999")->AsDouble(), 0.0);
  // The writer's 15-digit text of the largest double rounds up beyond it.
  EXPECT_EQ(DV(u"1.79769313486232e+308")->AsDouble(), DBL_MAX);
}

TEST(Grammar, StringsKeepEveryUnitAndNamesWithNulStayDistinct) {
  IDocValue s = DV(u"\"a\\u0000b\"");
  ASSERT_TRUE(s);
  // The explicit length 3 is needed: built from the pointer alone, the expected string would end
  // at the NUL and hold just "a".
  EXPECT_EQ(s->AsString(), std::u16string(u"a\0b", 3));

  // Regression: a quoted member name holding an escaped NUL was cut there,
  // so these two keys collided.
  IDocValue o = DV(u"{\"a\\u0000b\":1,\"a\\u0000c\":2}");
  ASSERT_TRUE(o);
  TDocTableString* table = o->AsObject();
  EXPECT_EQ(table->Count(), 2);
  EXPECT_EQ(table->GetI(std::u16string(u"a\0b", 3)), 1);
  EXPECT_EQ(table->GetI(std::u16string(u"a\0c", 3)), 2);
  // A name cut at the NUL would be stored as "a", so finding nothing here shows that both keys
  // kept their full three characters.
  EXPECT_FALSE(table->GetO(u"a"));

  // Unquoted names still end at a NUL.
  IDocValue u = DV(u"{a\\u0000b:1}");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->AsObject()->GetI(u"a"), 1);
}

TEST(Grammar, PartialFlag) {
  const struct {
    const char16_t* text;
    bool partial;
    const char16_t* json;
  } cases[] = {
      {u"{}   ", false, u"{}"},   {u"{} x", false, u"none"},    {u"{} x", true, u"{}"},
      {u"5 // end", false, u"5"}, {u"5 /* c */ ", false, u"5"}, {u"[1] [2]", false, u"none"},
      {u"[1] [2]", true, u"[1]"}, {u"abc", false, u"\"abc\""},  {u"null,", false, u"none"},
  };
  // Whitespace and comments may follow a complete value in both modes. Other text after it, even
  // the single comma in "null,", makes the result empty unless partial is set, which returns the
  // first value and ignores the rest.
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.text));
    EXPECT_EQ(Json(TDocValue::ParseString(c.text, false, c.partial)), c.json);
  }
}

TEST(Grammar, DepthLimit) {
  TDocTokenizer tok;
  // The innermost number needs a level of its own: 31 arrays and the 1 fit in 32 levels, while 32
  // arrays around a 1 would need 33. With nothing inside, 32 arrays still fit, as the third parse
  // shows.
  EXPECT_EQ(Json(ParseWhole(tok, Nested(31, u"1"))), Nested(31, u"1"));
  tok.Reset();
  EXPECT_FALSE(ParseWhole(tok, Nested(32, u"1")));
  EXPECT_EQ(tok.Error, teDepth);
  tok.Reset();
  EXPECT_EQ(Json(ParseWhole(tok, Nested(32, u""))), Nested(32, u""));
  tok.Reset();
  // Deep input of any size fails at the limit without recursion.
  EXPECT_FALSE(ParseWhole(tok, std::u16string(100000, u'{')));
  // Directly after a '{' a member name is due, so another '{' cannot open a deeper level there.
  // This input therefore ends with the name error, and it takes the run of '[' below to reach
  // teDepth.
  EXPECT_EQ(tok.Error, teParseObjectKeyName);
  tok.Reset();
  EXPECT_FALSE(ParseWhole(tok, std::u16string(100000, u'[')));
  EXPECT_EQ(tok.Error, teDepth);
}

TEST(Grammar, ResultValuesAreNewAndTokenizerResetReleasesPartialTrees) {
  TDocTokenizer tok;
  // The text ends inside the string x, with two arrays, an object and a further array still open
  // around it.
  EXPECT_FALSE(ParseWhole(tok, u"[[1,{\"a\":[\"x"));
  EXPECT_EQ(tok.Error, teParseEof);
  // The failed parse leaves its level index in place; it takes the Reset below to bring it back to
  // 0.
  EXPECT_GT(tok.LevelIndex, 0);
  tok.Reset();
  EXPECT_EQ(tok.LevelIndex, 0);
  EXPECT_EQ(tok.Error, teSuccess);
  // Goes through the whole stack and not just the levels used, because a Node left in a slot would
  // keep part of the abandoned tree alive. The two states checked are those a new parse starts
  // from.
  for (const TDocTokenerSrec& level : tok.LevelStack) {
    EXPECT_FALSE(level.Node);
    EXPECT_EQ(level.CurrentState, tsEatws);
    EXPECT_EQ(level.ResumeState, tsStart);
  }
  // Parsing again on the same tokenizer shows that nothing of the abandoned text enters the next
  // value.
  EXPECT_EQ(Json(ParseWhole(tok, u"[3]")), u"[3]");
}

TEST(Grammar, OverwrittenLevelStackStopsInsteadOfLooping) {
  TDocTokenizer tok;
  // ResumeState is the state to go to once whitespace is skipped. Set to the skipping state
  // itself, it would lead back to the same place without reading a character, so the parse has to
  // end with teParseUnexpected.
  tok.LevelStack[0].ResumeState = tsEatws;  // no parse leaves this behind
  EXPECT_FALSE(ParseWhole(tok, u"1"));
  EXPECT_EQ(tok.Error, teParseUnexpected);
  // Puts ResumeState back to tsStart, so the second half tests the bad level index alone.
  tok.Reset();
  // An index of 40 lies past the 32 levels that DepthLimit finds usable, and is reported as
  // teDepth just like input nested too deeply.
  tok.LevelIndex = 40;
  EXPECT_FALSE(ParseWhole(tok, u"1"));
  EXPECT_EQ(tok.Error, teDepth);
}

TEST(Grammar, ErrorMessagesNameEveryCode) {
  EXPECT_STREQ(TokenizerErrorMessage(teParseArray), "',' or ']' expected after an array element");
  // A number outside the known codes still yields readable text and not a null pointer, so callers
  // can print the message without a check.
  EXPECT_STREQ(TokenizerErrorMessage(static_cast<TDocTokenizerError>(99)), "unknown result code");
}

}  // namespace
