// `zor check`: parse each file and report the first error of each one that
// fails as "FILE:LINE:COLUMN: message" on standard output.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli.h"
#include "json_text.h"

namespace zor_cli {

namespace {

struct CheckOptions {
  std::vector<std::string> files;
  bool strict = false;
};

int RunCheck(const CheckOptions& options) {
  std::vector<std::string> files = options.files;
  if (files.empty()) files.push_back("-");
  RequireStandardInputOnce(files);
  int status = kExitOk;
  for (const std::string& file : files) {
    // A file that cannot be read is reported and the others are still checked.
    Input input;
    try {
      input = ReadInput(file);
    } catch (const CommandError& e) {
      std::fflush(stdout);
      std::cerr << "zor: " << e.what() << '\n';
      status = kExitIo;
      continue;
    }
    const ParsedText parsed = ParseUtf8(input.bytes, options.strict);
    if (parsed.Ok()) continue;
    WriteStdout(FailureLine(input.name, parsed) + "\n");
    if (status == kExitOk) status = kExitInput;
  }
  return status;
}

}  // namespace

void AddCheckCommand(CLI::App& app, CommandList& commands) {
  auto options = std::make_shared<CheckOptions>();
  auto* check = app.add_subcommand("check", "Check that each file parses; print FILE:LINE:COLUMN: message otherwise");
  check->add_flag("--strict", options->strict, "Refuse unquoted names and text");
  check->add_option("FILE", options->files, "The documents; '-' or none for standard input");
  check->footer("Columns count UTF-16 units from 1, a tab as 4.");
  commands.push_back({check, [options] { return RunCheck(*options); }});
}

}  // namespace zor_cli
