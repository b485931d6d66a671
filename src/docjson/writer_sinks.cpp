// The writer sinks: string buffer, 8-bit and UTF-16 streams, counter, socket.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "docjson.h"
#include "docjson/internal/limits.h"
#include "platform/socket.h"

namespace docjson {

namespace {

// Sinks that take UTF-16 text through Append and deliver it in their own form. The string sink
// keeps the units in a heap buffer enlarged by Grow, the UTF-16 stream writes them unchanged, and
// the 8-bit stream and the socket narrow them through WithLowBytes first. The counting sink stores
// no text. It and the socket keep a running total that Saturated fits into 32 bits when it is
// read.
constexpr int32_t kInitialCapacity = 32;
constexpr int32_t kLocalBytes = 1024;

// Hands the low 8 bits of each unit to `sink` as one run of bytes: a single
// unit directly, up to 1024 units through a local area, more through the heap.
template <typename Sink>
int32_t WithLowBytes(const char16_t* buffer, int32_t count, Sink sink) {
  if (count <= 0) return 0;
  if (count == 1) {
    // The high byte is dropped, not converted: U+0141 goes out as 0x41.
    const uint8_t byte = static_cast<uint8_t>(buffer[0]);
    return sink(&byte, 1);
  }
  uint8_t local[kLocalBytes];
  std::vector<uint8_t> heap;
  uint8_t* bytes = local;
  // 1024 units still fit the local area; 1025 is the first count that allocates.
  if (count > kLocalBytes) {
    heap.resize(static_cast<size_t>(count));
    bytes = heap.data();
  }
  for (int32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(buffer[i]);
  return sink(bytes, count);
}

[[noreturn]] void RaiseCapacity() {
  throw EDocCapacityError("JSON text longer than a writer holds (" + std::to_string(internal::kMaxCount) +
                          " code units)");
}

// What a stream sink reports for a write of `wanted` bytes: a write that
// took fewer (a full disk) failed, whatever part of it reached the stream.
int32_t WholeOrFailed(int32_t written, int32_t wanted) noexcept { return written == wanted ? written : -1; }

// Clamps rather than wraps: a total of 3000000000 reads as 2147483647.
int32_t Saturated(int64_t count) noexcept {
  if (count > INT32_MAX) return INT32_MAX;
  if (count < -INT32_MAX) return -INT32_MAX;
  return static_cast<int32_t>(count);
}

}  // namespace

int32_t TDocWriter::Append(const char16_t* text) {
  // Null text counts as empty; other text must end in a NUL, which is not counted.
  const int32_t length = text ? static_cast<int32_t>(std::char_traits<char16_t>::length(text)) : 0;
  return Append(text, length);
}

// ---- TDocWriterString ----

TDocWriterString::TDocWriterString() {
  // Allocated with malloc because Grow resizes the block with realloc and the destructor frees it.
  buffer_ = static_cast<char16_t*>(std::malloc(kInitialCapacity * sizeof(char16_t)));
  if (!buffer_) throw std::bad_alloc();
  buffer_[0] = 0;
  capacity_ = kInitialCapacity;
}

TDocWriterString::~TDocWriterString() { std::free(buffer_); }

void TDocWriterString::Grow(int32_t count) {
  // Summed in 64 bits so that it cannot overflow. At position 30 and capacity 32, 10 more units
  // need 48, so doubling to 64 wins; 100 more need 138, which is then taken exactly.
  const int64_t needed = static_cast<int64_t>(position_) + count + 8;
  int64_t grown = static_cast<int64_t>(capacity_) * 2;
  if (grown < needed) grown = needed;
  if (grown > internal::kMaxCount) {
    // Doubling past the limit is cut back to it; only a real need beyond it raises, before the
    // buffer is touched.
    if (needed > internal::kMaxCount) RaiseCapacity();
    grown = internal::kMaxCount;
  }
  void* buffer = std::realloc(buffer_, static_cast<size_t>(grown) * sizeof(char16_t));
  if (!buffer) throw std::bad_alloc();  // the old buffer is still intact
  buffer_ = static_cast<char16_t*>(buffer);
  capacity_ = static_cast<int32_t>(grown);
}

// The capacity stays, so the next text reuses the block.
void TDocWriterString::Reset() {
  position_ = 0;
  buffer_[0] = 0;
}

void TDocWriterString::TrimRight() noexcept {
  while (position_ > 0) {
    const char16_t last = buffer_[position_ - 1];
    if (last != u'\n' && last != u'\r' && last != u' ') break;
    // Each removed unit becomes the new NUL, keeping the text terminated at every step. Tabs are
    // not trimmed.
    buffer_[--position_] = 0;
  }
}

// ---- Stream sinks ----

void TDocWriterStream::Reset() { stream_.SetSize(0); }

int32_t TDocAnsiWriterStream::Append(const char16_t* buffer, int32_t count) {
  if (count <= 0) return 0;
  return WithLowBytes(buffer, count,
                      [this](const uint8_t* bytes, int32_t n) { return WholeOrFailed(stream_.Write(bytes, n), n); });
}

int32_t TDocUnicodeWriterStream::Append(const char16_t* buffer, int32_t count) {
  if (count <= 0) return 0;
  // The units as they are in memory: UTF-16LE on the little-endian targets we build for.
  static_assert(sizeof(char16_t) == 2);
  if (count > internal::kMaxCount) RaiseCapacity();
  return WholeOrFailed(stream_.Write(buffer, count * 2), count * 2);
}

// ---- Counter and socket ----

int32_t TDocWriterFake::Append(const char16_t*, int32_t count) {
  if (count > 0) count_ += count;
  // Gives the total so far, not this call's units: 5 then 3 units return 5, then 8.
  return GetCount();
}

int32_t TDocWriterFake::GetCount() const noexcept { return Saturated(count_); }

int32_t TDocWriterSock::Append(const char16_t* buffer, int32_t count) {
  if (count <= 0) return 0;
  const int32_t sent = WithLowBytes(
      buffer, count, [this](const uint8_t* bytes, int32_t n) { return platform::SocketSend(socket_, bytes, n, 0); });
  // Adds what the send reported, which may differ from the count asked for.
  count_ += sent;
  return sent;
}

int32_t TDocWriterSock::GetCount() const noexcept { return Saturated(count_); }

}  // namespace docjson
