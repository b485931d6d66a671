// `zor get`: the value a path reaches, as JSON, read in one pass over the
// document's events: numbers come out as their literal, and nothing the
// path does not reach is ever printed.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli.h"
#include "event_input.h"
#include "json_path.h"

namespace zor_cli {

namespace {

// Defaults hold for whatever the command line leaves out: with no FILE the document comes from
// standard input, and the value is written compact.
struct GetOptions {
  std::string path;
  std::string file = "-";
  bool indent = false;
  bool ascii = false;
  bool lenient = false;
  bool strict = false;  // the default; kept for old command lines
};

// The path is parsed before the input is opened, so a path the parsers refuse ends the command
// without reading any of the document.
int RunGet(const GetOptions& options) {
  // The empty test comes first because it decides the case by itself ('' is the whole document)
  // and keeps path[0] off an empty text. "/items/1/name" goes to ParsePointer, "items[1].name" to
  // ParseModelPath.
  const bool pointer = options.path.empty() || options.path[0] == '/';
  std::vector<PathStep> steps = pointer ? ParsePointer(options.path) : ParseModelPath(options.path);
  zor_json::WriterOptions layout;
  layout.pretty = options.indent;
  layout.ascii = options.ascii;
  // The steps are moved into the selector; the local vector must not be used after this.
  PathSelector selector(std::move(steps), layout);
  EventInput input(options.file, GrammarOptions(options.lenient), "get");
  ReadEvents(input, [&](const zor_json::EventReader& reader, zor_json::Event event) { selector.Take(reader, event); });
  // Asked only once the events have all been handed over: a later member of the same name replaces
  // an earlier match, so the answer is not settled before the end.
  if (!selector.Found())
    throw CommandError(kExitInput, "get: the path '" + OneLine(options.path) + "' reaches nothing");
  WriteStdout(selector.Text() + "\n");
  return kExitOk;
}

}  // namespace

void AddGetCommand(CLI::App& app, CommandList& commands) {
  // The parser fills these fields through references after this function has returned; the shared
  // pointer captured by the action keeps them alive until it runs.
  auto options = std::make_shared<GetOptions>();
  auto* get = app.add_subcommand("get", "Print the value a path reaches, as JSON (compact by default)");
  get->add_flag("--indent", options->indent, "Write the value indented (two spaces per level)");
  get->add_flag("--ascii,--escape", options->ascii, "Write non-ASCII characters as \\u escapes");
  auto* lenient = get->add_flag("--lenient", options->lenient, "Read the document in the widened grammar");
  get->add_flag("--strict", options->strict, "RFC 8259 JSON (the default; kept as an alias)")->excludes(lenient);
  get->add_option("PATH", options->path, "A JSON Pointer such as /items/1/name, or a path such as items[1].name")
      ->required();
  get->add_option("FILE", options->file, "The document; '-' or none for standard input");
  get->footer(
      "A PATH that is empty or starts with '/' is a JSON Pointer (RFC 6901): '/'-separated names, ~1 for '/', ~0 "
      "for '~', array indexes without leading zeros ('' is the whole document). Any other PATH is the document "
      "model's path: names joined by '.', [N] for element N, [] for the last element; a name of digits picks that "
      "element of an array. Where a name is there twice the last member counts. Numbers are printed as written.\n\n"
      "Examples:\n  zor get /items/0/name order.json\n  zor get 'items[1].qty' order.json\n  echo "
      "'[{\"a\":1},{\"a\":2}]' | zor get '[1].a'\n  zor get '/a~1b' doc.json        (the member named a/b)\n  zor "
      "get '' doc.json            (the whole document, compact)");
  commands.push_back({get, [options] { return RunGet(*options); }});
}

}  // namespace zor_cli
