// Streams of the zor command: output written piece by piece to standard
// output or to a file that appears (replacing the old one) only once the
// command has written all of it, and input read piece by piece from a file
// or standard input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/streams.h"

namespace zor_cli {

class Output {
 public:
  // "-" or the empty name is standard output; any other name is a file,
  // written through a temporary file beside it. Raises CommandError(kExitIo)
  // when the temporary file cannot be created.
  explicit Output(const std::string& path);
  // Without Commit, a file output is removed and the old file stays.
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Raises CommandError(kExitIo) when the bytes cannot be written.
  void Write(std::string_view bytes);
  // Makes a file output the named file; flushes standard output. Raises
  // CommandError(kExitIo) on failure.
  void Commit();
  int64_t Written() const { return written_; }

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool to_stdout_;
  int64_t written_ = 0;
};

// A write-only platform stream over an Output, for writers that take a
// stream. Reads give 0 bytes; the position is the count written. A failed
// write raises CommandError(kExitIo). `onWrite` (may be empty) runs after
// each write.
class OutputStream : public platform::TStream {
 public:
  explicit OutputStream(Output& output, std::function<void()> onWrite = {})
      : output_(output), on_write_(std::move(onWrite)) {}
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, platform::TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

 private:
  Output& output_;
  std::function<void()> on_write_;
};

// A read-only platform stream over a file or standard input ("-"), for
// readers that take a stream. Raises CommandError(kExitIo) naming the file
// when it cannot be opened or read. The position is the count read; it
// cannot be moved. `onRead` (may be empty) runs after each read with the
// bytes read so far.
class InputStream : public platform::TStream {
 public:
  explicit InputStream(const std::string& path, std::function<void(int64_t)> onRead = {});
  ~InputStream() override;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void*, int32_t) override;
  int64_t Seek(int64_t offset, platform::TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  // The name for messages ("<stdin>" for standard input).
  const std::string& Name() const { return name_; }
  // Whether the input is a file that can be read again from the start.
  bool Rereadable() const { return fd_ != 0; }

 private:
  std::string name_;
  int fd_ = 0;
  int64_t read_ = 0;
  std::function<void(int64_t)> on_read_;
};

}  // namespace zor_cli
