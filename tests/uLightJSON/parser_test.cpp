// The reader: what it accepts, what it rejects, and string contents.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "support/nested_text.h"
#include "uLightJSON.h"

namespace {

using namespace uLightJSON;

// A refusal is nullopt, which stays distinct from any written text. Accepted input comes back in
// the writer's compact form, so the expected texts are normalised: 007 returns as 7.
std::optional<std::string> ParseAndWrite(const std::string& text) {
  std::unique_ptr<TLightJSONbase> value(TLightJSON::ParseText(text));
  if (!value) return std::nullopt;
  return TLightJSON::GenerateText(value.get());
}

// The rows fix how lenient the reader is. A comma may be absent between items or trail the last
// one, but may not lead or be doubled. What follows a complete top-level value is ignored, so
// truex reads as true, yet within a list the leftover x makes the text invalid. The row with
// control bytes passes its length, 7, because a plain C string would end at the first zero byte.
TEST(LightParser, AcceptsAndRejects) {
  const std::optional<std::string> none;
  const struct {
    std::string text;
    std::optional<std::string> written;
  } cases[] = {
      {"", none},
      {"   ", none},
      {"\xEF\xBB\xBF", none},
      {"\xEF\xBB\xBF[1]", "[1]"},
      {"\xEF\xBB\xBF \t\r\n", none},
      {std::string("\0\x01\x1F [1]", 7), "[1]"},  // every byte up to 20 hex is a blank
      {"[1,2]xyz", "[1,2]"},
      {"12abc", "12"},
      {"[1 2]", "[1,2]"},
      {"[1,2,]", "[1,2]"},
      {"[ ]", "[]"},
      {"[,1]", none},
      {"[1,,2]", none},
      {"[1", none},
      {"]", none},
      {"{\"a\":1,}", "{\"a\":1}"},
      {"{\"a\":1 \"b\":2}", "{\"a\":1,\"b\":2}"},
      {"{ }", "{}"},
      {"{a:1}", none},
      {"{'a':1}", none},
      {"{\"a\"}", none},
      {"{\"a\":}", none},
      {"{\"a\" 1}", none},
      {"{\"k\":1,\"k\":2}", "{\"k\":1,\"k\":2}"},
      {" [ 1 , \"a\" , true , false , null , { } , [ ] ] ", "[1,\"a\",true,false,null,{},[]]"},
      {"+5", "5"},
      {"-0.5e+2", "-50"},
      {"007", "7"},
      {"1E3", "1000"},
      {"2.50", "2.5"},
      {"1.", none},
      {".5", none},
      {"1e", none},
      {"1e+", none},
      {"-", none},
      {"+", none},
      {"1e99999", none},  // the conversion rejects an overflow
      {"1e-99999", "0"},  // an underflow reads as zero
      {"True", none},
      {"NULL", none},
      {"nul", none},
      {"nullx", "null"},
      {"truex", "true"},
      {"falsehood", "false"},
      {"[truex]", none},
      {"\"abc", none},
      {"\"abc\\\"", none},  // the escaped quote does not close the string
      {"\"\\uZZZZ\"", none},
      {"[1,\"\\uZZZZ\"]", none},
      {"{\"\\uZZZZ\":1}", none},
      {"\"\\u\"", none},
      {"'a'", none},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseAndWrite(c.text), c.written) << "text: " << c.text;
}

// An unknown escape vanishes with its letter, so a\qb gives ab. Malformed bytes are replaced by
// sequence: E2 82 is a valid start cut short and gives one U+FFFD, while in F4 90 80 80 the 90
// cannot follow F4, so each of the four bytes gives its own. ED A0 80 is let through as the lone
// surrogate D800. Some literals are split in two because a hex escape would otherwise swallow the
// following b or 4.
TEST(LightParser, StringContents) {
  const struct {
    std::string text;
    std::u16string value;
  } cases[] = {
      {"\"\\u00e9\"", u"\u00e9"},
      {"\"\\u00E9x\"", u"\u00e9x"},
      {"\"a\\qb\"", u"ab"},
      {"\"\\'\"", u"'"},
      {"\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"", u"\"/\\\b\f\n\r\t"},
      {"\"a\nb\"", u"a\nb"},
      {"\"\xC3\xA9\"", u"\u00e9"},
      {"\"\xE4\xB8\xAD\"", u"\u4e2d"},
      {"\"\xF0\x9F\x98\x80\"", u"\U0001F600"},
      {"\"\\ud83d\\ude00\"", u"\U0001F600"},  // an escaped pair survives as the pair
      {"\"\\ud83d\"", std::u16string(1, char16_t{0xD83D})},
      {"\"\\u0000\"", std::u16string(1, u'\0')},
      {"\"\\u41\"", u"A"},  // the content ends before four bytes
      {"\"\\u00 \"", std::u16string(1, u'\0')},
      // Invalid UTF-8: one U+FFFD per malformed sequence, nothing dropped.
      {"\"a\xFF"
       "b\"",
       u"a\uFFFDb"},
      {"\"\xC3\"", u"\uFFFD"},
      {"\"\xE2\x82z\"", u"\uFFFDz"},
      {"\"\xC0\xAF\"", u"\uFFFD\uFFFD"},
      {"\"\xF4\x90\x80\x80\"", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\"\xED\xA0\x80\"", std::u16string(1, char16_t{0xD800})},
      {"\"\xE0\x80\x80\"", u"\uFFFD\uFFFD\uFFFD"},
      // Longer texts: a quote, an escape or a high byte anywhere.
      {"\"0123456789abcdefghij\"", u"0123456789abcdefghij"},
      {"\"0123456789abcdef\\nghij\"", u"0123456789abcdef\nghij"},
      {"\"0123456789abcdefghijklmnopq\xC3\xA9\"", u"0123456789abcdefghijklmnopq\u00e9"},
      {"\"0123\xC3\xA9"
       "456789abcdefghijklmnop\\\"q\"",
       u"0123\u00e9456789abcdefghijklmnop\"q"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TLightJSONbase> value(TLightJSON::ParseText(c.text));
    ASSERT_NE(value, nullptr) << c.text;
    // The type has to be settled before the static_cast below, which checks nothing at run time.
    ASSERT_EQ(value->SelfType(), jsString) << c.text;
    EXPECT_EQ(static_cast<TLightJSONstring*>(value.get())->TextValue, c.value) << c.text;
  }
}

// The text read is ["a\"b"]. A count of 1 shows that the escaped quote neither ended the string
// nor split the element.
TEST(LightParser, QuotedQuoteInsideAList) {
  std::unique_ptr<TLightJSONbase> value(TLightJSON::ParseText("[\"a\\\"b\"]"));
  ASSERT_NE(value, nullptr);
  ASSERT_EQ(value->GetCount(), 1);
  EXPECT_EQ(static_cast<TLightJSONlist*>(value.get())->getWideString(0), u"a\"b");
}

// 12345678901234567890 needs more than the 53 mantissa bits of a double, which would round it to
// 12345678901234567168. 1e-320 is subnormal as a double but a normal 80-bit value with full
// precision.
TEST(LightParser, NumbersKeepEightyBits) {
  std::unique_ptr<TLightJSONbase> value(TLightJSON::ParseText("[0.1, 12345678901234567890, -0, 1e-320]"));
  ASSERT_NE(value, nullptr);
  auto number = [&](int i) { return static_cast<TLightJSONnumber*>(value->GetChild(i))->NumberValue; };
  EXPECT_EQ(number(0), 0.1L);
  EXPECT_EQ(number(1), 12345678901234567890.0L);
  EXPECT_EQ(number(2), 0.0L);
  // -0 equals 0 under ==, so only the sign bit proves that the minus was kept.
  EXPECT_TRUE(std::signbit(number(2)));
  EXPECT_EQ(number(3), 1e-320L);
}

// Both k members stay in the object, hence the count of 3, but lookup by name gives the first:
// position 0 with value 1, not position 2 with value 2.
TEST(LightParser, ObjectsAreIndexedAndKeepTheFirstDuplicate) {
  std::unique_ptr<TLightJSONbase> value(TLightJSON::ParseText("{\"k\":1,\"x\":true,\"k\":2}"));
  ASSERT_NE(value, nullptr);
  auto* object = dynamic_cast<TLightJSONobject*>(value.get());
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->GetUseNameIndex());
  EXPECT_EQ(object->GetCount(), 3);
  EXPECT_EQ(object->GetHashTable()->IndexOf(u"k"), 0);
  EXPECT_EQ(object->GetHashTable()->IndexOf(u"x"), 1);
  EXPECT_EQ(object->OldGetField(u"k")->GetValue().ToInt32(), 1);
}

using zortest::Nested;

// Each list or object counts as one level and a scalar as none. So limit - 1 objects around {}
// just fit, and limit / 2 pairs around 1 fit while [1] adds a level too many. That last refusal
// relies on an even limit: with an odd one, the halved pairs plus [1] would come to exactly the
// limit.
TEST(LightParser, NestingDepthIsBounded) {
  const int limit = TLightJSON::kMaxNestingDepth;
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {Nested(limit, "[", "", "]"), true},
      {Nested(limit + 1, "[", "", "]"), false},
      {Nested(limit - 1, "{\"a\":", "{}", "}"), true},
      {Nested(limit, "{\"a\":", "{}", "}"), false},
      {Nested(limit / 2, "[{\"a\":", "1", "}]"), true},
      {Nested(limit / 2, "[{\"a\":", "[1]", "}]"), false},
      {std::string(1000000, '['), false},
      {Nested(300000, "{\"a\":", "1", "}"), false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TLightJSONbase> value(TLightJSON::ParseText(c.text));
    // Only the first 12 characters and the size are printed, as a text can be a million bytes or
    // more.
    EXPECT_EQ(value != nullptr, c.accepted) << c.text.substr(0, 12) << " of " << c.text.size() << " bytes";
    if (value) {
      // The accepted texts are already in compact form, so writing the tree must return them
      // unchanged, which also shows that no level was lost.
      EXPECT_EQ(TLightJSON::GenerateText(value.get()), c.text);
    }
  }
}

}  // namespace
