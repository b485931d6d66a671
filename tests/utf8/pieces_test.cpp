// The widened and strict grammars read UTF-8 a piece at a time: wherever the
// pieces are cut, a text that parses gives the value, code and place that
// reading the whole converted text gives, and every other text is left to
// that whole reading.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "docjson.h"
#include "docjson/internal/parse_view.h"
#include "docjson/internal/utf8_pieces.h"
#include "platform/strings.h"
#include "support/files.h"

namespace {

using namespace docjson;

struct Whole {
  bool parsed = false;  // what ParseUtf8 answers with a value
  std::u16string json;
  int32_t line = 0, column = 0;
};

// The whole-text reading: the text converted at once, then parsed.
Whole ReadWhole(std::string_view text, bool strict, bool partial) {
  const std::u16string units = platform::FromUtf8(text);
  TDocTokenizer tok;
  bool atEnd = false;
  const IDocValue value = internal::ParseView(tok, units, strict, nullptr, {}, nullptr, stNull, atEnd);
  Whole whole;
  whole.parsed = tok.Error == teSuccess && (partial || (atEnd && units.find(u'\0') == std::u16string::npos));
  if (whole.parsed) whole.json = value->AsJSon();
  whole.line = tok.Line;
  whole.column = tok.Column;
  return whole;
}

void ExpectSameReading(std::string_view text, const std::vector<size_t>& pieceSizes) {
  for (bool strict : {false, true}) {
    for (bool partial : {false, true}) {
      const Whole whole = ReadWhole(text, strict, partial);
      for (size_t piece : pieceSizes) {
        SCOPED_TRACE("strict " + std::to_string(strict) + ", partial " + std::to_string(partial) + ", pieces of " +
                     std::to_string(piece));
        TDocParseResult result;
        const bool parsed = internal::ParseUtf8InPieces(text, strict, partial, ucReplace, piece, result);
        // Lenient decoding: the pieces answer exactly when the whole reading parses.
        ASSERT_EQ(parsed, whole.parsed);
        if (parsed) {
          EXPECT_EQ(result.Value->AsJSon(), whole.json);
          EXPECT_EQ(result.Line, whole.line);
          EXPECT_EQ(result.Column, whole.column);
          EXPECT_EQ(result.Error, teSuccess);
        }
        // Refusing malformed text: an answer only where the whole reading has one.
        TDocParseResult refused;
        if (internal::ParseUtf8InPieces(text, strict, partial, ucRefuse, piece, refused)) {
          EXPECT_TRUE(whole.parsed);
          EXPECT_EQ(refused.Value->AsJSon(), whole.json);
          EXPECT_EQ(platform::FromUtf8(text).find(u'\uFFFD'), std::u16string::npos);
        }
      }
    }
  }
}

TEST(Utf8Pieces, CutAnywhereInTokensCommentsAndCharacters) {
  const char* const texts[] = {
      R"({"name": "Jos\u00e9", "n": [1, -2.5, 1e3, 12345678901234567890, 0.0001]})",
      "{unquoted: text here, /* a comment */ \"b\": // line\n true}",
      "[\"h\xC3\xA9llo\", \"\xE2\x82\xAC\xE2\x82\xAC\", \"\xF0\x9F\x98\x80\", \"\xE6\x97\xA5\xE6\x9C\xAC\"]",
      "[\"bad \xC3 byte\", \"\xE2\x82\", \"\x80\x80\x80\x80\x80\", \"\xF0\x9F\x98\"]",
      "\t{\"a\"\t:\r\n1 }  \n ",
      "[1,2] trailing",
      "123abc",
      "[1] [2]",
      "   ",
      "",
      "{\"open\": [1, 2",
      "\"unterminated",
      "[1, 2,]",
      "{\"a\":1}\n\n\n",
      "\xEF\xBF\xBD",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ExpectSameReading(text, {1, 2, 3, 4, 5, 7, 16, 1024});
  }
}

TEST(Utf8Pieces, NulEndsTheTextAndIsDataAfterTheValue) {
  using namespace std::string_literals;
  for (const std::string& text : {"[1]\0[2]"s, "1\0"s, "\0"s, "{\"a\": \"\xC3\0\"}"s})
    ExpectSameReading(text, {1, 2, 64});
}

TEST(Utf8Pieces, ParserCorpusAndJsonTestSuite) {
  const std::filesystem::path root(ZOR_SOURCE_DIR);
  int files = 0;
  for (const char* folder : {"tests/docjson_parser/corpus", "tests/data/jsontestsuite/test_parsing"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      const std::string bytes = zortest::ReadFile(entry.path().string());
      if (bytes.size() > 4096) continue;  // the deep nestings: read below at their size
      SCOPED_TRACE(entry.path().filename().string());
      ExpectSameReading(bytes, {1, 3, 64});
      ++files;
    }
  }
  EXPECT_GT(files, 300);
}

TEST(Utf8Pieces, SampleDocuments) {
  for (const char* name : {"canada", "citm_catalog", "twitter"}) {
    const std::string bytes = zortest::ReadFile(
        (std::filesystem::path(ZOR_SOURCE_DIR) / "tests/data" / (std::string(name) + ".json")).string());
    ASSERT_FALSE(bytes.empty()) << name;
    SCOPED_TRACE(name);
    ExpectSameReading(bytes, {997, internal::kUtf8PieceBytes});
  }
}

}  // namespace
