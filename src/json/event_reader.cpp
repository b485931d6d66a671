// The event reader's structure: pieces and cut tokens, whitespace and
// comments, containers and the separators between values, errors and
// positions. The tokens themselves are read in reader_tokens.cpp.
#include "json/event_reader.h"

#include <cstring>

#include "json/internal/byte_scan.h"
#include "json/internal/reader_state.h"
#include "json/internal/utf8_sequence.h"

namespace zor_json {

namespace {

// Turns JSON text that arrives in pieces into events, one for each call of Next. Feed points the
// segment p_ to end_ at a piece; Next skips whitespace and comments and picks the token reader
// from state_. A token cut by the end of a piece moves to carry_ with its kind in pending_, and
// Feed completes it there before the rest of the new piece is read. After the first piece, Feed
// belongs after kNeedInput, because it replaces the segment being read, and Finish says that no
// piece follows. An error stays until Reset.
bool IsLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
// Wider than the number grammar: it only tells how far a cut number may reach, so 1-2 counts as
// one run.
bool IsNumberChar(unsigned char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

EventReader::EventReader(ReaderOptions options)
    : options_(options), pending_(kNoToken), state_(kStart), after_(kDone) {}

EventReader::~EventReader() = default;

// Makes the reader ready for a new text under the same options_. Lines count from 1, offsets from
// 0.
void EventReader::Reset() {
  p_ = end_ = seg_begin_ = nullptr;
  seg_offset_ = 0;
  in_carry_ = false;
  next_piece_ = {};
  next_offset_ = 0;
  fed_ = 0;
  finished_ = false;
  carry_.clear();
  pending_ = kNoToken;
  pending_offset_ = 0;
  pending_escape_ = false;
  carry_whole_ = false;
  comment_ = 0;
  state_ = kStart;
  depth_ = 0;
  kinds_.clear();
  in_object_ = false;
  after_ = kDone;
  line_ = 1;
  line_start_ = 0;
  line_cont_ = 0;
  text_ = {};
  text16_ = {};
  number_ = {};
  error_ = {};
}

uint64_t EventReader::Offset() const noexcept { return seg_offset_ + static_cast<uint64_t>(p_ - seg_begin_); }

// A null position stands for the end of the text, so such errors point just past the last byte
// fed.
uint64_t EventReader::OffsetOf(const char* at) const noexcept {
  return at == nullptr ? fed_ : seg_offset_ + static_cast<uint64_t>(at - seg_begin_);
}

// Offsets are worked out from seg_begin_ and seg_offset_, so both change together with p_.
// carry_whole_ follows `carry` here; a caller that needs it otherwise sets it after this call.
void EventReader::Segment(const char* begin, size_t size, uint64_t offset, bool carry) {
  seg_begin_ = p_ = begin;
  end_ = begin + size;
  seg_offset_ = offset;
  in_carry_ = carry;
  carry_whole_ = carry;
}

void EventReader::Feed(std::string_view piece) {
  if (error_) return;
  const uint64_t offset = fed_;
  // Counted before the piece is read: fed_ is the offset just past it, where the next piece will
  // start.
  fed_ += piece.size();
  if (pending_ == kNoToken) {
    Segment(piece.data(), piece.size(), offset, false);
    return;
  }
  size_t end = 0;
  // Still no end: the token grows by the whole piece, and the empty segment makes Next ask for
  // more. The segment is set after the append, which may have moved the bytes of carry_.
  if (!FindTokenEnd(piece, end)) {
    carry_.append(piece);
    Segment(carry_.data(), 0, fed_, false);
    return;
  }
  carry_.append(piece.data(), end);
  const Pending kind = pending_;
  pending_ = kNoToken;
  if (kind == kBomToken) {
    if (carry_ == "\xEF\xBB\xBF") {
      // Columns count from after the mark, so the first character of the text is in column 1.
      line_start_ = 3;
      Segment(piece.data() + end, piece.size() - end, offset + end, false);
      return;
    }
    // Not a mark: the three bytes start the text, which goes on in the piece.
    carry_.append(piece.substr(end));
    Segment(carry_.data(), carry_.size(), 0, true);
    // A token may run past the end of carry_ here, since only three bytes and this piece are
    // known; it must still be possible to cut it.
    carry_whole_ = false;
    next_piece_ = {};
    next_offset_ = fed_;
    return;
  }
  // The token is whole: read it from carry_, then the rest of the piece.
  Segment(carry_.data(), carry_.size(), pending_offset_, true);
  // Next turns to this rest once carry_ is used up.
  next_piece_ = piece.substr(end);
  next_offset_ = offset + end;
}

void EventReader::Finish() {
  if (finished_) return;
  finished_ = true;
  if (pending_ != kNoToken && !error_) {
    // The cut token ends with the text.
    pending_ = kNoToken;
    // Segment marks carry_ as whole, so the token is now read as it stands, complete or not.
    // Without a cut token the current segment stays and Next reads on in it.
    Segment(carry_.data(), carry_.size(), pending_offset_, true);
    next_piece_ = {};
    next_offset_ = fed_;
  }
}

// Looks for the end of the cut token in the new piece and sets `end` to the number of bytes that
// still belong to it. False means that the whole piece does. pending_escape_ carries a backslash
// over from one piece to the next.
bool EventReader::FindTokenEnd(std::string_view piece, size_t& end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
  const size_t n = piece.size();
  switch (pending_) {
    case kStringToken:
    case kUnquotedToken:
      for (size_t i = 0; i < n; ++i) {
        const unsigned char c = bytes[i];
        if (pending_escape_) {
          pending_escape_ = false;
        } else if (c == '\\') {
          pending_escape_ = true;
        } else if (pending_ == kStringToken ? c == static_cast<unsigned char>(pending_quote_)
                                            : std::strchr(pending_stops_, c) != nullptr && c != 0) {
          end = pending_ == kStringToken ? i + 1 : i;
          return true;
        }
      }
      return false;
    case kNumberToken:
    case kWordToken:
      for (size_t i = 0; i < n; ++i)
        if (pending_ == kNumberToken ? !IsNumberChar(bytes[i]) : !IsLetter(bytes[i])) {
          end = i;
          return true;
        }
      return false;
    case kBomToken:
      // carry_ holds one or two bytes here. With one byte carried and a piece of one, the mark
      // stays open; a piece of two or more completes it with end = 2.
      if (carry_.size() + n < 3) return false;
      end = 3 - carry_.size();
      return true;
    case kNoToken: break;
  }
  end = 0;
  return true;
}

Event EventReader::CutToken(Pending kind, const char* start) {
  SettleNumber();  // carry_ changes below, and the piece may go
  // A token in carry_ is whole (see Feed) unless carry_ holds the start of
  // the text after three bytes that were not a byte-order mark.
  pending_offset_ = OffsetOf(start);
  // start points into the present segment, so its offset is taken before carry_ changes. If the
  // token already lies in carry_, the bytes before it are dropped in place; otherwise it is
  // copied, because the caller may release the piece.
  if (in_carry_) {
    carry_.erase(0, static_cast<size_t>(start - carry_.data()));
  } else {
    carry_.assign(start, end_);
  }
  Segment(carry_.data() + carry_.size(), 0, fed_, false);
  pending_ = kind;
  pending_escape_ = false;
  if (kind == kStringToken || kind == kUnquotedToken) {
    for (size_t i = kind == kStringToken ? 1 : 0; i < carry_.size(); ++i)
      pending_escape_ = !pending_escape_ && carry_[i] == '\\';
  }
  p_ = end_;
  return Event::kNeedInput;
}

// ---- whitespace and comments ----

bool EventReader::SkipSpace() {
  const bool lenient = options_.grammar == Grammar::kLenient;
  const char* p = p_;
  for (;;) {
    // Not only for a comment just begun below: comment_ outlives the segment, so one cut by the
    // end of a piece goes on here.
    if (comment_ != 0) {
      p_ = p;
      if (!SkipComment()) return false;
      p = p_;
    }
    while (p != end_) {
      const char c = *p;
      if (c == ' ' || c == '\t' || c == '\r') {
        ++p;
      } else if (c == '\n') {
        ++p;
        ++line_;
        // Taken after the step over the line feed, so it is the offset of the first byte of the
        // new line.
        line_start_ = OffsetOf(p);
        line_cont_ = 0;
        p = internal::SkipSpaces(p, end_);  // the indentation of the next line
      } else if (lenient && (c == '\b' || c == '\f')) {
        ++p;
      } else if (lenient && c == '/') {
        comment_ = 1;
        ++p;
        break;
      } else {
        p_ = p;
        return true;
      }
    }
    // The inner loop ends at the end of the segment or just after a '/'. Only the latter leaves
    // comment_ set and needs another round, even when the '/' was the last byte.
    if (comment_ == 0) {
      p_ = p;
      return false;
    }
  }
}

// comment_: 1 after '/', 2 in a line comment, 3 in a block comment, 4 after
// a '*' in a block comment.
bool EventReader::SkipComment() {
  const char* p = p_;
  while (p != end_) {
    const char c = *p;
    switch (comment_) {
      case 1:
        if (c != '*' && c != '/') {
          p_ = p;
          Fail(ErrorCode::kUnexpected, "expected '*' or '/' after '/' to start a comment, found " + Found(p), p);
          return false;
        }
        comment_ = c == '*' ? 3 : 2;
        break;
      case 2:
        if (c == '\n') {
          comment_ = 0;
          p_ = p;
          return true;  // the line feed is counted as whitespace
        }
        break;
      case 3: comment_ = c == '*' ? 4 : 3; break;
      case 4: comment_ = c == '/' ? 0 : 3; break;
    }
    // Continuation bytes are no characters of their own; Fail takes them off the column.
    if (static_cast<unsigned char>(c) >= 0x80 && (static_cast<unsigned char>(c) & 0xC0) == 0x80) ++line_cont_;
    if (c == '\n') {
      ++line_;
      line_start_ = OffsetOf(p + 1);
      line_cont_ = 0;
    }
    ++p;
    if (comment_ == 0) {
      p_ = p;
      return true;
    }
  }
  p_ = p;
  return false;
}

// ---- events ----

// The token after a separator that ends at p when at most one space stands
// before it (the usual layouts), else nullptr: the whitespace skip decides
// then, and always in the lenient grammar (comments, trailing commas).
inline const char* EventReader::QuickToken(const char* p) const noexcept {
  if (p != end_ && *p == ' ') ++p;
  if (p == end_ || static_cast<unsigned char>(*p) <= ' ' || options_.grammar == Grammar::kLenient) return nullptr;
  return p;
}

Event EventReader::Next() {
  if (error_) return Event::kError;
  const bool lenient = options_.grammar == Grammar::kLenient;
  for (;;) {
    // Most tokens follow their separator at once or after one space: skip
    // the skipper then.
    const char* p = p_;
    // Not inside a comment, where a space counts: with comment_ at 4, skipping it would let '*',
    // space, '/' end a block comment.
    if (p != end_ && *p == ' ' && comment_ == 0) ++p;
    p_ = p;
    if (p == end_ || static_cast<unsigned char>(*p) <= ' ' || (lenient && (*p == '/' || comment_ != 0))) {
      if (!SkipSpace()) {
        if (error_) return Event::kError;
        // Only carry_ is used up, not the text: reading goes on with the rest of the piece that
        // completed the token.
        if (in_carry_) {
          Segment(next_piece_.data(), next_piece_.size(), next_offset_, false);
          next_piece_ = {};
          continue;
        }
        if (!finished_) {
          SettleNumber();  // the piece may go now
          return Event::kNeedInput;
        }
        return EndOfInput();
      }
      p = p_;
    }
    const char c = *p;
    switch (state_) {
      case kStart:
        // A mark counts only at offset 0. With fewer than three bytes it is cut like any token,
        // unless no more can come; bytes that turn out not to be the mark go on to ValueAt.
        if (c == '\xEF' && options_.skip_bom && OffsetOf(p) == 0) {
          if (end_ - p < 3) {
            if (!TokenEndsHere()) return CutToken(kBomToken, p);
          } else if (std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
            p_ = p + 3;
            line_start_ = 3;
            continue;
          }
        }
        return ValueAt(p);
      case kArrayFirst:
      case kArrayNext:
        // A ']' right after '[' closes an empty array. After a comma it is taken only in the
        // lenient grammar, which allows [1,].
        if (c == ']' && (state_ == kArrayFirst || lenient)) {
          p_ = p + 1;
          return Close();
        }
        return ValueAt(p);
      case kArrayAfter:
        if (c == ',') {
          p_ = p + 1;
          // The state moves on before the token is looked at. If the piece ends right after the
          // comma, the next call resumes correctly, and a failure in ValueAt names what was
          // expected after ','.
          state_ = kArrayNext;
          if (const char* token = QuickToken(p + 1)) {
            p_ = token;
            return ValueAt(token);
          }
          continue;
        }
        if (c == ']') {
          p_ = p + 1;
          return Close();
        }
        return FailExpected(p);
      case kObjectFirst:
      case kObjectNext:
        // The same rule as for arrays: {} in both grammars, a comma before '}' only in the lenient
        // one.
        if (c == '}' && (state_ == kObjectFirst || lenient)) {
          p_ = p + 1;
          return Close();
        }
        return NameAt(p);
      case kObjectColon:
        if (c == ':') {
          p_ = p + 1;
          // Set before the value is read, because ValueAt chooses the stops of unquoted text by
          // it.
          state_ = kObjectValue;
          if (const char* token = QuickToken(p + 1)) {
            p_ = token;
            return ValueAt(token);
          }
          continue;
        }
        return FailExpected(p);
      case kObjectValue: return ValueAt(p);
      case kObjectAfter:
        if (c == ',') {
          p_ = p + 1;
          state_ = kObjectNext;
          if (const char* token = QuickToken(p + 1)) {
            p_ = token;
            return NameAt(token);
          }
          continue;
        }
        if (c == '}') {
          p_ = p + 1;
          return Close();
        }
        return FailExpected(p);
      case kDone: return FailExpected(p);
    }
  }
}

// Reached when all input is read and Finish was called. A complete text leaves state_ at kDone, so
// further calls give kEndOfText again.
Event EventReader::EndOfInput() {
  SettleNumber();                   // the text may go now
  if (comment_ == 2) comment_ = 0;  // a line comment ends with the text
  if (comment_ != 0) {
    return Fail(ErrorCode::kUnexpected,
                comment_ == 1 ? "expected '*' or '/' after '/' to start a comment, found the end of the text"
                              : "expected '*/' to end the comment, found the end of the text",
                nullptr);
  }
  if (state_ == kDone) return Event::kEndOfText;
  if (state_ == kStart) return Fail(ErrorCode::kNoValue, "no value", nullptr);
  return FailExpected(nullptr);
}

// Reads the value that starts at p, with state_ still telling where it stands. Strict text fails
// on an unknown first byte; lenient text takes it as the start of unquoted text.
Event EventReader::ValueAt(const char* p) {
  const bool lenient = options_.grammar == Grammar::kLenient;
  switch (*p) {
    case '{': p_ = p + 1; return Open(true, p);
    case '[': p_ = p + 1; return Open(false, p);
    case '"': return ScanString(p, false);
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': return ScanNumber(p);
    case '\'':
      if (lenient) return ScanString(p, false);
      break;
    case 't':
    case 'f':
    case 'n':
      // In the lenient grammar these letters may begin longer text, so true and its like go
      // through the unquoted reader too.
      if (!lenient) return ScanWord(p);
      break;
    default: break;
  }
  if (!lenient) return FailExpected(p);
  // The stops depend on the container: ',' or '}' for a member value, ',' or ']' for an element.
  // They are kept in a field because FindTokenEnd needs the same set when the text is cut.
  if (state_ == kStart)
    pending_stops_ = "";
  else
    pending_stops_ = state_ == kObjectValue ? ",}" : ",]";
  return ScanUnquoted(p, false);
}

Event EventReader::NameAt(const char* p) {
  const unsigned char c = static_cast<unsigned char>(*p);
  if (c == '"') return ScanString(p, true);
  if (options_.grammar == Grammar::kLenient) {
    if (c == '\'') return ScanString(p, true);
    // Separators cannot start an unquoted name.
    if (c >= 0x80 || std::strchr("\"(),.:[]{}", c) == nullptr) {
      pending_stops_ = ":";
      return ScanUnquoted(p, true);
    }
  }
  return FailExpected(p);
}

// kinds_ holds one bit for each open container, 1 for an object. The container opened at depth_ 70
// uses bit 6 of word 1. Close reads these bits to find out what it returns to.
Event EventReader::Open(bool object, const char* at) {
  // A max_depth of 0 means no limit. With 2, the third nested container fails.
  if (options_.max_depth != 0 && depth_ >= options_.max_depth) [[unlikely]]
    return FailTooDeep(at);
  const uint64_t word = depth_ >> 6;
  // One new word is enough, since the depth grows by one at a time and words are kept after a
  // close.
  if (word >= kinds_.size()) [[unlikely]]
    GrowKinds();
  uint64_t& bits = kinds_[word];
  const uint64_t bit = uint64_t{1} << (depth_ & 63);
  // The bit is cleared for an array too: an object closed earlier at this depth may have left it
  // set.
  bits = object ? bits | bit : bits & ~bit;
  ++depth_;
  in_object_ = object;
  after_ = object ? kObjectAfter : kArrayAfter;
  state_ = object ? kObjectFirst : kArrayFirst;
  return object ? Event::kBeginObject : Event::kBeginArray;
}

// Out of Open's way: the cold paths build strings and grow the vector.
void EventReader::GrowKinds() { kinds_.push_back(0); }

Event EventReader::FailTooDeep(const char* at) {
  return Fail(ErrorCode::kTooDeep, "more than " + std::to_string(options_.max_depth) + " nested containers", at);
}

// Called only in states that Open has set, so depth_ is at least 1. The closed container is itself
// a value of the one around it, so after_ must be found anew before AfterValue copies it to
// state_.
Event EventReader::Close() {
  const bool object = in_object_;
  --depth_;
  // The bit of the enclosing container is at depth_ - 1, counted after the decrement; at depth 0
  // there is none to read.
  in_object_ = depth_ > 0 && ((kinds_[(depth_ - 1) >> 6] >> ((depth_ - 1) & 63)) & 1) != 0;
  after_ = depth_ == 0 ? kDone : in_object_ ? kObjectAfter : kArrayAfter;
  return AfterValue(object ? Event::kEndObject : Event::kEndArray);
}

// ---- errors and positions ----

std::string EventReader::Found(const char* at) const {
  if (at == nullptr) return "the end of the text";
  const auto c = static_cast<unsigned char>(*at);
  static const char kHex[] = "0123456789ABCDEF";
  if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  // A line feed, 0x0A, gives U+000A.
  if (c < 0x80) return std::string("U+00") + kHex[c >> 4] + kHex[c & 15];
  // Outside ASCII the byte itself: the rest of its character may lie in a
  // piece not read yet, and the message must not depend on where pieces end.
  return std::string("the byte 0x") + kHex[c >> 4] + kHex[c & 15];
}

Event EventReader::FailExpected(const char* at) {
  const char* what = "";
  switch (state_) {
    case kStart: what = "expected a value"; break;
    case kArrayFirst: what = "expected a value or ']'"; break;
    case kArrayNext: what = "expected a value after ','"; break;
    case kArrayAfter: what = "expected ',' or ']' after an array element"; break;
    case kObjectFirst: what = "expected a member name in double quotes or '}'"; break;
    case kObjectNext: what = "expected a member name in double quotes after ','"; break;
    case kObjectColon: what = "expected ':' after a member name"; break;
    case kObjectValue: what = "expected a value after ':'"; break;
    case kObjectAfter: what = "expected ',' or '}' after a member value"; break;
    case kDone: what = "expected the end of the text after the value"; break;
  }
  // Lenient names need no quotes, so the message must not ask for them.
  if (options_.grammar == Grammar::kLenient && (state_ == kObjectFirst || state_ == kObjectNext))
    what = state_ == kObjectFirst ? "expected a member name or '}'" : "expected a member name after ','";
  return Fail(ErrorCode::kUnexpected, std::string(what) + ", found " + Found(at), at);
}

// Records the first error; Next and Feed do nothing more while it is set. The message arrives
// ready made, and the position is worked out from `at` in the present segment.
Event EventReader::Fail(ErrorCode code, std::string message, const char* at) {
  SettleNumber();
  error_.code = code;
  error_.message = std::move(message);
  error_.offset = OffsetOf(at);
  error_.line = line_;
  // Characters since the line began: its bytes less its continuation bytes.
  error_.column = error_.offset - line_start_ - line_cont_ + 1;
  return Event::kError;
}

}  // namespace zor_json
