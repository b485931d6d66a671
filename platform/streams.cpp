#include "platform/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/strings.h"

namespace platform {

// Measured by seeking to the end and back, so the position moves for a moment; file streams get
// their size this way.
int64_t TStream::GetSize() {
  int64_t position = Seek(0, TSeekOrigin::soCurrent);
  int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError(ReadErrorMessage());
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError(WriteErrorMessage());
}

std::string TStream::ReadErrorMessage() const { return "Stream read error"; }
std::string TStream::WriteErrorMessage() const { return "Stream write error"; }

namespace {
// The largest piece one Read or Write is given (their counts are 32-bit).
constexpr size_t kLargestPiece = size_t{1} << 30;
}  // namespace

std::string TStream::ReadRemaining() {
  const int64_t remaining = GetSize() - GetPosition();
  if (remaining <= 0) return std::string();
  std::string bytes(static_cast<size_t>(remaining), '\0');
  size_t total = 0;
  while (total < bytes.size()) {
    const size_t piece = std::min(bytes.size() - total, kLargestPiece);
    const int32_t got = Read(&bytes[total], static_cast<int32_t>(piece));
    if (got < 0) throw EReadError(ReadErrorMessage());
    if (got == 0) break;
    total += static_cast<size_t>(got);
  }
  bytes.resize(total);
  return bytes;
}

void TStream::WriteAll(std::string_view bytes) {
  for (size_t written = 0; written < bytes.size();) {
    const size_t piece = std::min(bytes.size() - written, kLargestPiece);
    WriteBuffer(bytes.data() + written, static_cast<int32_t>(piece));
    written += piece;
  }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.GetSize();
  }
  char buffer[64 * 1024];
  int64_t left = count;
  while (left > 0) {
    // A count of 150000 goes as 65536, 65536 and 18928 bytes; ReadBuffer raises if the source ends
    // early.
    int32_t chunk = static_cast<int32_t>(std::min<int64_t>(left, sizeof buffer));
    source.ReadBuffer(buffer, chunk);
    WriteBuffer(buffer, chunk);
    left -= chunk;
  }
  return count;
}

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
  // Seek may leave the position past the end, where there is nothing to read.
  if (count <= 0 || position_ >= static_cast<int64_t>(data_.size())) return 0;
  int64_t available = static_cast<int64_t>(data_.size()) - position_;
  int32_t n = static_cast<int32_t>(std::min<int64_t>(count, available));
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  size_t end = static_cast<size_t>(position_) + static_cast<size_t>(count);
  // With 10 bytes held and the position at 15, writing 5 gives end 20; resize fills bytes 10 to 14
  // with zeros.
  if (end > data_.size()) {
    // At least doubling the capacity keeps many small appends from copying the whole block each
    // time.
    if (end > data_.capacity()) data_.reserve(std::max(end, data_.capacity() * 2));
    data_.resize(end);
  }
  std::memcpy(data_.data() + position_, buffer, count);
  position_ = static_cast<int64_t>(end);
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == TSeekOrigin::soBeginning ? 0
                 : origin == TSeekOrigin::soCurrent ? position_
                                                    : static_cast<int64_t>(data_.size());
  // A target past the end is accepted and the data grows only on the next Write. With 10 bytes,
  // offset -4 from soEnd gives 6.
  int64_t target = base + offset;
  if (target < 0) throw EStreamError("Invalid stream position");
  position_ = target;
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0) throw EStreamError("Invalid stream size");
  data_.resize(static_cast<size_t>(size));
  if (position_ > size) position_ = size;
}

void TMemoryStream::Clear() {
  data_.clear();
  // clear alone would keep the capacity.
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  // Opened before data_ is touched, so a failed open leaves the old content in place.
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  int64_t size = file.GetSize();
  data_.resize(static_cast<size_t>(size));
  if (size > 0) file.ReadBuffer(data_.data(), static_cast<int32_t>(size));
  position_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream file(fileName, fmCreate);
  if (!data_.empty()) file.WriteBuffer(data_.data(), static_cast<int32_t>(data_.size()));
}

