// The sinks the value writer writes into: the string buffer, filled in
// place, and any other writer through its virtual Append. Private to the
// docjson module.
#pragma once

#include <cstdint>
#include <memory>

#include "docjson.h"
#include "docjson/internal/limits.h"
#include "docjson/internal/write_text.h"

namespace docjson::internal {

// The string writer's buffer, filled in place by the value writer.
struct StringWriterTail {
  // Where `count` more units (and the NUL after them) fit, growing the
  // buffer as an append of that many units would; null when that would pass
  // the buffer's limit (the units really written may still fit).
  static char16_t* Room(TDocWriterString& writer, int32_t count) {
    if (count >= writer.capacity_ - writer.position_) {
      if (static_cast<int64_t>(writer.position_) + count + 8 > kMaxCount) return nullptr;
      writer.Grow(count);
    }
    return writer.buffer_ + writer.position_;
  }
  // Takes the units written at the end of the text; returns their count.
  // The NUL after them is left to Terminate (Room keeps a unit for it).
  static int32_t Take(TDocWriterString& writer, int32_t count) noexcept {
    writer.position_ += count;
    return count;
  }
  static void Terminate(TDocWriterString& writer) noexcept { writer.buffer_[writer.position_] = 0; }
};

// Sink adapters. Reserve gives room for a run of at most `most` units and
// Commit hands over what was written there. The string buffer is filled in
// place (it is the common sink and the hot path; it grows first when the
// run may not fit); every other writer gets each run through its virtual
// Append. kLongestRunText is the longest text a string or name written in
// a run may have: a staged run has a fixed room.
//
// Failure() is the first negative result a sink gave (0 while there is
// none): it sticks, so a failure early in the walk is not hidden by later
// appends that succeed. The string buffer never fails (it raises instead).
struct StringSink {
  explicit StringSink(TDocWriterString& target) noexcept : writer(target) {}
  StringSink(const StringSink&) = delete;
  StringSink& operator=(const StringSink&) = delete;
  // The text ends with its NUL again once the walk is over (or left).
  ~StringSink() { StringWriterTail::Terminate(writer); }
  TDocWriterString& writer;
  static constexpr size_t kLongestRunText = kInPlaceText;
  static constexpr int32_t Failure() noexcept { return 0; }
  int32_t Append(const char16_t* buffer, int32_t count) { return writer.TDocWriterString::Append(buffer, count); }
  // Near the buffer's limit a run is staged, so that only the units it
  // holds count against the limit.
  std::unique_ptr<char16_t[]> staging;
  char16_t* Reserve(int32_t most) {
    if (char16_t* room = StringWriterTail::Room(writer, most)) return room;
    staging.reset(new char16_t[static_cast<size_t>(most)]);
    return staging.get();
  }
  int32_t Commit(char16_t* start, char16_t* end) {
    const auto count = static_cast<int32_t>(end - start);
    if (start == staging.get()) return Append(start, count);
    return StringWriterTail::Take(writer, count);
  }
};
struct AnySink {
  explicit AnySink(TDocWriter& target) noexcept : writer(target) {}
  TDocWriter& writer;
  int32_t failure = 0;
  static constexpr size_t kLongestRunText = kMaxFusedUnits;
  char16_t staging[kRunCapacity];
  int32_t Failure() const noexcept { return failure; }
  int32_t Append(const char16_t* buffer, int32_t count) {
    const int32_t result = writer.Append(buffer, count);
    if (result < 0 && failure == 0) failure = result;
    return result;
  }
  char16_t* Reserve(int32_t) noexcept { return staging; }
  int32_t Commit(char16_t* start, char16_t* end) { return Append(start, static_cast<int32_t>(end - start)); }
};

}  // namespace docjson::internal
