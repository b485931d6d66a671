// The RFC 8259 UTF-8 door's fast path against the event reader's reading it
// stands in for: wherever the fast path answers, the reader accepts the same
// text with the same tree, and whatever the reader refuses the fast path
// refuses too. Over JSONTestSuite's files, the sample documents, and a
// document holding every kind of token broken at every byte position.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "docjson.h"
#include "docjson/internal/parse_machine.h"
#include "docjson/internal/utf8_tree.h"
#include "platform/strings.h"
#include "support/broken_texts.h"
#include "support/doc_trees.h"
#include "support/files.h"
#include "support/utf8_fast_agreement.h"

namespace {

using namespace docjson;

const std::string kData = std::string(ZOR_SOURCE_DIR) + "/tests/data";

using zortest::ExpectFastPathAgrees;

TEST(Utf8FastPath, AgreesWithTheReaderOnJsonTestSuite) {
  int answered = 0, files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kData + "/jsontestsuite/test_parsing")) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    answered += ExpectFastPathAgrees(zortest::ReadFile(entry.path().string()));
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(answered, 80);  // most y_ files are the fast path's
  EXPECT_GT(files, 300);
}

TEST(Utf8FastPath, AnswersForTheSampleDocuments) {
  for (const char* file : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(ExpectFastPathAgrees(zortest::ReadFile(kData + "/" + file)));
  }
}

// The UTF-16 parser's machine alone, which puts every member as it comes.
IDocValue MachineTree(const std::string& utf8) {
  const std::u16string text = platform::FromUtf8(utf8);
  TDocTokenizer tok;
  const IDocValue none;
  internal::ParseMachine machine(tok, false, none, {}, none, stNull, false);
  return machine.Run(text.c_str(), -1);
}

// Both UTF-8 builders gather an object's members and build its table when
// it closes: the tables are those one put per member gives, down to the
// trees' links and balance factors.
TEST(Utf8FastPath, BothBuildersBuildTablesAsPutsWould) {
  std::vector<std::string> texts = {R"({"a":1,"b":{"a":2,"a":3},"a":[{},{"x":{"y":{}}}],"c":4,"b":5})",
                                    R"([{"dup":1,"dup":2,"dup":3},{"k":[{"k":1}],"k":2}])"};
  for (const char* file : {"citm_catalog.json", "twitter.json"}) texts.push_back(zortest::ReadFile(kData + "/" + file));
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    const IDocValue expected = MachineTree(text);
    IDocValue fast;
    ASSERT_TRUE(internal::ParseUtf8Fast(text, {}, fast));
    zortest::ExpectSameTree(fast, expected, "$");
    zortest::ExpectSameShape(fast, expected, "fast path");
    const TDocParseResult read = internal::ParseUtf8ThroughReader(text, {});
    ASSERT_TRUE(read);
    zortest::ExpectSameTree(read.Value, expected, "$");
    zortest::ExpectSameShape(read.Value, expected, "reader");
  }
}

TEST(Utf8FastPath, AgreesAtEveryPositionOfABrokenDocument) {
  ASSERT_TRUE(ExpectFastPathAgrees(zortest::kEveryToken));
  int answered = 0;
  zortest::ForEachBrokenText(zortest::kEveryToken, [&](const std::string& text) {
    if (!::testing::Test::HasFailure()) answered += ExpectFastPathAgrees(text);
  });
  EXPECT_GT(answered, 1000);  // the text stays JSON at many places (inside strings)
}

TEST(Utf8FastPath, DepthAndPartialAsTheOptionsSay) {
  TDocUtf8Options options;
  options.MaxDepth = 3;
  EXPECT_TRUE(ExpectFastPathAgrees("[[[1]]]", options));
  EXPECT_FALSE(ExpectFastPathAgrees("[[[[1]]]]", options));  // the reader says teDepth
  options.Partial = true;
  EXPECT_TRUE(ExpectFastPathAgrees("[1] x", options));
  EXPECT_TRUE(ExpectFastPathAgrees("12 ", options));
  // What follows a number or word at the top is the reader's to judge.
  for (const char* text : {"00", "-01", "1.5.3", "truex", "nullnull", "1e5e", "0x"})
    ExpectFastPathAgrees(text, options);
  options.Partial = false;
  EXPECT_FALSE(ExpectFastPathAgrees("[1] x", options));
}

}  // namespace