std::string OsFileName(const std::string& fileName) { return ToUtf8(FromAnsi(fileName)); }

namespace {

// The zeroed l_start and l_len cover the whole file, however far it grows. F_OFD_SETLK does not
// wait: a conflicting lock makes it fail at once. The lock belongs to this open, so two opens
// within one process conflict as well.
bool LockWholeFile(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// True when another open of the file holds a lock that denies writing.
bool WritingDenied(int fd) {
  struct flock probe {};
  // A write lock conflicts with shared and exclusive locks alike, so the probe finds either; the
  // kernel sets l_type to F_UNLCK when nothing conflicts. A failed query counts as not denied.
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : file_name_(fileName) {
  const std::string osName = OsFileName(fileName);
  const bool create = mode == fmCreate || (mode & 0xFF00) == fmCreate;
  int flags = O_CLOEXEC;
  uint16_t access = create ? fmOpenReadWrite : (mode & 0x3);
  uint16_t share = mode & 0xF0;
  if (create)
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  else if (access == fmOpenWrite)
    flags |= O_WRONLY;
  else if (access == fmOpenReadWrite)
    flags |= O_RDWR;
  else
    flags |= O_RDONLY;
  fd_ = ::open(osName.c_str(), flags, 0644);
  struct stat st;
  if (fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    // A folder opens for reading, then fails every read: refuse it here.
    ::close(fd_);
    fd_ = -1;
    errno = EISDIR;
  }
  if (fd_ < 0) {
    std::string reason = std::strerror(errno);
    if (create) throw EFCreateError("Cannot create file \"" + fileName + "\". " + reason);
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + reason);
  }
  bool ok = true;
  if (access != fmOpenRead && WritingDenied(fd_)) ok = false;
  if (ok && share == fmShareDenyWrite) ok = LockWholeFile(fd_, F_RDLCK);
  if (ok && share == fmShareExclusive && access != fmOpenRead) ok = LockWholeFile(fd_, F_WRLCK);
  if (!ok) {
    ::close(fd_);
    fd_ = -1;
    const std::string reason = "The process cannot access the file because it is being used by another process.";
    if (create) throw EFCreateError("Cannot create file \"" + fileName + "\". " + reason);
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + reason);
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int32_t TFileStream::Read(void* buffer, int32_t count) {
  last_error_ = 0;
  if (count <= 0) return 0;
  int32_t total = 0;
  while (total < count) {
    ssize_t n = ::read(fd_, static_cast<char*>(buffer) + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      last_error_ = errno;
      return -1;
    }
    if (n == 0) break;  // the end of the file
    total += static_cast<int32_t>(n);
  }
  return total;
}

int32_t TFileStream::Write(const void* buffer, int32_t count) {
  last_error_ = 0;
  if (count <= 0) return 0;
  int32_t total = 0;
  while (total < count) {
    ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    // A full disk takes what fits, then refuses the rest (ENOSPC); a write
    // that takes nothing without an error is no better.
    if (n <= 0) {
      last_error_ = n < 0 ? errno : ENOSPC;
      return -1;
    }
    total += static_cast<int32_t>(n);
  }
  return total;
}

std::string TFileStream::ReadErrorMessage() const {
  return "Cannot read file \"" + file_name_ + "\". " +
         (last_error_ != 0 ? std::strerror(last_error_) : "The file ends before the bytes asked for");
}

std::string TFileStream::WriteErrorMessage() const {
  return "Cannot write file \"" + file_name_ + "\". " + std::strerror(last_error_ != 0 ? last_error_ : ENOSPC);
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  off_t result = ::lseek(fd_, offset, whence);
  if (result < 0) throw EStreamError("Cannot seek in file \"" + file_name_ + "\". " + std::strerror(errno));
  return result;
}

void TFileStream::SetSize(int64_t size) {
  if (::ftruncate(fd_, size) != 0)
    throw EStreamError("Cannot set the size of file \"" + file_name_ + "\". " + std::strerror(errno));
  // ftruncate leaves the offset alone, so a position beyond the new end is pulled back to it.
  if (GetPosition() > size) Seek(size, TSeekOrigin::soBeginning);
}

}  // namespace platform
