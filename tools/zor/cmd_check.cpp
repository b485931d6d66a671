// `zor check`: read each file through the event reader and report the first
// error of each one that fails as "FILE:LINE:COLUMN: message" on standard
// output. Files are streamed: any size, any depth.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli.h"
#include "event_input.h"

namespace zor_cli {

namespace {

struct CheckOptions {
  std::vector<std::string> files;
  bool lenient = false;
  bool strict = false;  // the default; kept for old command lines
};

int RunCheck(const CheckOptions& options) {
  std::vector<std::string> files = options.files;
  if (files.empty()) files.push_back("-");
  RequireStandardInputOnce(files);
  int status = kExitOk;
  for (const std::string& file : files) {
    // A file that cannot be read is reported and the others are still checked.
    try {
      EventInput input(file, GrammarOptions(options.lenient), "check " + OneLine(file));
      zor_json::Event event;
      while ((event = input.Next()) != zor_json::Event::kEndOfText && event != zor_json::Event::kError) {
      }
      if (event == zor_json::Event::kEndOfText) continue;
      WriteStdout(input.FailureLine() + "\n");
      if (status == kExitOk) status = kExitInput;
    } catch (const CommandError& e) {
      std::fflush(stdout);
      std::cerr << "zor: " << e.what() << '\n';
      status = kExitIo;
    }
  }
  return status;
}

}  // namespace

void AddCheckCommand(CLI::App& app, CommandList& commands) {
  auto options = std::make_shared<CheckOptions>();
  auto* check = app.add_subcommand("check", "Check that each file is JSON; print FILE:LINE:COLUMN: message otherwise");
  auto* lenient = check->add_flag("--lenient", options->lenient,
                                  "Read the widened grammar: comments, single quotes, unquoted names and text, "
                                  "trailing commas");
  check->add_flag("--strict", options->strict, "RFC 8259 JSON (the default; kept as an alias)")->excludes(lenient);
  check->add_option("FILE", options->files, "The documents; '-' or none for standard input");
  check->footer(
      "By default the text must be RFC 8259 JSON. Lines and columns count from 1, columns in characters (a tab is "
      "one).\n\nExamples:\n  zor check data.json more.json\n  curl -s URL | zor check\n  zor check --lenient "
      "settings.json");
  commands.push_back({check, [options] { return RunCheck(*options); }});
}

}  // namespace zor_cli
