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

// Compares a test's output line by line with the saved copy beside this header, found through
// __FILE__, so the source folder must be there at run time; a rewrite ends as a skip, not a pass.
inline void ExpectMatchesSaved(const std::string& file_name, const std::string& now) {
  const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / file_name;
  if (const char* rewrite = std::getenv("ZOR_WRITE_GOLDEN"); rewrite && *rewrite == '1') {
    std::ofstream(path) << now;
    GTEST_SKIP() << "rewrote " << path;
  }
  std::ifstream file(path);
  ASSERT_TRUE(file) << "missing " << path;
  std::istringstream expected_lines(std::string(std::istreambuf_iterator<char>(file), {}));
  std::istringstream actual_lines(now);
  std::string expected, actual;
  int mismatches = 0;
  while (std::getline(expected_lines, expected)) {
    ASSERT_TRUE(std::getline(actual_lines, actual)) << "fewer lines than saved";
    // Counts each differing line but prints the first five: with 8 differences, the last three
    // show only in the total checked below.
    if (actual != expected && ++mismatches <= 5) ADD_FAILURE() << "saved: " << expected << "\nnow:   " << actual;
  }
  EXPECT_EQ(mismatches, 0);
  // The loop ends with the saved lines, so extra output is noticed only here.
  EXPECT_FALSE(std::getline(actual_lines, actual)) << "more lines than saved";
}

}  // namespace docjson_deep
