// Text comes out of `zor fmt` byte for byte as it went in when the file
// already has the layout fmt writes: non-ASCII UTF-8, member order,
// duplicate names and number literals included; -o replaces its file only
// once the whole document is written; nesting has no depth limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "zor_cli/run_zor.h"

namespace {

const std::string kIndented =
    "{\n"
    "  \"título\": \"Ação façade — naïve\",\n"
    "  \"город\": [\n"
    "    \"Москва\",\n"
    "    \"東京\",\n"
    "    \"😀\"\n"
    "  ],\n"
    "  \"n\": [\n"
    "    1.50,\n"
    "    -0.0,\n"
    "    1e400,\n"
    "    123456789012345678901234567890\n"
    "  ],\n"
    "  \"n\": {}\n"
    "}\n";

TEST(ZorFmtUtf8, IndentedFileRoundTripsByteForByte) {
  zortest::TempDir dir;
  zortest::WriteFile(dir.File("doc.json"), kIndented);
  const zortest::ZorRun run = zortest::RunZor({"fmt", "doc.json"}, "", dir.path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kIndented);
  EXPECT_EQ(zortest::RunZor({"fmt", "--indent", "2"}, kIndented).out, kIndented);
}

TEST(ZorFmtUtf8, CompactTextRoundTripsAndAsciiReadsBack) {
  const zortest::ZorRun compact = zortest::RunZor({"fmt", "--compact"}, kIndented);
  ASSERT_EQ(compact.status, 0) << compact.err;
  EXPECT_EQ(compact.out,
            "{\"título\":\"Ação façade — naïve\",\"город\":[\"Москва\",\"東京\",\"😀\"],"
            "\"n\":[1.50,-0.0,1e400,123456789012345678901234567890],\"n\":{}}\n");
  EXPECT_EQ(zortest::RunZor({"fmt", "--compact"}, compact.out).out, compact.out);

  const zortest::ZorRun ascii = zortest::RunZor({"fmt", "--compact", "--ascii"}, compact.out);
  ASSERT_EQ(ascii.status, 0) << ascii.err;
  for (const char c : ascii.out) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
  EXPECT_NE(ascii.out.find("\\ud83d\\ude00"), std::string::npos) << ascii.out;
  EXPECT_EQ(zortest::RunZor({"fmt", "--compact"}, ascii.out).out, compact.out);
}

TEST(ZorFmtOutput, OutputFileIsReplacedOnlyWhenComplete) {
  zortest::TempDir dir;
  zortest::WriteFile(dir.File("out.json"), "old");
  // A document that fails half-way leaves the old file as it was, and no
  // temporary file behind.
  const zortest::ZorRun bad = zortest::RunZor({"fmt", "-o", "out.json"}, "[1, 2, oops]", dir.path().string());
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(zortest::ReadFile(dir.File("out.json")), "old");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
  const zortest::ZorRun good = zortest::RunZor({"fmt", "--compact", "-o", "out.json"}, "[1, 2]", dir.path().string());
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, "");
  EXPECT_EQ(zortest::ReadFile(dir.File("out.json")), "[1,2]\n");
}

TEST(ZorFmtOutput, DeepNestingHasNoLimit) {
  const size_t kLevels = 200000;
  const std::string text = std::string(kLevels, '[') + std::string(kLevels, ']');
  const zortest::ZorRun fmt = zortest::RunZor({"fmt", "--compact"}, text);
  ASSERT_EQ(fmt.status, 0) << fmt.err;
  EXPECT_EQ(fmt.out, text + "\n");
  EXPECT_EQ(zortest::RunZor({"check"}, text).status, 0);
}

}  // namespace
