// UTF-8 text through both models, byte for byte, with the system code page
// left at its default (Windows-1252): the fixture holds characters that code
// page has (é, €), lacks (日本) and that need a surrogate pair (U+1F600).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "docjson.h"
#include "platform/strings.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "uLightJSON.h"

namespace {

using namespace std::string_literals;

// Takes one mixed-character JSON file through the document model and the light model, in memory
// and through files, and expects the same bytes back. The tests parse with the UTF-8 calls, look
// inside the tree where a double mistake could cancel out, then write and compare. A shared test
// class checks the process-wide code page before and after the body and lends a directory for
// output files. Short literals then cover the byte-order mark, the byte-per-unit file reader,
// indentation and lone surrogates.
const std::string kFixturePath = std::string(ZOR_SOURCE_DIR) + "/tests/utf8/data/mixed.json";
const std::string kMark = "\xEF\xBB\xBF";

// EXPECT, not ASSERT: gtest's fatal checks need a void function. After an empty read the test
// therefore goes on, with the failure and the path already recorded.
std::string Fixture() {
  const std::string bytes = zortest::ReadFile(kFixturePath);
  EXPECT_FALSE(bytes.empty()) << kFixturePath;
  return bytes;
}

class Utf8RoundTrip : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so nothing runs under another code page.
  // The check in TearDown catches a body that changed it.
  void SetUp() override { ASSERT_EQ(platform::GetSystemCodePage(), "WINDOWS-1252"); }
  void TearDown() override { EXPECT_EQ(platform::GetSystemCodePage(), "WINDOWS-1252"); }
  zortest::TempDir dir_;
};

TEST_F(Utf8RoundTrip, DocumentModelTextAndFile) {
  const std::string fixture = Fixture();
  docjson::TDocParseResult parsed = docjson::ParseUtf8(fixture, true, false);
  ASSERT_TRUE(parsed) << parsed.Message;
  // Checks the decoded units themselves: a wrong decoding undone by an equally wrong encoding
  // would still pass the byte comparison below.
  EXPECT_EQ(parsed.Value->GetS(u"text[1]"), u"日本");
  EXPECT_EQ(parsed.Value->GetS(u"text[3]"), u"\U0001F600");
  EXPECT_EQ(docjson::AsJSonUtf8(parsed.Value), fixture);

  const std::string out = dir_.File("out.json");
  // The save returns the number of bytes written, compared here with the fixture's size.
  EXPECT_EQ(docjson::SaveToUtf8File(docjson::ParseUtf8File(kFixturePath).Value, out),
            static_cast<int64_t>(fixture.size()));
  EXPECT_EQ(zortest::ReadFile(out), fixture);
}

TEST_F(Utf8RoundTrip, LightModelTextAndFile) {
  const std::string fixture = Fixture();
  std::unique_ptr<uLightJSON::TLightJSONbase> tree(uLightJSON::ParseUtf8Text(fixture));
  ASSERT_TRUE(tree);
  EXPECT_EQ(uLightJSON::GenerateUtf8Text(tree.get()), fixture);
  // The package's own writer keeps writing the code page: what it lacks is lost.
  EXPECT_EQ(uLightJSON::TLightJSON::GenerateText(tree.get()), platform::ToAnsi(platform::FromUtf8(fixture)));

  // The loader has no UTF-8 in its name, yet it must keep the characters the code page lacks, or
  // the saved file would differ from the fixture.
  std::unique_ptr<uLightJSON::TLightJSONbase> loaded(uLightJSON::TLightJSONstreamed::LoadFromFile(kFixturePath));
  const std::string out = dir_.File("light.json");
  uLightJSON::SaveToUtf8File(loaded.get(), out);
  EXPECT_EQ(zortest::ReadFile(out), fixture);
}

