// The RFC 8259 UTF-8 door's fast path against the event reader's reading it
// stands in for: wherever the fast path answers, the reader accepts the same
// text with the same tree, and whatever the reader refuses the fast path
// refuses too. Over JSONTestSuite's files, the sample documents, and a
// document holding every kind of token broken at every byte position.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "docjson.h"
#include "support/broken_texts.h"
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
