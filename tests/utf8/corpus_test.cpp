// The UTF-8 door parses as the package's own parser does: over the parser's
// sample texts (ASCII, where UTF-8 and one unit per byte agree), every flag
// combination gives the same value or the same failure as ParseString.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "docjson.h"
#include "platform/strings.h"
#include "support/files.h"

namespace {

using namespace docjson;

TEST(Utf8Corpus, SameOutcomeAsParseString) {
  const std::filesystem::path dir = std::filesystem::path(ZOR_SOURCE_DIR) / "tests/docjson_parser/corpus";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string bytes = zortest::ReadFile(entry.path().string());
    if (!std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      continue;  // there the two readings differ by design
    const std::u16string units = platform::Widen(bytes);
    SCOPED_TRACE(entry.path().filename().string());
    for (bool strict : {false, true}) {
      for (bool partial : {false, true}) {
        const IDocValue expected = TDocValue::ParseString(units.c_str(), strict, partial);
        const TDocParseResult result = ParseUtf8(bytes, strict, partial);
        EXPECT_EQ(result ? result.Value->AsJSon() : u"none", expected ? expected->AsJSon() : u"none");
      }
    }
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
