// Byte streams: the abstract TStream, an in-memory stream and a file stream.
//
// Thread contract: a stream is used by one thread at a time.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A positioned sequence of bytes. Read and Write move the position by what
// they transfer and return that count: a short Read means the end of the
// data; -1 means the transfer failed (a file stream: the system reported an
// error, such as a full disk; part of the bytes may have been transferred).
// ReadBuffer and WriteBuffer transfer all or raise EReadError / EWriteError,
// whose messages come from ReadErrorMessage / WriteErrorMessage.
class ZOR_EXPORT TStream {
 public:
  virtual ~TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  // Returns the new position. Raises EStreamError for a negative position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  // Truncates or extends (with zero bytes); the position is kept but not
  // beyond the new end.
  virtual void SetSize(int64_t size) = 0;

  int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  virtual int64_t GetSize();

  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);
  // Copies `count` bytes from `source` (all from its start when count is 0).
  int64_t CopyFrom(TStream& source, int64_t count);
  // Up to GetSize() - GetPosition() bytes from the position on: exactly the
  // bytes Read gives (fewer when it stops early). Any length, in pieces.
  std::string ReadRemaining();
  // WriteBuffer of bytes of any length, in pieces.
  void WriteAll(std::string_view bytes);

  // The messages of the EReadError / EWriteError for the last Read or Write
  // that failed or came short: "Stream read error" / "Stream write error";
  // a file stream names its file and the system's reason.
  virtual std::string ReadErrorMessage() const;
  virtual std::string WriteErrorMessage() const;

 protected:
  TStream() = default;
};

// A growable block of memory.
class ZOR_EXPORT TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  int64_t GetSize() override { return static_cast<int64_t>(data_.size()); }

  // The bytes, valid until the next write or size change.
  const uint8_t* Memory() const { return data_.data(); }
  std::string DataString() const { return std::string(data_.begin(), data_.end()); }
  void Clear();
  // File names are 8-bit texts in the system code page.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);

 private:
  std::vector<uint8_t> data_;
  int64_t position_ = 0;
};

// File open modes: one access mode combined with one share mode, or fmCreate.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

// A stream over an operating-system file, closed by the destructor.
// The name is an 8-bit text in the system code page; it is converted to
// UTF-8, the file-name encoding of Linux. fmCreate creates or truncates.
// Share modes are advisory on Linux: fmShareDenyWrite takes a shared
// open-file-description lock, fmShareExclusive an exclusive one, and an open
// for writing fails while another open holds a deny-write lock. Processes
// that take no locks are not kept out.
// Raises EFCreateError / EFOpenError with the file name and the system's
// reason when the file cannot be created or opened; a folder is refused
// ("Is a directory"). Read and Write give -1 when the system reports an
// error, and the error messages name the file and that error.
class ZOR_EXPORT TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, uint16_t mode);
  ~TFileStream() override;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  std::string ReadErrorMessage() const override;
  std::string WriteErrorMessage() const override;
  const std::string& FileName() const { return file_name_; }
  int Handle() const { return fd_; }

 private:
  std::string file_name_;
  int fd_ = -1;
  int last_error_ = 0;  // errno of the last Read or Write that failed; 0 after one that did not
};

// The system's file name for an 8-bit name in the system code page.
ZOR_EXPORT std::string OsFileName(const std::string& fileName);

}  // namespace platform
