// Non-ASCII UTF-8 text comes out of `zor fmt` byte for byte as it went in,
// when the file already has the layout fmt writes.
#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "zor_cli/run_zor.h"

namespace {

// Members in the member order of the document model, text in four scripts
// and an emoji (a surrogate pair inside).
const std::string kIndented =
    "{\r\n"
    " \"título\": \"Ação façade — naïve\",\r\n"
    " \"город\": [\r\n"
    "  \"Москва\",\"東京\",\"😀\"]\r\n"
    "}\r\n";

TEST(ZorFmtUtf8, IndentedFileRoundTripsByteForByte) {
  zortest::TempDir dir;
  zortest::WriteFile(dir.File("doc.json"), kIndented);
  const zortest::ZorRun run = zortest::RunZor({"fmt", "--indent", "doc.json"}, "", dir.path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kIndented);
  // The default layout is the indented one, and standard input reads the same.
  EXPECT_EQ(zortest::RunZor({"fmt"}, kIndented).out, kIndented);
}

TEST(ZorFmtUtf8, CompactTextRoundTripsAndEscapeIsAscii) {
  const zortest::ZorRun compact = zortest::RunZor({"fmt", "--compact"}, kIndented);
  ASSERT_EQ(compact.status, 0) << compact.err;
  EXPECT_EQ(compact.out, "{\"título\":\"Ação façade — naïve\",\"город\":[\"Москва\",\"東京\",\"😀\"]}\n");
  EXPECT_EQ(zortest::RunZor({"fmt", "--compact"}, compact.out).out, compact.out);

  const zortest::ZorRun escaped = zortest::RunZor({"fmt", "--compact", "--escape"}, compact.out);
  ASSERT_EQ(escaped.status, 0) << escaped.err;
  for (const char c : escaped.out) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
  EXPECT_NE(escaped.out.find("\\ud83d\\ude00"), std::string::npos) << escaped.out;
  // The escaped text reads back to the same characters.
  EXPECT_EQ(zortest::RunZor({"fmt", "--compact"}, escaped.out).out, compact.out);
}

}  // namespace
