// `zor diff A B`: the JSON Patch (RFC 6902) that turns A into B.
//
// One "replace" per changed scalar, one "add" or "remove" per added or
// removed member, arrays aligned on their equal elements (an insertion or a
// removal anywhere is one operation); `[]` when the documents are equal.
// Written as the patch commands write (ordered_json.h).
#include <CLI/CLI.hpp>
#include <memory>

#include "cli.h"
#include "ordered_json.h"
#include "uLightJSON/patch.h"

namespace zor_cli {

namespace {

struct DiffOptions {
  std::string from;
  std::string to;
  bool compact = false;
};

int RunDiff(const DiffOptions& options) {
  RequireStandardInputOnce({options.from, options.to});
  const LightTree from = ReadOrdered(ReadInput(options.from));
  const LightTree to = ReadOrdered(ReadInput(options.to));
  const LightTree patch(uLightJSON::Diff(from.get(), to.get()));
  WriteStdout(WriteOrdered(patch.get(), !options.compact));
  return kExitOk;
}

}  // namespace

void AddDiffCommand(CLI::App& app, CommandList& commands) {
  auto options = std::make_shared<DiffOptions>();
  auto* diff = app.add_subcommand("diff", "Print the JSON Patch (RFC 6902) that turns document A into B");
  diff->add_flag("--compact", options->compact, "Write the patch on one line");
  diff->add_option("A", options->from, "The document before; '-' for standard input")->required();
  diff->add_option("B", options->to, "The document after; '-' for standard input")->required();
  diff->footer(
      "Prints [] when the documents are equal (numbers compare by value, members in any order).\n"
      "'zor patch A PATCH' with the printed patch gives B.\n\n"
      "Examples:\n"
      "  zor diff old.json new.json\n"
      "  zor diff --compact old.json new.json > changes.json && zor patch old.json changes.json");
  commands.push_back({diff, [options] { return RunDiff(*options); }});
}

}  // namespace zor_cli
