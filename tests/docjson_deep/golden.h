// Output compared with a copy saved in this folder; ZOR_WRITE_GOLDEN=1
// rewrites the copy instead (after a deliberate change of output).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace docjson_deep {

// The folder comes from __FILE__, so the source tree must still be at its compile-time path when
// the test runs. The fatal checks and the skip return only from this function, not from the
// calling test.
inline void ExpectMatchesSaved(const std::string& fileName, const std::string& now) {
  const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / fileName;
  if (const char* rewrite = std::getenv("ZOR_WRITE_GOLDEN"); rewrite && *rewrite == '1') {
    std::ofstream(path) << now;
    GTEST_SKIP() << "rewrote " << path;
  }
  std::ifstream file(path);
  ASSERT_TRUE(file) << "missing " << path;
  std::istringstream expectedLines(std::string(std::istreambuf_iterator<char>(file), {}));
  std::istringstream actualLines(now);
  std::string expected, actual;
  int mismatches = 0;
  while (std::getline(expectedLines, expected)) {
    ASSERT_TRUE(std::getline(actualLines, actual)) << "fewer lines than saved";
    // The count goes up for each differing line but only the first five are printed: with 8
    // differences, five are shown and the check after the loop reports 8.
    if (actual != expected && ++mismatches <= 5) ADD_FAILURE() << "saved: " << expected << "\nnow:   " << actual;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_FALSE(std::getline(actualLines, actual)) << "more lines than saved";
}

}  // namespace docjson_deep
