// The light model's RFC 8259 UTF-8 fast path against the event reader's
// reading it stands in for: wherever it answers, the reader gives the same
// tree, and whatever the reader refuses it refuses too.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/broken_texts.h"
#include "support/files.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/utf8_tree.h"

namespace {

using namespace uLightJSON;

// Each text is parsed twice, and Shape turns both trees into strings so that a mismatch prints
// readably. ExpectFastPathAgrees returns whether the fast path answered, because declining a text
// is allowed. The tests therefore also demand a minimum number of answers, or a fast path that
// declined everything would pass.
const std::string kData = std::string(ZOR_SOURCE_DIR) + "/tests/data";

// The tree's readable text, numbers with every digit of their 80 bits.
std::string Shape(const TLightJSONbase* value) {
  if (value == nullptr) return "none";
  std::string name;
  switch (value->SelfType()) {
    case jsNumber: {
      char text[64];
      // 21 significant digits tell apart any two values with a 64-bit mantissa, so a difference in
      // the last bit shows.
      std::snprintf(text, sizeof text, "%.21Lg", static_cast<const TLightJSONnumber*>(value)->NumberValue);
      return text;
    }
    case jsList:
    case jsObject: {
      auto* container = const_cast<TLightJSONcustomlist*>(static_cast<const TLightJSONcustomlist*>(value));
      std::string out = value->SelfType() == jsList ? "[" : "{";
      for (int32_t i = 0; i < container->GetCount(); ++i) {
        TLightJSONbase* element = container->ForEachElement(i, name);
        // Members keep their stored order, so order counts in the comparison: {"a":[1,2]} becomes
        // {a:[1,2,],}.
        if (value->SelfType() == jsObject) out += name + ":";
        out += Shape(element) + ",";
      }
      return out + (value->SelfType() == jsList ? "]" : "}");
    }
    default: return GenerateUtf8Text(value);
  }
}

bool ExpectFastPathAgrees(const std::string& text) {
  bool answered = false;
  const std::unique_ptr<TLightJSONbase> fast(internal::ParseUtf8Fast(text, 10000, answered));
  const std::unique_ptr<TLightJSONbase> reference(internal::ParseUtf8ThroughReader(text, 10000));
  if (!answered) {
    // Declining must not hand back a tree as well.
    EXPECT_EQ(fast, nullptr);
    return false;
  }
  // This check does not stop the function; a null reference then reads "none" below.
  EXPECT_NE(reference, nullptr) << "the fast path took text the reader refuses";
  EXPECT_EQ(Shape(fast.get()), Shape(reference.get()));
  return true;
}

TEST(LightUtf8FastPath, AgreesWithTheReaderOnJsonTestSuiteAndTheSamples) {
  int answered = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kData + "/jsontestsuite/test_parsing")) {
    SCOPED_TRACE(entry.path().filename().string());
    answered += ExpectFastPathAgrees(zortest::ReadFile(entry.path().string()));
  }
  EXPECT_GT(answered, 80);
  for (const char* file : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(ExpectFastPathAgrees(zortest::ReadFile(kData + "/" + file)));
  }
}

TEST(LightUtf8FastPath, AgreesAtEveryPositionOfABrokenDocument) {
  ASSERT_TRUE(ExpectFastPathAgrees(zortest::kEveryToken));
  int answered = 0;
  zortest::ForEachBrokenText(zortest::kEveryToken, [&](const std::string& text) {
    // The callback cannot end the walk, so after a first failure the remaining texts are skipped.
    if (!::testing::Test::HasFailure()) answered += ExpectFastPathAgrees(text);
  });
  EXPECT_GT(answered, 1000);
}

TEST(LightUtf8FastPath, NumbersBeyondThe80BitRangeRefuseTheText) {
  // False here shows only that the fast path declined; the next line checks that the whole parse
  // refuses.
  EXPECT_FALSE(ExpectFastPathAgrees("[1e99999]"));
  EXPECT_EQ(std::unique_ptr<TLightJSONbase>(ParseUtf8Text("[1e99999]", TLightUtf8Options{})), nullptr);
  // 1e4000 is past a double's range, about 1.8e308, but within the 80-bit one, about 1.2e4932.
  EXPECT_NE(std::unique_ptr<TLightJSONbase>(ParseUtf8Text("[1e4000]", TLightUtf8Options{})), nullptr);
}

}  // namespace
