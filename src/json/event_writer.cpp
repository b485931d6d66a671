// The event writer: layout, escaping, checked number literals.
#include "json/event_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

#include "json/internal/byte_scan.h"
#include "json/internal/utf8_sequence.h"
#include "json_common/internal/number_text.h"

namespace zor_json {

namespace {

// Writes JSON text from a sequence of calls, one for each event, and refuses calls that would
// break its structure. Values pass through BeforeValue, which checks the place and puts the comma
// and line break of an array element; in an object Name does that. The text gathers in buffer_ and
// Spill hands it to the sink, so a caller must end with Finish or Flush, as the destructor writes
// nothing. depth_, kinds_, empty_ and named_ hold the place in the text, and a string that fails
// its UTF-8 check restores what it changed.
const char kHex[] = "0123456789abcdef";

void AppendEscape(std::string& out, uint32_t unit) {
  const char escape[6] = {'\\',           'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15],
                          kHex[unit & 15]};
  out.append(escape, 6);
}

}  // namespace

OutputSink::~OutputSink() = default;

void StringSink::Write(std::string_view bytes) { out_.append(bytes); }

// Stream errors become exceptions here; a stream that had already failed throws as well.
void StreamSink::Write(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) throw platform::EWriteError("cannot write the JSON text to the stream");
}

void StreamSink::Flush() {
  out_.flush();
  if (!out_) throw platform::EWriteError("cannot write the JSON text to the stream");
}

FileSink::FileSink(const std::string& path) : path_(path) {
  // An existing file is emptied at once. O_CLOEXEC keeps the descriptor out of programs started by
  // exec.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw platform::EFCreateError("cannot create " + path + ": " + std::strerror(errno));
}

// Closes without a word about errors, since a destructor must not throw. Call Close to learn
// whether closing succeeded.
FileSink::~FileSink() {
  if (fd_ >= 0) ::close(fd_);
}

void FileSink::Write(std::string_view bytes) {
  if (fd_ < 0) throw platform::EWriteError("cannot write " + path_ + ": the file is closed");
  // write may take fewer bytes than given, so the loop goes on with the rest. A signal before any
  // byte was written is no error.
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      throw platform::EWriteError("cannot write " + path_ + ": " + std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
}

void FileSink::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Given up before the close, so that neither a second Close nor the destructor closes the same
  // number again when this one fails.
  fd_ = -1;
  if (::close(fd) != 0) throw platform::EWriteError("cannot write " + path_ + ": " + std::strerror(errno));
}

EventWriter::EventWriter(OutputSink& sink, WriterOptions options) : sink_(sink), options_(options) {
  // A negative indent would become a huge count in the unsigned product of NewLine.
  if (options_.indent < 0) options_.indent = 0;
  buffer_.reserve(kBufferSize + 256);
}

EventWriter::~EventWriter() = default;

// The innermost container has its bit at depth_ - 1. At the top level there is none and the answer
// is false.
bool EventWriter::InObject() const noexcept {
  return depth_ > 0 && ((kinds_[(depth_ - 1) >> 6] >> ((depth_ - 1) & 63)) & 1) != 0;
}

// If the sink throws, buffer_ and flushed_ stay as they were.
void EventWriter::Spill() {
  sink_.Write(buffer_);
  flushed_ += buffer_.size();
  buffer_.clear();
}

void EventWriter::Flush() {
  if (!buffer_.empty()) Spill();
  sink_.Flush();
}

void EventWriter::Finish() {
  // Checked before the flush, so an incomplete text throws without handing over what is still
  // buffered.
  if (!done_) throw EJsonWriterError(depth_ > 0 ? "the JSON text ends inside a container" : "no value was written");
  Flush();
}

void EventWriter::NewLine(uint64_t depth) {
  Put('\n');
  for (uint64_t i = 0, n = depth * static_cast<uint64_t>(options_.indent); i < n; ++i) Put(' ');
}

