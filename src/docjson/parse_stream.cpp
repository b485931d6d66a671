// ParseStream and ParseFile: text read from a platform stream in chunks of
// 1024 code units and fed to one tokenizer.
#include <cstring>

#include "docjson.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace docjson {

namespace {

constexpr int32_t kChunkUnits = 1024;

// Reads the stream as UTF-16LE (two bytes per unit) or as 8-bit text (one
// unit per byte, U+0000 to U+00FF; no code page is decoded).
class ChunkReader {
 public:
  explicit ChunkReader(platform::TStream& stream) : stream_(stream) { DetectEncoding(); }

  // The next chunk into units_; its length (0 at the end of the stream).
  int32_t Next() {
    if (pending_ >= 0) {
      const int32_t n = pending_;
      pending_ = -1;
      return n;
    }
    return wide_ ? ReadWide() : ReadNarrow();
  }
  const char16_t* Units() const noexcept { return units_; }

 private:
  // UTF-16LE after the mark 0xFF 0xFE at the current position. Otherwise
  // the text is read from the stream's beginning, where the same mark, a
  // UTF-16LE start without a mark (second byte 0, first not: that is how the
  // unescaped writer's output starts, a JSON text beginning with an ASCII
  // character) and a UTF-8 byte-order mark (skipped) are recognised; any
  // other bytes are 8-bit text.
  void DetectEncoding() {
    if (Read(bytes_, 2) == 2 && IsUtf16Mark()) {
      wide_ = true;
      return;
    }
    stream_.Seek(0, platform::TSeekOrigin::soBeginning);
    const int32_t n = Read(bytes_, 2);
    if (n == 2 && (IsUtf16Mark() || (bytes_[0] != 0 && bytes_[1] == 0))) {
      wide_ = true;
      if (!IsUtf16Mark()) stream_.Seek(0, platform::TSeekOrigin::soBeginning);
      return;
    }
    stream_.Seek(0, platform::TSeekOrigin::soBeginning);
    int32_t length = ReadNarrow();
    if (length >= 3 && units_[0] == 0xEF && units_[1] == 0xBB && units_[2] == 0xBF) {
      std::memmove(units_, units_ + 3, (length - 3) * sizeof(char16_t));
      length -= 3;
      if (length == 0) length = ReadNarrow();
    }
    pending_ = length;
  }
  bool IsUtf16Mark() const noexcept { return bytes_[0] == 0xFF && bytes_[1] == 0xFE; }

  // A failed read raises: it is not the end of the text.
  int32_t Read(uint8_t* into, int32_t count) {
    const int32_t n = stream_.Read(into, count);
    if (n < 0) throw platform::EReadError(stream_.ReadErrorMessage());
    return n;
  }

  int32_t ReadNarrow() {
    const int32_t n = Read(bytes_, kChunkUnits);
    for (int32_t i = 0; i < n; ++i) units_[i] = bytes_[i];
    return n > 0 ? n : 0;
  }

  // A short read that splits a unit keeps its odd byte for the next chunk;
  // an odd last byte of the stream is dropped.
  int32_t ReadWide() {
    const int32_t n = Read(bytes_ + carry_, 2 * kChunkUnits - carry_);
    const int32_t total = carry_ + (n > 0 ? n : 0);
    const int32_t length = total / 2;
    for (int32_t i = 0; i < length; ++i) units_[i] = static_cast<char16_t>(bytes_[2 * i] | (bytes_[2 * i + 1] << 8));
    carry_ = total % 2;
    if (carry_) bytes_[0] = bytes_[total - 1];
    if (n <= 0) carry_ = 0;
    return length;
  }

  platform::TStream& stream_;
  bool wide_ = false;
  int32_t carry_ = 0;
  int32_t pending_ = -1;  // a chunk read while detecting, not yet handed out
  uint8_t bytes_[2 * kChunkUnits];
  char16_t units_[kChunkUnits];
};

}  // namespace

IDocValue TDocValue::ParseStream(platform::TStream& stream, bool strict, bool partial, const IDocValue& target,
                                 TDocFindOptions options, const IDocValue& payload, TDocType leafKind) {
  TDocTokenizer tok;
  ChunkReader reader(stream);
  const auto feed = [&](const char16_t* units, int32_t length) {
    ParseEx(tok, units, length, strict, target, options, payload, leafKind);
  };
  for (int32_t length = reader.Next(); length > 0; length = reader.Next()) {
    feed(reader.Units(), length);
    if (tok.Error == teContinue) continue;
    if (tok.Error != teSuccess) return nullptr;
    // The value is complete. Parsing stopped inside the chunk at something
    // that is not whitespace or a comment: data follows the value.
    if (tok.Consumed < length) {
      if (!partial) return nullptr;
      break;
    }
    // Only whitespace followed in this chunk; with partial off the rest of
    // the stream must hold no more than that either.
    if (partial) break;
  }
  // At the end of the stream the text ends as a NUL-terminated one does, so
  // that a bare number, literal or unquoted text completes and an open
  // container, string or comment fails.
  if (tok.Error == teContinue) feed(u"", 1);
  if (tok.Error != teSuccess) return nullptr;
  return tok.LevelStack[0].Node;
}

IDocValue TDocValue::ParseFile(const std::string& fileName, bool strict, bool partial, const IDocValue& target,
                               TDocFindOptions options, const IDocValue& payload, TDocType leafKind) {
  platform::TFileStream file(fileName, platform::fmOpenRead | platform::fmShareDenyWrite);
  return ParseStream(file, strict, partial, target, options, payload, leafKind);
}

}  // namespace docjson
