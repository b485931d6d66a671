/*
 * Feeds a pull reader from a file descriptor. Next() asks the reader for events and calls Refill()
 * when it runs dry; Refill() hands over one piece, or marks the end of the text. Descriptor 0
 * doubles as standard input, which is never closed here.
 */
#include "event_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zor_cli {

namespace {

// The most one read asks for: 1,048,576 bytes.
constexpr size_t kPiece = 1 << 20;

}  // namespace

EventInput::EventInput(const std::string& path, const zor_json::ReaderOptions& options, const std::string& what)
    : reader_(options), progress_(what) {
  progress_.SetWhat(what, "bytes");
  if (IsStandardInput(path)) {
    name_ = "<stdin>";
  } else {
    name_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      fd_ = 0;
      throw CommandError(kExitIo, "cannot open " + OneLine(path) + ": " + std::strerror(errno));
    }
  }
  buffer_.resize(kPiece);
}

EventInput::~EventInput() {
  if (fd_ != 0) ::close(fd_);
}

// Returns after one piece or at the end of input, and retries only a read interrupted by a signal.
// Each read overwrites buffer_, so it must wait until the reader wants more.
void EventInput::Refill() {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      read_ += got;
      progress_.Update(read_);
      reader_.Feed(std::string_view(buffer_.data(), static_cast<size_t>(got)));
      return;
    }
    if (got == 0) {
      reader_.Finish();
      return;
    }
    if (errno != EINTR) throw CommandError(kExitIo, "cannot read " + OneLine(name_) + ": " + std::strerror(errno));
  }
}

std::string EventInput::FailureLine() const {
  const zor_json::ReadError& e = reader_.Error();
  return OneLine(name_) + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + OneLine(e.message);
}

zor_json::ReaderOptions GrammarOptions(bool lenient) {
  zor_json::ReaderOptions options;
  options.grammar = lenient ? zor_json::Grammar::kLenient : zor_json::Grammar::kStandard;
  return options;
}

}  // namespace zor_cli
