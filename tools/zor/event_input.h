// A document read as events, piece by piece, from a file or standard input:
// memory stays that of one piece and the reader's, whatever the size of the
// text. A progress line counts the bytes on a terminal.
#pragma once

#include <string>

#include "cli.h"
#include "json/event_reader.h"
#include "progress.h"

namespace zor_cli {

// An open input: a file or standard input ("-" or the empty name).
class EventInput {
 public:
  // Raises CommandError(kExitIo) naming the file when it cannot be opened.
  EventInput(const std::string& path, const zor_json::ReaderOptions& options, const std::string& what);
  ~EventInput();
  EventInput(const EventInput&) = delete;
  EventInput& operator=(const EventInput&) = delete;

  // The next event, reading more of the input as the reader needs it (never
  // kNeedInput). Raises CommandError(kExitIo) when the input cannot be read.
  zor_json::Event Next() {
    for (;;) {
      const zor_json::Event event = reader_.Next();
      if (event != zor_json::Event::kNeedInput) return event;
      Refill();
    }
  }
  zor_json::EventReader& Reader() { return reader_; }
  // The name for messages ("<stdin>" for standard input).
  const std::string& Name() const { return name_; }
  // "NAME:LINE:COLUMN: message" of the reader's error.
  std::string FailureLine() const;

 private:
  void Refill();

  std::string name_;
  int fd_ = 0;
  std::string buffer_;
  int64_t read_ = 0;
  zor_json::EventReader reader_;
  Progress progress_;
};

// Reads the whole input and calls on_event(reader, event) for each event up
// to the end; raises CommandError(kExitInput) with the failure line when the
// text is not JSON.
template <class OnEvent>
void ReadEvents(EventInput& input, OnEvent&& onEvent) {
  for (;;) {
    const zor_json::Event event = input.Next();
    if (event == zor_json::Event::kEndOfText) return;
    if (event == zor_json::Event::kError) throw CommandError(kExitInput, input.FailureLine());
    onEvent(input.Reader(), event);
  }
}

// The reader's options for the command's grammar flag.
zor_json::ReaderOptions GrammarOptions(bool lenient);

}  // namespace zor_cli
