// Reading inputs and writing outputs for the zor command.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli.h"
#include "stream_io.h"

namespace zor_cli {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// Reads everything from an open descriptor; false (errno set) on a read error.
bool ReadAll(int fd, std::string& out) {
  char buffer[65536];
  for (;;) {
    // A read may return fewer bytes than asked for, as pipes often do, so only a result of 0 ends
    // the input. A call interrupted by a signal (EINTR) is repeated.
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      out.append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

}  // namespace

bool IsStandardInput(const std::string& path) { return path.empty() || path == "-"; }

Input ReadInput(const std::string& path) {
  Input input;
  if (IsStandardInput(path)) {
    input.name = "<stdin>";
    if (!ReadAll(STDIN_FILENO, input.bytes))
      throw CommandError(kExitIo, "cannot read standard input: " + SystemReason(errno));
    return input;
  }
  input.name = path;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw CommandError(kExitIo, "cannot open " + OneLine(path) + ": " + SystemReason(errno));
  const bool ok = ReadAll(fd, input.bytes);
  // The close call may overwrite errno, so the reason for a failed read is saved first.
  const int error = errno;
  ::close(fd);
  if (!ok) throw CommandError(kExitIo, "cannot read " + OneLine(path) + ": " + SystemReason(error));
  return input;
}

void RequireStandardInputOnce(const std::vector<std::string>& paths) {
  int count = 0;
  // An empty name counts like "-": the names "-", "a.json" and "" give 2 and are refused.
  for (const std::string& path : paths) count += IsStandardInput(path) ? 1 : 0;
  if (count > 1) throw CommandError(kExitUsage, "standard input can be named only once");
}

void WriteStdout(std::string_view bytes) {
  // The stream may buffer these bytes, so a full disk can go unnoticed here and show up only in
  // FlushStdout.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
    throw CommandError(kExitIo, "cannot write standard output: " + SystemReason(errno));
}

void FlushStdout() {
  // The error flag of the stream stays set after an earlier failed write, so that failure is
  // caught even when this flush succeeds.
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw CommandError(kExitIo, "cannot write standard output: " + SystemReason(errno));
}

void WriteOutput(const std::string& path, std::string_view bytes) {
  Output output(path);
  output.Write(bytes);
  output.Commit();
}

std::string OneLine(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // As a signed char, a UTF-8 byte from 0x80 up would be negative and be escaped as a control
    // character; unsigned, it passes through unchanged.
    const auto unit = static_cast<unsigned char>(c);
    if (unit >= 0x20 && unit != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\u00";
      out += kHex[unit >> 4];
      out += kHex[unit & 15];
    }
  }
  return out;
}

}  // namespace zor_cli
