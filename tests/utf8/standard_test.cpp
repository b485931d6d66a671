// The RFC 8259 door of both models: UTF-8 read straight into the tree
// through the event reader. JSONTestSuite's cases, deep nesting, the trees of
// the sample documents against the widened path's, numbers, and the code,
// place and message of a failure.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docjson.h"
#include "platform/strings.h"
#include "support/doc_trees.h"
#include "support/files.h"
#include "uLightJSON.h"

namespace {

using namespace docjson;

// Feeds the same UTF-8 texts to the standard parser of the document model and of the light model
// and checks what comes back. Two helpers wrap the option-taking parse calls and set nothing but
// the depth limit, so grammar, UTF-8 check and partial reading stay at their defaults. The
// document model's result carries a fault, an error code, a place and a message, while the light
// model answers a refusal with a null tree, so the detailed failure checks use the document model.
// The last test sets the other options itself.
const std::string kData = std::string(ZOR_SOURCE_DIR) + "/tests/data";

// A maxDepth of 0 means no limit, which the nesting test relies on.
TDocParseResult Standard(std::string_view text, uint64_t maxDepth = 10000) {
  TDocUtf8Options options;
  options.MaxDepth = maxDepth;
  return ParseUtf8(text, options);
}

// The parser hands over a raw pointer; wrapping it at once frees the tree even where a test just
// compares the result with null.
std::unique_ptr<uLightJSON::TLightJSONbase> LightStandard(std::string_view text, uint64_t maxDepth = 10000) {
  uLightJSON::TLightUtf8Options options;
  options.MaxDepth = maxDepth;
  return std::unique_ptr<uLightJSON::TLightJSONbase>(uLightJSON::ParseUtf8Text(text, options));
}

TEST(Utf8Standard, JsonTestSuiteYFilesAcceptedAndNFilesRefusedByBothModels) {
  int yes = 0, no = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kData + "/jsontestsuite/test_parsing")) {
    const std::string name = entry.path().filename().string();
    // The suite's names begin with y for must accept, n for must refuse and i for either. The last
    // kind is skipped, as no outcome would be wrong.
    if (name[0] != 'y' && name[0] != 'n') continue;
    const std::string text = zortest::ReadFile(entry.path().string());
    const TDocParseResult doc = Standard(text);
    const bool light = LightStandard(text) != nullptr;
    if (name[0] == 'y') {
      ++yes;
      EXPECT_TRUE(doc) << name << ": " << doc.Message;
      EXPECT_TRUE(light) << name;
    } else {
      ++no;
      EXPECT_FALSE(doc) << name;
      EXPECT_FALSE(doc.Message.empty()) << name;
      EXPECT_FALSE(light) << name;
    }
  }
  // Exact counts keep the test from passing on an empty or partial folder. They have to change
  // together with the suite's files.
  EXPECT_EQ(yes, 95);
  EXPECT_EQ(no, 188);
}

