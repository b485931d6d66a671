// The RFC 8259 UTF-8 door's fast path against the event reader's reading it
// stands in for: wherever the fast path answers, the reader accepts the same
// text with the same tree, and whatever the reader refuses the fast path
// refuses too. Over JSONTestSuite's files, the sample documents, and a
// document holding every kind of token broken at every byte position.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "docjson.h"
#include "docjson/internal/utf8_tree.h"
#include "support/doc_trees.h"
#include "support/files.h"

namespace {

using namespace docjson;

const std::string kData = std::string(ZOR_SOURCE_DIR) + "/tests/data";

// Returns whether the fast path answered.
bool ExpectFastPathAgrees(const std::string& text, const TDocUtf8Options& options = {}) {
  IDocValue fast;
  const bool answered = internal::ParseUtf8Fast(text, options, fast);
  const TDocParseResult reference = internal::ParseUtf8ThroughReader(text, options);
  if (!answered) return false;
  EXPECT_TRUE(reference) << "the fast path took text the reader refuses: " << reference.Message;
  if (reference) zortest::ExpectSameTree(fast, reference.Value, "$");
  return true;
}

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

// Every kind of token and the edges the fast path decides itself.
const std::string kEveryToken =
    "\xEF\xBB\xBF{\"a\": [1, -0, 0.5, -12.25, 1.2345, 1.23456, 123456789012345678, 1234567890123456789, "
    "-9223372036854775808, 18446744073709551615, 922337203685477.5807, 1000000000000000.5, 1e5, 1E-5, 1e+5, "
    "4.9406564584124654e-324, 1.7976931348623157e308, 1e400, 0.1e1, 12345e-99999],\n"
    "\t\"s\": \"plain \\\" \\\\ \\/ \\b\\f\\n\\r\\t \\u00e9\\u65e5 \\ud83d\\ude00 caf\xC3\xA9 \xE6\x97\xA5 "
    "\xF0\x9F\x98\x80 a long run of ascii text that is longer than sixteen bytes\",\r\n"
    "\"\": {}, \"e\": [], \"n\": [null, true, false, [[[]]], {\"x\": {\"y\": \"z\"}}], \"a\": \"again\"}";

TEST(Utf8FastPath, AgreesAtEveryPositionOfABrokenDocument) {
  ASSERT_TRUE(ExpectFastPathAgrees(kEveryToken));
  const std::string replacements[] = {"",   "\"", "\\", ",", ":", "]",    "}",    "[",    "{",    "0",
                                      "-",  ".",  "e",  "x", " ", "\x01", "\x80", "\xFF", "\xC3", "\xED\xA0\x80",
                                      "\\u"};
  int answered = 0;
  for (size_t at = 0; at <= kEveryToken.size(); ++at) {
    SCOPED_TRACE("at " + std::to_string(at));
    answered += ExpectFastPathAgrees(kEveryToken.substr(0, at));
    for (const std::string& with : replacements) {
      std::string broken = kEveryToken;
      broken.replace(at, at < broken.size() ? 1 : 0, with);
      answered += ExpectFastPathAgrees(broken);
      broken = kEveryToken;
      broken.insert(at, with);
      answered += ExpectFastPathAgrees(broken);
      if (HasFatalFailure()) return;
    }
  }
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
  options.Partial = false;
  EXPECT_FALSE(ExpectFastPathAgrees("[1] x", options));
}

}  // namespace
