// What a UTF-8 parse reports: the tokenizer's code, the place and the
// message for bad text, and malformed UTF-8 in both modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "docjson.h"
#include "support/temp_dir.h"
#include "uLightJSON.h"

namespace {

using namespace docjson;

TEST(Utf8ParseResult, ReportsCodePlaceAndMessage) {
  struct Case {
    std::string text;
    bool strict, partial;
    TDocTokenizerError error;
    TDocUtf8Fault fault;
    int32_t line, column;
    std::string message;
  };
  const Case cases[] = {
      {"{\"a\" 1}", false, true, teParseObjectKeySep, ufNone, 1, 6,
       "':' expected after a member name at line 1, column 6"},
      {"[1 2]", false, true, teParseArray, ufNone, 1, 4,
       "',' or ']' expected after an array element at line 1, column 4"},
      {"{\n  \"a\": 1,\n  \"b\" 2\n}", false, true, teParseObjectKeySep, ufNone, 3, 7,
       "':' expected after a member name at line 3, column 7"},
      {"{\"a\":1 \"b\":2}", false, true, teParseObjectValueSep, ufNone, 1, 8,
       "',' or '}' expected after a member value at line 1, column 8"},
      // A tab counts 4 columns; a character outside ASCII one unit, an astral one two.
      {"\t[1 2]", false, true, teParseArray, ufNone, 1, 8,
       "',' or ']' expected after an array element at line 1, column 8"},
      {"[\"日本\" 1]", false, true, teParseArray, ufNone, 1, 7,
       "',' or ']' expected after an array element at line 1, column 7"},
      {"[\"😀\" 1]", false, true, teParseArray, ufNone, 1, 7,
       "',' or ']' expected after an array element at line 1, column 7"},
      {"\"abc", false, true, teParseEof, ufNone, 1, 5,
       "the text ended inside a value, string or comment at line 1, column 5"},
      {"[1, /* open", false, true, teParseEof, ufNone, 1, 12,
       "the text ended inside a value, string or comment at line 1, column 12"},
      {"/ x", false, true, teParseComment, ufNone, 1, 2, "'*' or '/' expected after '/' at line 1, column 2"},
      {"abc", true, true, teParseString, ufNone, 1, 4,
       "bad escape digit, or unquoted text in strict mode at line 1, column 4"},
      {"{a:1}", true, true, teParseObjectKeyName, ufNone, 1, 2, "a member name cannot start here at line 1, column 2"},
      {"\"\\u12x\"", false, true, teParseString, ufNone, 1, 6,
       "bad escape digit, or unquoted text in strict mode at line 1, column 6"},
      {std::string(32, '[') + "1" + std::string(32, ']'), false, true, teDepth, ufNone, 1, 33,
       "values are nested too deeply at line 1, column 33"},
      {"{} x", false, false, teSuccess, ufTrailingData, 1, 4, "data after the value at line 1, column 4"},
      {"[1]\n\n  ]", true, false, teSuccess, ufTrailingData, 3, 3, "data after the value at line 3, column 3"},
      {std::string("{}\0[]", 5), false, false, teSuccess, ufTrailingData, 1, 3,
       "data after the value at line 1, column 3"},
      {"[\"ok\",\n \"\xC3\"]", true, false, teSuccess, ufInvalidUtf8, 2, 3, "invalid UTF-8 at line 2, column 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TDocParseResult result = ParseUtf8(c.text, c.strict, c.partial);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.Value);
    EXPECT_EQ(result.Error, c.error);
    EXPECT_EQ(result.Fault, c.fault);
    EXPECT_EQ(result.Line, c.line);
    EXPECT_EQ(result.Column, c.column);
    EXPECT_EQ(result.Message, c.message);
  }
}

TEST(Utf8ParseResult, SuccessCarriesTheValueAndNoMessage) {
  const TDocParseResult whole = ParseUtf8("{\"a\": [1, 2.5]} // done", true, false);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole.Error, teSuccess);
  EXPECT_EQ(whole.Fault, ufNone);
  EXPECT_EQ(whole.Message, "");
  EXPECT_EQ(whole.Value->GetD(u"a[1]"), 2.5);
  // Partial on (the default, as for ParseString): what follows the value is left alone.
  EXPECT_EQ(ParseUtf8("{} x").Value->AsJSon(), u"{}");
  // The widened grammar, and a bare number completed by the end of the text.
  EXPECT_EQ(ParseUtf8("{a: 'b'}").Value->GetS(u"a"), u"b");
  EXPECT_EQ(ParseUtf8("42", true, false).Value->AsInteger(), 42);
  EXPECT_EQ(DVUtf8("").Get()->GetDataType(), stString);  // as DV of the empty text
}

// Malformed sequences: strict mode refuses the text at the first one; the
// lenient mode puts one U+FFFD for each maximal malformed part.
TEST(Utf8Malformed, StrictFailsLenientReplaces) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string lenient;  // the string value without strict
    std::u16string light;    // what the light model's reader makes of it
  };
  const Case cases[] = {
      {"truncated", "\xC3", u"\uFFFD", u"\uFFFD"},
      {"truncated three-byte", "\xE6\x97", u"\uFFFD", u"\uFFFD"},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD", u"\uFFFD\uFFFD"},
      {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD"},
      {"lone continuation", "\x80", u"\uFFFD", u"\uFFFD"},
      // The light model's reader keeps encoded surrogates as units (its rule for \u escapes).
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", u"\xD800"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead", "\xFF", u"\uFFFD", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = "[\"a" + c.bytes + "b\"]";
    const TDocParseResult strict = ParseUtf8(text, true);
    EXPECT_FALSE(strict);
    EXPECT_EQ(strict.Fault, ufInvalidUtf8);
    EXPECT_EQ(strict.Line, 1);
    EXPECT_EQ(strict.Column, 4);  // the first malformed byte, after [ " a
    EXPECT_EQ(strict.Message, "invalid UTF-8 at line 1, column 4");

    const TDocParseResult lenient = ParseUtf8(text);
    ASSERT_TRUE(lenient) << lenient.Message;
    EXPECT_EQ(lenient.Value->AsArray()->GetS(0), u"a" + c.lenient + u"b");

    std::unique_ptr<uLightJSON::TLightJSONbase> tree(uLightJSON::ParseUtf8Text(text));
    auto* list = dynamic_cast<uLightJSON::TLightJSONlist*>(tree.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getWideString(0), u"a" + c.light + u"b");
  }
}