TEST_F(Utf8RoundTrip, TheMarkIsSkippedAndNotWritten) {
  const std::string fixture = Fixture();
  EXPECT_EQ(docjson::AsJSonUtf8(docjson::DVUtf8(kMark + fixture)), fixture);
  const std::string marked = dir_.File("marked.json");
  zortest::WriteFile(marked, kMark + fixture);
  docjson::TDocParseResult parsed = docjson::ParseUtf8File(marked, true, false);
  ASSERT_TRUE(parsed) << parsed.Message;
  EXPECT_EQ(docjson::AsJSonUtf8(parsed.Value), fixture);
  std::unique_ptr<uLightJSON::TLightJSONbase> tree(uLightJSON::ParseUtf8Text(kMark + fixture));
  EXPECT_EQ(uLightJSON::GenerateUtf8Text(tree.get()), fixture);
  // A mark alone is no document; only one mark is skipped.
  EXPECT_EQ(docjson::ParseUtf8(kMark, true).Error, docjson::teParseString);
  EXPECT_FALSE(docjson::ParseUtf8(kMark + kMark + "[]", true, false));
}

TEST_F(Utf8RoundTrip, ThePackagesOwnFileReaderStillTakesOneUnitPerByte) {
  const std::string file = dir_.File("jose.json");
  zortest::WriteFile(file, "[\"Jos\xC3\xA9\"]");
  // é is the bytes C3 A9. Read one unit per byte they become U+00C3 and U+00A9; decoded as UTF-8
  // they become the single unit U+00E9.
  EXPECT_EQ(docjson::TDocValue::ParseFile(file)->AsJSon(), u"[\"Jos\\u00c3\\u00a9\"]");
  EXPECT_EQ(docjson::ParseUtf8File(file).Value->AsJSon(), u"[\"Jos\\u00e9\"]");
}

TEST_F(Utf8RoundTrip, IndentedAndEscapedForms) {
  docjson::IDocValue doc = docjson::DVUtf8("{\"a\": [\"é\"]}");
  EXPECT_EQ(docjson::AsJSonUtf8(doc, true), platform::ToUtf8(doc->AsJSon(true, false)));
  EXPECT_EQ(docjson::AsJSonUtf8(doc, false, true), "{\"a\":[\"\\u00e9\"]}");
  EXPECT_EQ(docjson::AsJSonUtf8(nullptr), "null");

  std::unique_ptr<uLightJSON::TLightJSONbase> tree(uLightJSON::ParseUtf8Text("{\"a\":[\"é\",1]}"));
  // The writer starts from this indentation level and must leave it at 0 once the containers are
  // closed.
  int32_t level = 0;
  EXPECT_EQ(uLightJSON::GenerateReadableUtf8Text(tree.get(), level),
            "{\r\n  \"a\":[\r\n    \"é\",\r\n    1\r\n  ]\r\n}");
  EXPECT_EQ(level, 0);
}

// UTF-8 cannot carry a lone surrogate; both writers keep it as a \u escape,
// which reads back as the same unit.
TEST_F(Utf8RoundTrip, LoneSurrogatesSurviveAsEscapes) {
  // Two lone halves, a high one before x and a low one alone, then a proper pair. Just the pair
  // may become four UTF-8 bytes.
  docjson::IDocValue doc = docjson::DV(u"[\"\\ud800x\", \"\\udc00\", \"\\ud83d\\ude00\"]");
  const std::string text = docjson::AsJSonUtf8(doc);
  EXPECT_EQ(text, "[\"\\ud800x\",\"\\udc00\",\"\xF0\x9F\x98\x80\"]");
  EXPECT_EQ(docjson::DVUtf8(text)->AsJSon(), doc->AsJSon());

  std::unique_ptr<uLightJSON::TLightJSONlist> list(uLightJSON::TLightJSONlist::Generate());
  // The hex escape ends at x because x is no hex digit; a letter from a to f there would be read
  // as part of the number.
  list->Add(u"\xD800x"s);
  list->Add(u"\U0001F600"s);
  const std::string light = uLightJSON::GenerateUtf8Text(list.get());
  // The light writer's escapes use upper-case hex digits, the document writer's above lower-case
  // ones.
  EXPECT_EQ(light, "[\"\\uD800x\",\"\xF0\x9F\x98\x80\"]");
  std::unique_ptr<uLightJSON::TLightJSONbase> back(uLightJSON::ParseUtf8Text(light));
  auto* backList = dynamic_cast<uLightJSON::TLightJSONlist*>(back.get());
  ASSERT_TRUE(backList);
  EXPECT_EQ(backList->getWideString(0), u"\xD800x"s);
  EXPECT_EQ(backList->getWideString(1), u"\U0001F600"s);
}

}  // namespace
