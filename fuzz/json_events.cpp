// The event reader and writer. For both grammars: the events of the text fed
// in pieces (sizes taken from the input) are the events of the whole text,
// error included; what the reader accepts writes standard text, compact and
// indented, that the standard reader reads back to the same compact text.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "json/event_reader.h"
#include "json/event_writer.h"

namespace {

// Every event as text, and the compact text of an accepted input.
struct Read {
  std::string events;
  bool ok = false;
  std::string compact;
};

Read ReadInPieces(std::string_view text, zor_json::ReaderOptions options, size_t piece, bool pretty = false) {
  zor_json::EventReader reader(options);
  Read out;
  zor_json::StringSink sink(out.compact);
  zor_json::WriterOptions layout;
  layout.pretty = pretty;
  zor_json::EventWriter writer(sink, layout);
  size_t at = 0;
  for (;;) {
    const zor_json::Event e = reader.Next();
    if (e == zor_json::Event::kNeedInput) {
      if (at < text.size()) {
        reader.Feed(text.substr(at, piece));
        at += piece;
      } else {
        reader.Finish();
      }
      continue;
    }
    out.events += static_cast<char>('A' + static_cast<int>(e));
    if (e == zor_json::Event::kError) {
      const zor_json::ReadError& error = reader.Error();
      out.events += error.message + "@" + std::to_string(error.line) + ":" + std::to_string(error.column) + "#" +
                    std::to_string(error.offset);
      return out;
    }
    if (e == zor_json::Event::kEndOfText) break;
    if (e == zor_json::Event::kName || e == zor_json::Event::kString || e == zor_json::Event::kNumber) {
      out.events += reader.Text();
      out.events += '|';
    }
    zor_json::WriteEvent(writer, reader, e);
  }
  writer.Finish();
  out.ok = true;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return zorfuzz::Run([&] {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t piece = size == 0 ? 1 : 1 + data[0] % 7;
    for (const zor_json::Grammar grammar : {zor_json::Grammar::kStandard, zor_json::Grammar::kLenient}) {
      zor_json::ReaderOptions options;
      options.grammar = grammar;
      const Read whole = ReadInPieces(text, options, size + 1);
      zorfuzz::Check(ReadInPieces(text, options, piece).events == whole.events, "pieces read as the whole text");
      if (!whole.ok) continue;
      const Read again = ReadInPieces(whole.compact, {}, whole.compact.size() + 1);
      zorfuzz::Check(again.ok, "the written text is standard JSON");
      zorfuzz::Check(again.compact == whole.compact, "the compact text reads back to itself");
      if (grammar == zor_json::Grammar::kStandard)
        zorfuzz::Check(again.events == whole.events, "the compact text gives the same events");
      const Read indented = ReadInPieces(text, options, size + 1, true);
      zorfuzz::Check(ReadInPieces(indented.compact, {}, indented.compact.size() + 1).compact == whole.compact,
                     "the indented text reads back to the compact text");
    }
  });
}
