// `zor fmt`: parse a document and write it again.
//
// Indented by default (one space per level, CR LF line breaks, array
// elements on one line), compact with --compact. Non-ASCII text is written
// as UTF-8 unless --escape asks for \u escapes. Object members come out in
// the document model's member order (descending name hash), not in the order
// of the input. The output ends with one line break of its layout.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli.h"
#include "json_text.h"

namespace zor_cli {

namespace {

struct FmtOptions {
  std::string file = "-";
  bool compact = false;
  bool indent = false;
  bool escape = false;
  bool strict = false;
};

int RunFmt(const FmtOptions& options) {
  const Input input = ReadInput(options.file);
  const docjson::IDocValue value = ParseInput(input, options.strict);
  const bool indent = !options.compact;
  std::string text = WriteUtf8(value, indent, options.escape);
  text += indent ? "\r\n" : "\n";
  WriteStdout(text);
  return kExitOk;
}

}  // namespace

void AddFmtCommand(CLI::App& app, CommandList& commands) {
  auto options = std::make_shared<FmtOptions>();
  auto* fmt = app.add_subcommand("fmt", "Rewrite a document, indented (the default) or compact");
  auto* compact = fmt->add_flag("--compact", options->compact, "Write the document on one line");
  auto* indent = fmt->add_flag("--indent", options->indent, "Write the document indented (the default)");
  compact->excludes(indent);
  fmt->add_flag("--escape", options->escape, "Write non-ASCII characters as \\u escapes");
  fmt->add_flag("--strict", options->strict, "Refuse unquoted names and text");
  fmt->add_option("FILE", options->file, "The document; '-' or none for standard input");
  fmt->footer("Members are written in the document model's member order (by name hash), not in input order.");
  commands.push_back({fmt, [options] { return RunFmt(*options); }});
}

}  // namespace zor_cli