// The checks come before any output, so a refused value leaves the text unchanged. In an object
// the value uses up the name, and its comma was already written by Name.
void EventWriter::BeforeValue() {
  if (done_) throw EJsonWriterError("a second value after the whole JSON value");
  if (depth_ == 0) return;
  if (InObject()) {
    if (!named_) throw EJsonWriterError("a value in an object needs a name first");
    named_ = false;
    return;
  }
  if (!empty_) Put(',');
  if (options_.pretty) NewLine(depth_);
  empty_ = false;
}

// empty_ now speaks of the new container, so its first entry gets no comma. The kind bit is set or
// cleared explicitly, because an earlier container at this depth may have left the other value.
void EventWriter::Open(bool object, char bracket) {
  BeforeValue();
  Put(bracket);
  const uint64_t word = depth_ >> 6;
  if (word >= kinds_.size()) kinds_.push_back(0);
  const uint64_t bit = uint64_t{1} << (depth_ & 63);
  kinds_[word] = object ? kinds_[word] | bit : kinds_[word] & ~bit;
  ++depth_;
  empty_ = true;
  Ended();
}

void EventWriter::Close(bool object, char bracket) {
  // named_ is true after a name without its value, which may not be followed by '}'.
  if (depth_ == 0 || InObject() != object || named_)
    throw EJsonWriterError(object ? "an object end without its object" : "an array end without its array");
  --depth_;
  // An empty container stays on one line as [] or {}. The depth is already lowered, so the bracket
  // lines up with the line that opened it.
  if (options_.pretty && !empty_) NewLine(depth_);
  Put(bracket);
  // The enclosing container now holds at least this value, so its next entry needs a comma.
  empty_ = false;
  Ended();
}

void EventWriter::BeginObject() { Open(true, '{'); }
void EventWriter::EndObject() { Close(true, '}'); }
void EventWriter::BeginArray() { Open(false, '['); }
void EventWriter::EndArray() { Close(false, ']'); }

void EventWriter::Name(std::string_view utf8) {
  if (!InObject() || named_) throw EJsonWriterError("a member name outside an object or after another name");
  // Marked before the comma and the line break, so that a bad name takes them back too.
  const Undo undo = Mark();
  if (!empty_) Put(',');
  if (options_.pretty) NewLine(depth_);
  empty_ = false;
  if (!Quoted(utf8)) Fail(undo);
  if (options_.pretty) {
    Put(": ");
  } else {
    Put(':');
  }
  named_ = true;
  Ended();
}

void EventWriter::String(std::string_view utf8) {
  // Marked before BeforeValue, which may write a comma and clears named_. After a failure the
  // caller can still write another value for the same name.
  const Undo undo = Mark();
  BeforeValue();
  if (!Quoted(utf8)) Fail(undo);
  Ended();
}

void EventWriter::Number(std::string_view literal) {
  // Tested first, so a bad literal changes nothing. The message quotes at most its first 64 bytes.
  if (!zor_json::internal::IsJsonNumber(literal))
    throw EJsonWriterError("not a JSON number: '" + std::string(literal.substr(0, 64)) + "'");
  BeforeValue();
  Put(literal);
  Ended();
}

void EventWriter::Int(int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminating
  // zero, so the length comes from its end pointer.
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  BeforeValue();
  Put(std::string_view(text, static_cast<size_t>(result.ptr - text)));
  Ended();
}

void EventWriter::Double(double value) {
  if (!std::isfinite(value)) throw EJsonWriterError("JSON has no text for infinity or NaN");
  char text[32];
  // Gives the shortest text that reads back as the same double, at most 24 characters, as in
  // -2.2250738585072014e-308.
  const auto result = std::to_chars(text, text + sizeof text, value);
  BeforeValue();
  Put(std::string_view(text, static_cast<size_t>(result.ptr - text)));
  Ended();
}

void EventWriter::Bool(bool value) {
  BeforeValue();
  Put(value ? std::string_view("true") : std::string_view("false"));
  Ended();
}

void EventWriter::Null() {
  BeforeValue();
  Put(std::string_view("null"));
  Ended();
}

EventWriter::Undo EventWriter::Mark() const { return {buffer_.size(), empty_, named_}; }

