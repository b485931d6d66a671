// `zor patch` and `zor merge-patch`: apply a JSON Patch (RFC 6902) or a JSON
// Merge Patch (RFC 7396) to a document and print the result.
//
// Output as the patch commands write it (ordered_json.h): indented by
// default, compact with --compact, members in input order with new ones
// last, numbers exact. A patch that fails prints nothing on standard output:
// the error names the operation, its op and why, and the exit status is 1.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli.h"
#include "ordered_json.h"
#include "uLightJSON/patch.h"

namespace zor_cli {

namespace {

struct PatchOptions {
  std::string file;
  std::string patch;
  bool compact = false;
};

// ApplyPatch or ApplyMergePatch of the light model.
using ApplyFunction = void (*)(uLightJSON::TLightJSONbase*& document, const uLightJSON::TLightJSONbase* patch);

int RunPatch(const std::string& command, const PatchOptions& options, ApplyFunction apply) {
  RequireStandardInputOnce({options.file, options.patch});
  NumberLiterals literals;
  LightTree document = ReadOrdered(ReadInput(options.file), &literals);
  const LightTree patch = ReadOrdered(ReadInput(options.patch));
  uLightJSON::TLightJSONbase* root = document.release();
  try {
    apply(root, patch.get());
  } catch (const uLightJSON::EJsonPatchError& e) {
    document.reset(root);
    throw CommandError(kExitInput, command + ": " + e.what());
  }
  document.reset(root);
  WriteStdout(WriteOrdered(document.get(), !options.compact, &literals));
  return kExitOk;
}

void AddPatchLike(CLI::App& app, CommandList& commands, const std::string& name, const std::string& description,
                  const std::string& footer, ApplyFunction apply) {
  auto options = std::make_shared<PatchOptions>();
  auto* command = app.add_subcommand(name, description);
  command->add_flag("--compact", options->compact, "Write the result on one line");
  command->add_option("FILE", options->file, "The document; '-' for standard input")->required();
  command->add_option("PATCH", options->patch, "The patch; '-' for standard input")->required();
  command->footer(footer);
  commands.push_back({command, [name, options, apply] { return RunPatch(name, *options, apply); }});
}

}  // namespace

void AddPatchCommand(CLI::App& app, CommandList& commands) {
  AddPatchLike(app, commands, "patch", "Apply a JSON Patch (RFC 6902) to a document",
               "The patch is an array of operations: add, remove, replace, move, copy, test, each with a JSON Pointer\n"
               "\"path\" (and \"value\" or \"from\"). It applies as a whole or not at all: on the first failing "
               "operation\nnothing is printed and the error names it (exit 1).\n"
               "Members keep their order, new ones go last; numbers keep their exact values.\n\n"
               "Examples:\n"
               "  zor patch doc.json ops.json\n"
               "  echo '[{\"op\":\"replace\",\"path\":\"/name\",\"value\":\"Ana\"}]' | zor patch --compact doc.json -\n"
               "  zor patch doc.json ops.json > new.json || echo 'not applied'",
               &uLightJSON::ApplyPatch);
  AddPatchLike(app, commands, "merge-patch", "Apply a JSON Merge Patch (RFC 7396) to a document",
               "An object in the patch merges member by member: null removes the member, any other value merges into "
               "it;\nanything else replaces the value. Members keep their order, new ones go last.\n\n"
               "Examples:\n"
               "  zor merge-patch config.json changes.json\n"
               "  echo '{\"debug\":null,\"port\":8080}' | zor merge-patch --compact config.json -",
               &uLightJSON::ApplyMergePatch);
}

}  // namespace zor_cli
