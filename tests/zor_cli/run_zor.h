// Runs the built zor program and captures what it did.
#pragma once

#include <string>
#include <vector>

namespace zortest {

struct ZorRun {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// The path of the built program.
std::string ZorProgram();

// Runs zor with the arguments in `dir` (the current directory when empty),
// feeding `input` on standard input.
ZorRun RunZor(const std::vector<std::string>& args, const std::string& input = "", const std::string& dir = "");

// Runs a shell command line in `dir` with the program's folder first on PATH.
ZorRun RunShell(const std::string& line, const std::string& dir);

}  // namespace zortest
