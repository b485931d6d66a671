// A forward scanner over JSON text read from a stream in pieces, or over
// text in memory: the stream reader uses it for the outer levels of the
// dataset-list document (the root array, the entries' members, the records
// of "Items") and hands each record over as raw text. It knows strings in
// double or single quotes with backslash escapes, // and /* */ comments and
// bracket nesting; what a value means is left to the JSON model that parses
// the raw text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/streams.h"

namespace zorSerializerCore {

class TJsonScanner {
 public:
  // REQUIRES: pieceSize >= 1. The stream must outlive the scanner.
  TJsonScanner(platform::TStream& stream, int32_t pieceSize);
  // Over text already in memory, read in place: one piece, the whole text,
  // which must outlive the scanner. This scanner is plain: it skips no
  // comments (SkipSpace stops at their '/') and reads only double-quoted
  // names without escapes, so that what it passes over is JSON that every
  // model reads alike.
  explicit TJsonScanner(std::string_view text);
  bool Plain() const { return stream_ == nullptr; }

  // The next byte without taking it; -1 at the end of the stream.
  int Peek() {
    if (position_ == buffer_.size() && !Refill()) return -1;
    return static_cast<unsigned char>(buffer_[position_]);
  }
  int Get() {
    const int c = Peek();
    if (c >= 0) ++position_;
    return c;
  }
  // Skips whitespace and comments (appending them to `skipped` when given);
  // returns the next byte (-1 at the end, or for a comment left open).
  int SkipSpace(std::string* skipped = nullptr);
  // Appends the rest of the stream to `out`.
  void ReadRest(std::string& out);
  // Appends the raw text of one member name (quoted, or a run of name
  // characters) to `out`; false when there is none.
  bool ReadName(std::string& out);
  // Appends the raw text of one value to `out`: up to the ',' ']' or '}' that
  // ends it at its own level (trailing whitespace dropped). False for an
  // unbalanced or unterminated value, or none at all, and for a quote that
  // does not follow '[', '{', ',' or ':' (unquoted text holding a quote).
  bool CaptureValue(std::string& out);
  // The bytes of the current piece not taken yet (empty at the end of the
  // stream); valid until the next call that takes a byte past them.
  std::string_view Buffered() {
    if (Peek() < 0) return {};
    return std::string_view(buffer_).substr(position_);
  }
  // Takes `count` bytes of Buffered().
  // REQUIRES: count <= Buffered().size().
  void Skip(std::size_t count) { position_ += count; }
  // Bytes taken from the stream so far.
  int64_t Consumed() const { return consumed_ - static_cast<int64_t>(buffer_.size() - position_); }

 private:
  bool Refill();
  // Copies a quoted string whose opening quote is next, to `out`.
  bool CopyQuoted(std::string& out);
  // Copies a comment whose '/' is next, to `out`; false if it is not one.
  bool CopyComment(std::string& out);

  platform::TStream* stream_;  // null over text in memory
  std::string piece_;          // the piece last read from the stream
  std::string_view buffer_;    // the bytes at hand: piece_, or the text in memory
  std::size_t position_ = 0;
  int32_t piece_size_;
  int64_t consumed_ = 0;
  std::vector<char> closers_;
};

}  // namespace zorSerializerCore