TEST(Utf8Malformed, AReplacementCharacterInTheTextIsNoFault) {
  const TDocParseResult result = ParseUtf8("[\"\xEF\xBF\xBD\"]", true, false);
  ASSERT_TRUE(result) << result.Message;
  EXPECT_EQ(result.Value->AsArray()->GetS(0), u"\uFFFD");
}

// The UTF-8 rule chosen apart from the grammar: the widened grammar over text
// that must be well-formed, and strict grammar that replaces.
TEST(Utf8Malformed, TheCheckIsChosenApartFromTheGrammar) {
  const TDocParseResult widened = ParseUtf8("{name: 'Jos\xC3\xA9'}", false, false, ucRefuse);
  ASSERT_TRUE(widened) << widened.Message;
  EXPECT_EQ(widened.Value->GetS(u"name"), u"Jos\u00e9");

  const TDocParseResult refused = ParseUtf8("{name: 'Jos\xC3'}", false, false, ucRefuse);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.Fault, ufInvalidUtf8);
  EXPECT_EQ(refused.Column, 12);  // the malformed byte is the twelfth character

  const TDocParseResult replaced = ParseUtf8("[\"Jos\xC3\"]", true, false, ucReplace);
  ASSERT_TRUE(replaced) << replaced.Message;
  EXPECT_EQ(replaced.Value->AsArray()->GetS(0), u"Jos\uFFFD");
  EXPECT_FALSE(ParseUtf8("{name: 1}", true, false, ucReplace));  // the grammar stays strict
}

TEST(Utf8Files, UnreadableFilesRaise) {
  zortest::TempDir dir;
  EXPECT_THROW(ParseUtf8File(dir.File("missing.json")), platform::EFOpenError);
  EXPECT_THROW(ParseUtf8File(dir.path().string()), platform::EFOpenError);
  EXPECT_THROW(SaveToUtf8File(DVUtf8("[]"), dir.File("no/such/folder.json")), platform::EFCreateError);
}

}  // namespace
