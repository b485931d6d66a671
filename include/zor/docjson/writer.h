// docjson: the writer sinks. TDocValue::Write walks a value and hands its
// text to one of these; TDocWriterString is also the parser's token buffer.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "docjson/types.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace docjson {

namespace internal {
struct StringWriterTail;
}

// Raised when a text outgrows the string sink's capacity (2^30 - 1 code
// units), in place of a plain allocation failure; the sink keeps its text.
class ZOR_EXPORT EDocCapacityError : public platform::Exception {
 public:
  using platform::Exception::Exception;
};

// ---------------------------------------------------------------------------
// Writer sinks. Append results: a negative number means the sink failed.
// The first failure sticks: TDocValue::Write stops at it and returns it, and
// the entry points (AsJSon, SaveTo, CalcSize) report it, however many appends
// succeeded before or would have after. Counts that can pass 2^31 (the
// counter's, the socket's) are kept in 64 bits; their 32-bit readings
// saturate at 2^31 - 1 and never wrap.

class ZOR_EXPORT TDocWriter {
 public:
  virtual ~TDocWriter() = default;
  // Writes `count` UTF-16 units; a count of 0 or less writes nothing.
  virtual int32_t Append(const char16_t* buffer, int32_t count) = 0;
  // Writes a NUL-terminated text (null counts as empty).
  virtual int32_t Append(const char16_t* text);
  // Returns the sink to its empty state.
  virtual void Reset() = 0;
  // The string buffer the value writer may fill in place instead of calling
  // Append, or null (every sink but TDocWriterString, whose Append is final
  // so that no subclass is bypassed).
  virtual TDocWriterString* DirectBuffer() noexcept { return nullptr; }

 protected:
  TDocWriter() = default;
};

// A growable UTF-16 buffer that always keeps a NUL after its text. Also the
// parser's token buffer.
class ZOR_EXPORT TDocWriterString : public TDocWriter {
 public:
  TDocWriterString();
  ~TDocWriterString() override;
  TDocWriterString(const TDocWriterString&) = delete;
  TDocWriterString& operator=(const TDocWriterString&) = delete;

  using TDocWriter::Append;
  // Returns count. Inline: this is the writer's and the parser's hot path.
  // Final: the value writer fills this buffer in place (DirectBuffer), so a
  // sink that needs an Append of its own derives from TDocWriter instead.
  int32_t Append(const char16_t* buffer, int32_t count) final {
    if (count <= 0) return count;
    if (count >= capacity_ - position_) Grow(count);
    char16_t* out = buffer_ + position_;
    if (count <= 4) {
      for (int32_t i = 0; i < count; ++i) out[i] = buffer[i];
    } else {
      std::char_traits<char16_t>::copy(out, buffer, static_cast<size_t>(count));
    }
    position_ += count;
    buffer_[position_] = 0;
    return count;
  }
  // Appends one unit (the parser's per-character path).
  void AppendUnit(char16_t unit) {
    if (position_ + 1 >= capacity_) Grow(1);
    buffer_[position_++] = unit;
    buffer_[position_] = 0;
  }
  // Position 0, NUL at the start.
  void Reset() override;
  TDocWriterString* DirectBuffer() noexcept final { return this; }
  // Drops trailing line feeds, carriage returns and spaces (not tabs).
  void TrimRight() noexcept;
  // The first GetPosition() units.
  std::u16string GetString() const { return std::u16string(buffer_, position_); }
  std::u16string_view View() const noexcept { return std::u16string_view(buffer_, position_); }
  // NUL-terminated; valid until the next Append.
  const char16_t* GetData() const noexcept { return buffer_; }
  int32_t GetPosition() const noexcept { return position_; }
  int32_t GetCapacity() const noexcept { return capacity_; }

 private:
  friend struct internal::StringWriterTail;  // the value writer fills the buffer in place
  void Grow(int32_t count);

  char16_t* buffer_;
  int32_t position_ = 0;
  int32_t capacity_ = 0;
};

// A sink over a platform stream (not owned, not closed).
class ZOR_EXPORT TDocWriterStream : public TDocWriter {
 public:
  explicit TDocWriterStream(platform::TStream& stream) : stream_(stream) {}
  // Sets the stream's size to 0.
  void Reset() override;

 protected:
  platform::TStream& stream_;
};

// One byte per unit, its low 8 bits (no code-page conversion); returns the
// byte count the stream reports.
class ZOR_EXPORT TDocAnsiWriterStream : public TDocWriterStream {
 public:
  using TDocWriter::Append;
  using TDocWriterStream::TDocWriterStream;
  int32_t Append(const char16_t* buffer, int32_t count) override;
};

// The units as UTF-16LE bytes; returns the byte count the stream reports.
class ZOR_EXPORT TDocUnicodeWriterStream : public TDocWriterStream {
 public:
  using TDocWriter::Append;
  using TDocWriterStream::TDocWriterStream;
  int32_t Append(const char16_t* buffer, int32_t count) override;
};

// Counts units and stores nothing; returns the running count (saturating).
class ZOR_EXPORT TDocWriterFake : public TDocWriter {
 public:
  TDocWriterFake() = default;
  using TDocWriter::Append;
  int32_t Append(const char16_t* buffer, int32_t count) override;
  void Reset() override { count_ = 0; }
  // The count, saturating at 2^31 - 1.
  int32_t GetCount() const noexcept;
  int64_t GetCount64() const noexcept { return count_; }

 private:
  int64_t count_ = 0;
};

// Sends one byte per unit (low 8 bits) over a connected socket (not owned,
// not closed) with platform::SocketSend; returns what each send reports
// (bytes, or -1), and adds it to the running count.
class ZOR_EXPORT TDocWriterSock : public TDocWriter {
 public:
  explicit TDocWriterSock(int socket) : socket_(socket) {}
  using TDocWriter::Append;
  int32_t Append(const char16_t* buffer, int32_t count) override;
  void Reset() override { count_ = 0; }
  // The sum of what every send reported, saturating at +-2^31 - 1.
  int32_t GetCount() const noexcept;
  int64_t GetCount64() const noexcept { return count_; }

 private:
  int socket_;
  int64_t count_ = 0;
};

}  // namespace docjson
