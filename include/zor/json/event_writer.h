// zor_json: an event writer of UTF-8 JSON text.
//
// The writer takes the events an EventReader gives, in the same order, and
// writes standard JSON text to a sink (a string, a std::ostream, a file):
//
//   std::string text;
//   zor_json::StringSink sink(text);
//   zor_json::EventWriter writer(sink);
//   writer.BeginObject();
//   writer.Name("n");
//   writer.Number("1.50");     // the literal as given, checked
//   writer.EndObject();
//   writer.Finish();           // text == R"({"n":1.50})"
//
// Layout: compact, or indented with WriterOptions::indent spaces per level
// (default 2) and LF line ends; empty containers stay "{}" and "[]"; in
// indented text a member's name is followed by ": ". No line end follows
// the value.
//
// Strings are written with the minimal escapes: '"', '\' and the control
// characters (\b \f \n \r \t, else \u00XX); everything else as itself,
// '/' and non-ASCII characters included. WriterOptions::ascii writes every
// character outside ASCII as \u escapes (a pair of them above U+FFFF),
// escape_slash writes '/' as "\/". A lone surrogate in the three-byte form a
// UTF-16 reader gives (see EventReader) is written as its \u escape; other
// malformed UTF-8 raises EJsonWriterError.
//
// Numbers are written from their literal, which must be RFC 8259 number text
// (EJsonWriterError otherwise), so a number read is written back byte for
// byte; Int and Double write values (a double in the shortest text that reads
// back as the same double).
//
// Misuse (a value where a name is due, an unbalanced end, a second value)
// raises EJsonWriterError; a sink that cannot write raises
// platform::EWriteError. The writer keeps up to 64 KiB before it writes to
// the sink; Flush and Finish write it all.
//
// Thread contract: one writer per text and per thread.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "json/event_reader.h"
#include "platform/exceptions.h"
#include "zor_export.h"

namespace zor_json {

class ZOR_EXPORT EJsonWriterError : public platform::Exception {
 public:
  using platform::Exception::Exception;
};

// Where written text goes.
class ZOR_EXPORT OutputSink {
 public:
  virtual ~OutputSink();
  // Writes all the bytes or raises platform::EWriteError.
  virtual void Write(std::string_view bytes) = 0;
  virtual void Flush() {}
};

// Appends to a string.
class ZOR_EXPORT StringSink : public OutputSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void Write(std::string_view bytes) override;

 private:
  std::string& out_;
};

// Writes to a std::ostream; a stream in a failed state raises
// platform::EWriteError.
class ZOR_EXPORT StreamSink : public OutputSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void Write(std::string_view bytes) override;
  void Flush() override;

 private:
  std::ostream& out_;
};

// Creates (or replaces) a file; platform::EFCreateError when it cannot be
// created, platform::EWriteError when a write or Close fails. The
// destructor closes the file without reporting.
class ZOR_EXPORT FileSink : public OutputSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  void Write(std::string_view bytes) override;
  void Close();

 private:
  std::string path_;
  int fd_ = -1;
};

struct WriterOptions {
  bool pretty = false;        // indented layout
  int indent = 2;             // spaces per level when pretty
  bool ascii = false;         // non-ASCII characters as \u escapes
  bool escape_slash = false;  // '/' as "\/"
};

class ZOR_EXPORT EventWriter {
 public:
  explicit EventWriter(OutputSink& sink, WriterOptions options = {});
  ~EventWriter();
  EventWriter(const EventWriter&) = delete;
  EventWriter& operator=(const EventWriter&) = delete;

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Name(std::string_view utf8);
  void String(std::string_view utf8);
  // The literal as it stands; EJsonWriterError when it is not JSON number text.
  void Number(std::string_view literal);
  void Int(int64_t value);
  // EJsonWriterError for infinity and NaN, which JSON cannot write.
  void Double(double value);
  void Bool(bool value);
  void Null();

  // Writes what is kept to the sink.
  void Flush();
  // Checks that one whole value was written, then flushes.
  void Finish();

  // Containers open now.
  uint64_t Depth() const noexcept { return depth_; }
  // Bytes handed to the sink or kept so far.
  uint64_t Written() const noexcept { return flushed_ + buffer_.size(); }

 private:
  void BeforeValue();
  void Open(bool object, char bracket);
  void Close(bool object, char bracket);
  void NewLine(uint64_t depth);
  struct Undo {
    size_t size;
    bool empty, named;
  };
  Undo Mark() const;
  [[noreturn]] void Fail(const Undo& undo);
  bool Quoted(std::string_view utf8);
  void Put(std::string_view bytes) { buffer_.append(bytes); }
  void Put(char c) { buffer_.push_back(c); }
  // After each event: marks a top-level value complete, hands a full
  // buffer to the sink.
  void Ended() {
    if (depth_ == 0) done_ = true;
    if (buffer_.size() >= kBufferSize) Spill();
  }
  void Spill();
  bool InObject() const noexcept;

  static constexpr size_t kBufferSize = 64 * 1024;

  OutputSink& sink_;
  WriterOptions options_;
  std::string buffer_;
  uint64_t flushed_ = 0;
  uint64_t depth_ = 0;
  std::vector<uint64_t> kinds_;  // one bit per open container: 1 object, 0 array
  bool empty_ = true;            // the innermost container has nothing yet
  bool named_ = false;           // a name waits for its value
  bool done_ = false;            // the top-level value is complete
};

// Writes what the reader's last event carries (not kNeedInput, kEndOfText or
// kError). A number goes out as its literal; a lenient literal that is not
// JSON number text ("5.") goes out as its value.
ZOR_EXPORT void WriteEvent(EventWriter& writer, const EventReader& reader, Event event);

}  // namespace zor_json