void EventWriter::Fail(const Undo& undo) {
  // Cutting back to the marked size works only because buffer_ has not been spilled since Mark.
  buffer_.resize(undo.size);
  empty_ = undo.empty;
  named_ = undo.named;
  throw EJsonWriterError("a string that is not UTF-8");
}

// Into the buffer, which spills only between events: a string that turns out
// not to be UTF-8 is taken back whole.
bool EventWriter::Quoted(std::string_view utf8) {
  buffer_.push_back('"');
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  // Without escape_slash the third byte sought repeats the quote, so slashes stay in the plain
  // runs.
  const char slash = options_.escape_slash ? '/' : '"';
  while (p < end) {
    const char* special = internal::FindSpecialByte(p, end, '"', '\\', slash);
    if (special != p) buffer_.append(p, static_cast<size_t>(special - p));
    p = special;
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      switch (c) {
        case '"': buffer_.append("\\\""); break;
        case '\\': buffer_.append("\\\\"); break;
        case '/': buffer_.append("\\/"); break;
        case '\b': buffer_.append("\\b"); break;
        case '\f': buffer_.append("\\f"); break;
        case '\n': buffer_.append("\\n"); break;
        case '\r': buffer_.append("\\r"); break;
        case '\t': buffer_.append("\\t"); break;
        default: AppendEscape(buffer_, c); break;
      }
      ++p;
      continue;
    }
    uint32_t code = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    int n = internal::Utf8Sequence(bytes, reinterpret_cast<const unsigned char*>(end), &code);
    // Utf8Sequence rejects encoded surrogates, so they are picked out here. ED A0 BD gives 0xD000
    // | 0x800 | 0x3D = 0xD83D.
    if (n <= 0 && c == 0xED && end - p >= 3 && bytes[1] >= 0xA0 && bytes[1] <= 0xBF && (bytes[2] & 0xC0) == 0x80) {
      // A lone surrogate carried in three bytes: only an escape can write it.
      AppendEscape(buffer_, 0xD000 | ((bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F));
      p += 3;
      continue;
    }
    // A sequence cut by the end of the string, n = 0, is an error too, since no more bytes follow.
    if (n <= 0) return false;
    if (options_.ascii) {
      // U+1F600 less 0x10000 is 0xF600: the upper ten bits give 0xD83D and the lower ten 0xDE00.
      if (code >= 0x10000) {
        AppendEscape(buffer_, 0xD800 + ((code - 0x10000) >> 10));
        AppendEscape(buffer_, 0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        AppendEscape(buffer_, code);
      }
    } else {
      buffer_.append(p, static_cast<size_t>(n));
    }
    p += n;
  }
  buffer_.push_back('"');
  return true;
}

// Passes the reader's present event on to the writer. Text and numbers are taken from the reader,
// so call it before the reader's next step.
void WriteEvent(EventWriter& writer, const EventReader& reader, Event event) {
  switch (event) {
    case Event::kBeginObject: writer.BeginObject(); break;
    case Event::kEndObject: writer.EndObject(); break;
    case Event::kBeginArray: writer.BeginArray(); break;
    case Event::kEndArray: writer.EndArray(); break;
    case Event::kName: writer.Name(reader.Text()); break;
    case Event::kString: writer.String(reader.Text()); break;
    case Event::kNumber:
      // A standard literal is copied as written, which keeps its digits. Other number forms are
      // written anew from their value.
      if (reader.IsStandardNumber()) {
        writer.Number(reader.Text());
      } else if (reader.HasInt64()) {
        writer.Int(reader.Int64());
      } else {
        // Double throws on infinity and NaN, so these are written as 0.
        writer.Double(std::isfinite(reader.Double()) ? reader.Double() : 0.0);
      }
      break;
    case Event::kTrue: writer.Bool(true); break;
    case Event::kFalse: writer.Bool(false); break;
    case Event::kNull: writer.Null(); break;
    // These carry nothing to write, so a copying loop has to deal with them itself.
    case Event::kNeedInput:
    case Event::kEndOfText:
    case Event::kError: break;
  }
}

}  // namespace zor_json
