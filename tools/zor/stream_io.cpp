// Piecewise output to standard output or to a file replaced when complete,
// and piecewise input from a file or standard input.
#include "stream_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli.h"

namespace zor_cli {

namespace {

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

Output::Output(const std::string& path) : path_(path), to_stdout_(IsStandardInput(path)) {
  if (to_stdout_) return;
  // The temporary file shares the target's directory because the rename in Commit cannot cross
  // file systems.
  temp_ = path + ".zor-XXXXXX";
  // The call replaces the X's in temp_ with the name it picked, which Commit and the destructor
  // use later. With a umask of 022 the file ends up with mode 0644.
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) throw CommandError(kExitIo, "cannot create " + OneLine(path) + ": " + Reason(errno));
  // mkstemp makes the file private; give it the mode a new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
}

Output::~Output() {
  // The descriptor is -1 for standard output and after Commit, so only an uncommitted file is
  // removed.
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
}

void Output::Write(std::string_view bytes) {
  // Counted before the bytes go out, so after a failed write the total includes bytes that never
  // arrived.
  written_ += static_cast<int64_t>(bytes.size());
  if (to_stdout_) {
    WriteStdout(bytes);
    return;
  }
  // One call may take only part of the bytes: if 4 of 10 are taken, the next round offers the
  // other 6. An interrupted call is repeated with the same bytes.
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      throw CommandError(kExitIo, "cannot write " + OneLine(path_) + ": " + Reason(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
}

void Output::Commit() {
  if (to_stdout_) {
    FlushStdout();
    return;
  }
  const int fd = fd_;
  // Cleared first so that the destructor cannot close this descriptor number a second time.
  fd_ = -1;
  // Closing can report a delayed write error; the rename is then skipped and the old file stays.
  if (::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    // Saved because unlink may overwrite errno.
    const int error = errno;
    ::unlink(temp_.c_str());
    throw CommandError(kExitIo, "cannot write " + OneLine(path_) + ": " + Reason(error));
  }
}

int32_t OutputStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  output_.Write(std::string_view(static_cast<const char*>(buffer), static_cast<size_t>(count)));
  if (on_write_) on_write_();
  return count;
}

int64_t OutputStream::Seek(int64_t offset, platform::TSeekOrigin origin) {
  // Only seeks that leave the position alone succeed. After 100 bytes, offset 0 from the current
  // position or the end gives 100, as does offset 100 from the beginning.
  if ((origin == platform::TSeekOrigin::soCurrent || origin == platform::TSeekOrigin::soEnd) && offset == 0)
    return output_.Written();
  if (origin == platform::TSeekOrigin::soBeginning && offset == output_.Written()) return offset;
  throw platform::EStreamError("the output cannot be repositioned");
}

void OutputStream::SetSize(int64_t size) {
  if (size != output_.Written()) throw platform::EStreamError("the output cannot be resized");
}

InputStream::InputStream(const std::string& path, std::function<void(int64_t)> onRead) : on_read_(std::move(onRead)) {
  if (IsStandardInput(path)) {
    name_ = "<stdin>";
    return;
  }
  name_ = path;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    fd_ = 0;
    throw CommandError(kExitIo, "cannot open " + OneLine(path) + ": " + Reason(errno));
  }
}

InputStream::~InputStream() {
  // Descriptor 0 marks standard input, which was not opened here and is left open.
  if (fd_ != 0) ::close(fd_);
}

int32_t InputStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  for (;;) {
    // This may return fewer bytes than asked for. At the end of input it returns 0, and the
    // callback still runs with an unchanged total.
    const ssize_t got = ::read(fd_, buffer, static_cast<size_t>(count));
    if (got >= 0) {
      read_ += got;
      if (on_read_) on_read_(read_);
      return static_cast<int32_t>(got);
    }
    if (errno != EINTR) throw CommandError(kExitIo, "cannot read " + OneLine(name_) + ": " + Reason(errno));
  }
}

int32_t InputStream::Write(const void*, int32_t) { throw platform::EStreamError("the input cannot be written"); }

int64_t InputStream::Seek(int64_t offset, platform::TSeekOrigin origin) {
  // Unlike in OutputStream, soEnd is refused even with offset 0, since the count read so far need
  // not be the input's length.
  if (origin == platform::TSeekOrigin::soCurrent && offset == 0) return read_;
  if (origin == platform::TSeekOrigin::soBeginning && offset == read_) return offset;
  throw platform::EStreamError("the input cannot be repositioned");
}

void InputStream::SetSize(int64_t) { throw platform::EStreamError("the input cannot be resized"); }

}  // namespace zor_cli
