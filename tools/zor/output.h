// Output of the zor command that is written piece by piece: to standard
// output, or to a file that appears (replacing the old one) only once the
// command has written all of it.
#pragma once

#include <cstdint>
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
// write raises CommandError(kExitIo).
class OutputStream : public platform::TStream {
 public:
  explicit OutputStream(Output& output) : output_(output) {}
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, platform::TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

 private:
  Output& output_;
};

}  // namespace zor_cli
