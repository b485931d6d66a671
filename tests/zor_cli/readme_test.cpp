// The commands of the README's "The zor command" section, run as written in
// a folder holding the sample files, print what the README shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "zor_cli/run_zor.h"

namespace {

struct Step {
  std::string command;
  std::string output;
};

// The "$ command" lines between the session markers and the lines after
// each, up to the next command or the end of the block.
std::vector<Step> ReadmeSession() {
  const std::string readme = zortest::ReadFile(std::string(ZOR_SOURCE_DIR) + "/README.md");
  const size_t begin = readme.find("<!-- zor-session:begin -->");
  const size_t end = readme.find("<!-- zor-session:end -->");
  if (begin == std::string::npos || end == std::string::npos || end < begin) return {};
  std::istringstream block(readme.substr(begin, end - begin));
  std::vector<Step> steps;
  std::string line;
  while (std::getline(block, line)) {
    if (line.rfind("$ ", 0) == 0) {
      steps.push_back({line.substr(2), ""});
    } else if (!steps.empty() && line.rfind("```", 0) != 0) {
      steps.back().output += line + "\n";
    }
  }
  return steps;
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(ZorReadme, SessionRunsAsWritten) {
  const std::vector<Step> steps = ReadmeSession();
  ASSERT_GE(steps.size(), 6u) << "the README's zor session is missing or cut short";
  zortest::TempDir dir;
  const std::filesystem::path samples = std::filesystem::path(ZOR_SOURCE_DIR) / "tests/zor_cli/readme";
  for (const auto& entry : std::filesystem::directory_iterator(samples))
    std::filesystem::copy(entry.path(), dir.path() / entry.path().filename());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    const zortest::ZorRun run = zortest::RunShell(step.command + " 2>&1", dir.path().string());
    EXPECT_EQ(WithoutCarriageReturns(run.out), step.output);
    EXPECT_NE(run.status, -1);
  }
}

}  // namespace
