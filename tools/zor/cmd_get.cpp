// `zor get`: the value a path query reaches, as JSON.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli.h"
#include "json_text.h"
#include "platform/strings.h"

namespace zor_cli {

namespace {

struct GetOptions {
  std::string path;
  std::string file = "-";
  bool indent = false;
  bool escape = false;
  bool strict = false;
};

int RunGet(const GetOptions& options) {
  const Input input = ReadInput(options.file);
  const docjson::IDocValue document = ParseInput(input, options.strict);
  // The query runs as the path accessors run it (GetO), with a tokenizer of
  // our own so that a malformed path can be told apart from one that only
  // reaches nothing.
  const std::u16string path = platform::FromUtf8(options.path);
  docjson::TDocTokenizer tok;
  const docjson::IDocValue found =
      docjson::TDocValue::ParseEx(tok, path.c_str(), -1, false, document, {}, nullptr, docjson::stNull);
  if (tok.Error != docjson::teSuccess)
    throw CommandError(kExitInput, "get: the path '" + OneLine(options.path) + "' fails at column " +
                                       std::to_string(tok.Column) + ": " + docjson::TokenizerErrorMessage(tok.Error));
  if (!found) throw CommandError(kExitInput, "get: the path '" + OneLine(options.path) + "' reaches nothing");
  std::string text = WriteUtf8(found, options.indent, options.escape);
  text += options.indent ? "\r\n" : "\n";
  WriteStdout(text);
  return kExitOk;
}

}  // namespace

void AddGetCommand(CLI::App& app, CommandList& commands) {
  auto options = std::make_shared<GetOptions>();
  auto* get = app.add_subcommand("get", "Print the value a path reaches, as JSON (compact by default)");
  get->add_flag("--indent", options->indent, "Write the value indented");
  get->add_flag("--escape", options->escape, "Write non-ASCII characters as \\u escapes");
  get->add_flag("--strict", options->strict, "Refuse unquoted names and text in the document");
  get->add_option("PATH", options->path, "A path such as items[1].name")->required();
  get->add_option("FILE", options->file, "The document; '-' or none for standard input");
  commands.push_back({get, [options] { return RunGet(*options); }});
}

}  // namespace zor_cli
