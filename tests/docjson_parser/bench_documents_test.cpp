// The benchmark's sample documents (real-world JSON: long number arrays,
// many small objects, escaped non-ASCII text) fed in pieces: every split
// point of a whole-document prefix, and sampled split points of each whole
// file, give what one call gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "parser_test_util.h"
#include "support/files.h"

namespace {

using parsertest::FeedAt;
using parsertest::Outcome;

const char* const kSamples[] = {"canada", "citm_catalog", "twitter"};

std::string SampleFolder() {
  const char* env = std::getenv("ZOR_BENCH_DATA");
  return env && *env ? env : ZOR_SOURCE_DIR "/tests/data";
}

std::u16string LoadSample(const char* name) {
  const std::string path = SampleFolder() + "/" + name + ".json";
  const std::string bytes = zortest::ReadFile(path);
  EXPECT_FALSE(bytes.empty()) << "cannot read " << path << " (set ZOR_BENCH_DATA to the sample folder)";
  return platform::FromUtf8(bytes);
}

// The text up to the first member or element boundary at or after `size`
// units, closed with the brackets still open there: a whole document.
std::u16string WholePrefix(const std::u16string& text, size_t size) {
  std::u16string open;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[': open.push_back(']'); break;
      case '{': open.push_back('}'); break;
      case ']':
      case '}': open.pop_back(); break;
      case ',':
        if (i >= size) return text.substr(0, i) + std::u16string(open.rbegin(), open.rend());
        break;
      default: break;
    }
  }
  return text;
}

class BenchDocuments : public testing::TestWithParam<const char*> {};

TEST_P(BenchDocuments, EverySplitPointOfAPrefix) {
  const std::u16string text = WholePrefix(LoadSample(GetParam()), 3000);
  const Outcome whole = FeedAt(text, {});
  ASSERT_EQ(whole.code, docjson::teSuccess);
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    const Outcome split = FeedAt(text, {cut});
    if (!(split == whole)) {
      ADD_FAILURE() << "cut at " << cut << " gives " << testing::PrintToString(split);
      break;
    }
  }
  // Pieces of one to seven units, the feed loop's worst case.
  std::vector<size_t> cuts;
  for (size_t at = 0, step = 1; at < text.size(); at += step, step = step % 7 + 1) cuts.push_back(at);
  EXPECT_EQ(FeedAt(text, cuts), whole);
}

TEST_P(BenchDocuments, SampledSplitPointsOfTheWholeFile) {
  const std::u16string text = LoadSample(GetParam());
  const Outcome whole = FeedAt(text, {});
  ASSERT_EQ(whole.code, docjson::teSuccess);
  // A few cuts spread over the file, each one a different distance into a token.
  constexpr size_t kCuts = 6;
  std::vector<size_t> several;
  for (size_t k = 1; k <= kCuts; ++k) {
    const size_t cut = text.size() * k / (kCuts + 1) + k;
    EXPECT_EQ(FeedAt(text, {cut}), whole) << "cut at " << cut;
    several.push_back(cut);
  }
  EXPECT_EQ(FeedAt(text, several), whole);
}

INSTANTIATE_TEST_SUITE_P(Samples, BenchDocuments, testing::ValuesIn(kSamples),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
