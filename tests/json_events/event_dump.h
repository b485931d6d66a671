// The events of a text as one line, for comparing reads: "{ n:a 1 [ s:x ] }"
// (n: name, s: string, numbers as their literal then '=' and the value
// kind, t/f/z for true, false, null), or "error: message @line:column#offset".
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "json/event_reader.h"

namespace zortest {

inline void DumpEvent(zor_json::EventReader& reader, zor_json::Event event, std::string& out) {
  using zor_json::Event;
  switch (event) {
    case Event::kBeginObject: out += "{ "; break;
    case Event::kEndObject: out += "} "; break;
    case Event::kBeginArray: out += "[ "; break;
    case Event::kEndArray: out += "] "; break;
    case Event::kName: out += "n:" + std::string(reader.Text()) + " "; break;
    case Event::kString: out += "s:" + std::string(reader.Text()) + " "; break;
    case Event::kNumber:
      out += std::string(reader.Text()) + (reader.HasInt64() ? "=i " : reader.IsInteger() ? "=I " : "=d ");
      break;
    case Event::kTrue: out += "t "; break;
    case Event::kFalse: out += "f "; break;
    case Event::kNull: out += "z "; break;
    case Event::kError: {
      const zor_json::ReadError& e = reader.Error();
      out += "error: " + e.message + " @" + std::to_string(e.line) + ":" + std::to_string(e.column) + "#" +
             std::to_string(e.offset);
      break;
    }
    case Event::kNeedInput:
    case Event::kEndOfText: break;
  }
}

// Feeds the pieces (Finish after the last) and hands every event to
// take(reader, event) up to the end of the text or an error; false when the
// text did not end. Each piece is fed from a heap block of its own size,
// overwritten once the reader has used it up: a read past a piece's end
// shows under the address sanitizer, a read of a piece after its time as
// wrong text.
template <class Take>
inline bool ReadPieces(const std::vector<std::string_view>& pieces, zor_json::ReaderOptions options, Take take) {
  zor_json::EventReader reader(options);
  std::vector<std::unique_ptr<char[]>> copies;
  for (size_t i = 0; i <= pieces.size(); ++i) {
    if (i < pieces.size()) {
      copies.emplace_back(new char[pieces[i].size()]);
      std::memcpy(copies.back().get(), pieces[i].data(), pieces[i].size());
      reader.Feed(std::string_view(copies.back().get(), pieces[i].size()));
    } else {
      reader.Finish();
    }
    for (;;) {
      const zor_json::Event event = reader.Next();
      if (event == zor_json::Event::kNeedInput) break;
      take(reader, event);
      if (event == zor_json::Event::kEndOfText || event == zor_json::Event::kError) return true;
    }
    if (i < pieces.size()) std::memset(copies.back().get(), '#', pieces[i].size());
  }
  return false;
}

// Reads the text fed in the given pieces and dumps every event.
inline std::string DumpPieces(const std::vector<std::string_view>& pieces, zor_json::ReaderOptions options = {}) {
  std::string out;
  const bool ended = ReadPieces(
      pieces, options, [&](zor_json::EventReader& reader, zor_json::Event event) { DumpEvent(reader, event, out); });
  return ended ? out : out + "(no end)";
}

inline std::string Dump(std::string_view text, zor_json::ReaderOptions options = {}) {
  return DumpPieces({text}, options);
}

}  // namespace zortest
