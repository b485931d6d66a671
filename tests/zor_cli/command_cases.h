// Tables of zor command lines with what each must give, for the suites of the
// subcommands: one case type, one way to run a case, one test name.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "zor_cli/run_zor.h"

namespace zortest {

// One run of the program and what it must give.
struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;  // standard input
  int status;
  std::string out;
  std::string err;  // standard error (each suite says whether whole or in part)
};

inline void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Runs the case in a new folder that `fixtures` fills first.
inline ZorRun RunCase(const CommandCase& c, const std::function<void(const TempDir&)>& fixtures) {
  TempDir dir;
  fixtures(dir);
  return RunZor(c.args, c.input, dir.path().string());
}

// The case's own name as the test's name.
inline std::string CaseName(const testing::TestParamInfo<CommandCase>& info) { return info.param.name; }

}  // namespace zortest
