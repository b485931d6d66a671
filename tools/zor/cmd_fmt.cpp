// `zor fmt`: read a document through the event reader and write it again
// through the event writer, streaming: member order, duplicate names and
// number literals come out as they went in, only the layout and the escapes
// change. Peak memory stays a few MiB whatever the input size or depth.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli.h"
#include "event_input.h"
#include "json/event_writer.h"
#include "stream_io.h"

namespace zor_cli {

namespace {

struct FmtOptions {
  std::string file = "-";
  std::string output = "-";
  bool compact = false;
  int indent = 2;
  bool lenient = false;
  bool strict = false;  // the default; kept for old command lines
  bool ascii = false;
};

// The writer's sink over the command's output (a file appears only when complete).
class CommandSink : public zor_json::OutputSink {
 public:
  explicit CommandSink(Output& output) : output_(output) {}
  void Write(std::string_view bytes) override { output_.Write(bytes); }

 private:
  Output& output_;
};

int RunFmt(const FmtOptions& options) {
  EventInput input(options.file, GrammarOptions(options.lenient), "fmt " + OneLine(options.file));
  Output output(options.output);
  CommandSink sink(output);
  zor_json::WriterOptions layout;
  layout.pretty = !options.compact;
  layout.indent = options.indent;
  layout.ascii = options.ascii;
  zor_json::EventWriter writer(sink, layout);
  ReadEvents(input, [&](const zor_json::EventReader& reader, zor_json::Event event) {
    zor_json::WriteEvent(writer, reader, event);
  });
  writer.Flush();
  output.Write("\n");
  output.Commit();
  return kExitOk;
}

}  // namespace

void AddFmtCommand(CLI::App& app, CommandList& commands) {
  auto options = std::make_shared<FmtOptions>();
  auto* fmt = app.add_subcommand("fmt", "Rewrite a document, indented (the default) or compact, changing nothing else");
  auto* compact = fmt->add_flag("--compact", options->compact, "Write the document on one line");
  auto* indent = fmt->add_option("--indent", options->indent, "Spaces per level when indenting (default 2)")
                     ->check(CLI::Range(0, 32));
  compact->excludes(indent);
  auto* lenient = fmt->add_flag("--lenient", options->lenient,
                                "Read the widened grammar (comments, single quotes, unquoted names and text, "
                                "trailing commas); standard JSON is written");
  fmt->add_flag("--strict", options->strict, "RFC 8259 JSON (the default; kept as an alias)")->excludes(lenient);
  fmt->add_flag("--ascii,--escape", options->ascii, "Write non-ASCII characters as \\u escapes");
  fmt->add_option("-o,--output", options->output,
                  "Write to this file, replaced only once the whole document is written ('-': standard output)");
  fmt->add_option("FILE", options->file, "The document; '-' or none for standard input");
  fmt->footer(
      "Members keep their order, duplicate names stay, and every number is written as its literal. Strings are "
      "written with the fewest escapes ('\"', '\\' and control characters; '/' and non-ASCII as themselves). "
      "Lines end with LF; the output ends with one.\n\nExamples:\n  zor fmt data.json\n  zor fmt --compact "
      "big.json -o big.min.json\n  zor fmt --indent 4 --ascii - < in.json\n  zor fmt --lenient settings.json");
  commands.push_back({fmt, [options] { return RunFmt(*options); }});
}

}  // namespace zor_cli