TEST(Utf8Standard, DepthLimitIsTheCallersNotThe32Levels) {
  // A depth of 2 gives [[1]]: the number inside adds no level.
  const auto nested = [](size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
  // The default: 10,000 containers.
  EXPECT_TRUE(Standard(nested(10000)));
  const TDocParseResult deeper = Standard(nested(10001));
  EXPECT_FALSE(deeper);
  EXPECT_EQ(deeper.Error, teDepth);
  // Offsets count bytes from 0, so the 10,001st bracket, the first one over the limit, sits at
  // offset 10000.
  EXPECT_EQ(deeper.Offset, 10000);
  EXPECT_NE(LightStandard(nested(10000)), nullptr);
  EXPECT_EQ(LightStandard(nested(10001)), nullptr);
  // A limit of the caller's, and none at all.
  EXPECT_TRUE(Standard(nested(40), 40));
  EXPECT_EQ(Standard(nested(41), 40).Error, teDepth);
  EXPECT_EQ(LightStandard(nested(41), 40), nullptr);
  // With no limit, 300,000 levels must be parsed and also freed within this test, so recursion per
  // level in either step could exhaust the stack.
  const TDocParseResult unbounded = Standard(nested(300000), 0);
  ASSERT_TRUE(unbounded) << unbounded.Message;
  EXPECT_EQ(unbounded.Value->GetDataType(), stArray);
  EXPECT_NE(LightStandard(nested(300000), 0), nullptr);
  // Deep objects too, each member holding the next.
  std::string objects;
  for (int i = 0; i < 20000; ++i) objects += "{\"k\":";
  objects += "null" + std::string(20000, '}');
  EXPECT_TRUE(Standard(objects, 0));
  EXPECT_NE(LightStandard(objects, 0), nullptr);
}

TEST(Utf8Standard, SampleDocumentsGiveTheWidenedPathsTrees) {
  for (const char* file : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    SCOPED_TRACE(file);
    const std::string text = zortest::ReadFile(kData + "/" + file);
    const TDocParseResult standard = Standard(text);
    ASSERT_TRUE(standard) << standard.Message;
    // The overload with two flags, strict and partial, takes the widened path when both are false.
    const TDocParseResult widened = ParseUtf8(text, false, false);
    ASSERT_TRUE(widened);
    zortest::ExpectSameTree(standard.Value, widened.Value, "$");
    std::unique_ptr<uLightJSON::TLightJSONbase> light(uLightJSON::ParseUtf8Text(text));
    const std::unique_ptr<uLightJSON::TLightJSONbase> lightStandard = LightStandard(text);
    ASSERT_NE(lightStandard, nullptr);
    // The light trees are compared through their written text, so a difference the writer does not
    // show would go unnoticed here.
    EXPECT_EQ(uLightJSON::GenerateUtf8Text(lightStandard.get()), uLightJSON::GenerateUtf8Text(light.get()));
  }
}

TEST(Utf8Standard, NumbersTakeTheModelsKinds) {
  const TDocParseResult parsed =
      Standard("[12, -0, 1.5, 0.0001, 1.50000, 1e3, 18446744073709551615, 1000000000000000.5, 1e400, -1e400]");
  ASSERT_TRUE(parsed) << parsed.Message;
  TDocArray& items = *parsed.Value->AsArray();
  // One kind per item above, in order. Up to four fraction digits give a currency, so 1.5 is one,
  // but 1.50000 with five digits is a double, and so is 1e3 with its exponent.
  // 18446744073709551615 is past the signed 64-bit range, and 1000000000000000.5 is past the
  // largest currency, about 922337203685477.58.
  const TDocType kinds[] = {stInt,    stInt,    stCurrency, stCurrency, stDouble,
                            stDouble, stDouble, stDouble,   stDouble,   stDouble};
  for (int32_t i = 0; i < items.Length(); ++i) EXPECT_EQ(items.GetO(i)->GetDataType(), kinds[i]) << i;
  // A tick is one ten-thousandth: 1.5 gives 15000 and 0.0001 gives 1.
  EXPECT_EQ(items.GetO(2)->AsCurrency().ticks, 15000);
  EXPECT_EQ(items.GetO(3)->AsCurrency().ticks, 1);
  EXPECT_EQ(items.GetO(6)->AsDouble(), 18446744073709551615.0);
  EXPECT_EQ(items.GetO(7)->AsDouble(), 1000000000000000.5);
  EXPECT_EQ(items.GetO(8)->AsDouble(), DBL_MAX);  // saturated, as the parser reads it
  EXPECT_EQ(items.GetO(9)->AsDouble(), -DBL_MAX);
}

TEST(Utf8Standard, StringsAndNamesAreDecodedWhole) {
  const TDocParseResult parsed = Standard(
      "{\"caf\xC3\xA9\": \"\\u65e5\xE6\x9C\xAC \\ud83d\\ude00 \xF0\x9F\x98\x80\", \"a\\u0000b\": \"x\\ty\", \"d\": 1, "
      "\"d\": 2}");
  ASSERT_TRUE(parsed) << parsed.Message;
  TDocTableString& object = *parsed.Value->AsObject();
  EXPECT_EQ(object.GetS(u"café"), u"日本 \U0001F600 \U0001F600");
  // The length is given because a plain literal would end at the NUL and look up the name a
  // instead.
  EXPECT_EQ(object.GetS(std::u16string(u"a\0b", 3)), u"x\ty");
  // A name given twice is one member with its last value.
  EXPECT_EQ(object.Count(), 3);
  EXPECT_EQ(object.GetI(u"d"), 2);
}

TEST(Utf8Standard, FailuresSayWhatWhereAndWhy) {
  // A broken grammar rule or limit sets error and leaves fault at ufNone; bad UTF-8 and trailing
  // data set fault and leave error at teSuccess. Lines and columns count from 1, offsets count
  // bytes from 0.
  struct Case {
    std::string text;
    TDocUtf8Fault fault;
    TDocTokenizerError error;
    int32_t line, column;
    int64_t offset;
    std::string message;
  };
  // In the first é case the bad byte FF has nine bytes before it, hence offset 9. Those bytes are
  // eight characters, since é takes two, hence column 9 and not 10.
  const Case cases[] = {
      {"[1,]", ufNone, teParseUnexpected, 1, 4, 3, "found ']' at line 1, column 4"},
      {"{\"a\":1}\n x", ufTrailingData, teSuccess, 2, 2, 9, "at line 2, column 2"},
      {"", ufNone, teParseUnexpected, 1, 1, 0, "no value at line 1, column 1"},
      // Columns count characters: the two-byte é is one.
      {"[\"\xC3\xA9\", \"a\xFF\"]", ufInvalidUtf8, teSuccess, 1, 9, 9, "invalid UTF-8 at line 1, column 9"},
      {"[\"a\",\n \"\xE6\x97\xA5\xED\xA0\x80\"]", ufInvalidUtf8, teSuccess, 2, 4, 11, "at line 2, column 4"},
      {"[\"\\ud800\"]", ufInvalidUtf8, teSuccess, 1, 3, 2, "at line 1, column 3"},
      {"[1.]", ufNone, teParseNumber, 1, 4, 3, "at line 1, column 4"},
      {"[\"a\tb\"]", ufNone, teParseString, 1, 4, 3, "at line 1, column 4"},
      {"[[[1]]]", ufNone, teDepth, 1, 3, 2, "at line 1, column 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The limit of 2 is there for the last case, whose third bracket fails at offset 2. The other
    // texts nest one level at most.
    const TDocParseResult result = Standard(c.text, 2);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.Fault, c.fault);
    EXPECT_EQ(result.Error, c.error);
    EXPECT_EQ(result.Line, c.line);
    EXPECT_EQ(result.Column, c.column);
    EXPECT_EQ(result.Offset, c.offset);
    // The expected text is a fragment of the message, so the wording around it may change freely.
    EXPECT_NE(result.Message.find(c.message), std::string::npos) << result.Message;
  }
  // Replaced rather than refused on request.
  TDocUtf8Options replace;
  // With ucReplace the stray FF becomes U+FFFD and the parse succeeds.
  replace.Check = ucReplace;
  const TDocParseResult replaced = ParseUtf8("[\"a\xFF\"]", replace);
  ASSERT_TRUE(replaced) << replaced.Message;
  EXPECT_EQ(replaced.Value->AsArray()->GetS(0), u"a\uFFFD");
}

TEST(Utf8Standard, PartialStopsAfterTheValueAndTheOtherGrammarsKeepTheirRules) {
  TDocUtf8Options options;
  options.Partial = true;
  // Without Partial, the word after the object would be refused as trailing data.
  const TDocParseResult partial = ParseUtf8("{\"a\":1} trailing", options);
  ASSERT_TRUE(partial) << partial.Message;
  EXPECT_EQ(partial.Value->GetI(u"a"), 1);
  // A byte-order mark is not part of the text.
  EXPECT_TRUE(Standard("\xEF\xBB\xBF[1]"));
  // The widened grammar through the options is the widened parse.
  options.Grammar = grWidened;
  // The options object is reused, so Partial is cleared to make the parse cover the whole text
  // again.
  options.Partial = false;
  const TDocParseResult widened = ParseUtf8("{a: 'b', /* c */ d: [1,],}", options);
  ASSERT_TRUE(widened) << widened.Message;
  EXPECT_EQ(widened.Value->GetS(u"a"), u"b");
  EXPECT_EQ(widened.Value->AsObject()->GetO(u"d")->AsJSon(), u"[1]");
  // The default grammar refuses the unquoted name and single quotes that the widened one has just
  // taken.
  EXPECT_FALSE(Standard("{a: 'b'}"));
  options.Grammar = grStrict;
  EXPECT_FALSE(ParseUtf8("{a: 1}", options));
}

}  // namespace
