// The event reader's tokens: strings and names with their escapes, numbers,
// the three words, and the lenient grammar's unquoted text.
#include <cstring>

#include "json/event_reader.h"
#include "json/internal/byte_scan.h"
#include "json/internal/reader_state.h"
#include "json/internal/utf8_sequence.h"
#include "json_common/internal/number_scan.h"
#include "json_common/internal/number_text.h"
#include "json_common/internal/text_tables.h"

namespace zor_json {

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Setting bit 0x20 folds upper-case letters onto lower-case ones, so 'B' (0x42) becomes 'b' (0x62)
// and gives 11. A character that is no hexadecimal digit gives -1, which callers must test before
// adding the value to a code.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
  return -1;
}

// After a complete word, the characters that would make it the start of a
// longer word in the lenient grammar (digits do not).
bool ContinuesName(unsigned char c) {
  // A byte of 0x80 or above counts as part of a name, so a word followed by a non-ASCII character
  // is read as text and not as a literal.
  return c == '.' || c == '_' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 0x80;
}

// What a malformed number lacks (nullptr for a leading zero).
const char* NumberFault(zor_json::internal::NumberScan scan) {
  switch (scan) {
    case zor_json::internal::NumberScan::kNoDigitAfterMinus: return "expected a digit after '-'";
    case zor_json::internal::NumberScan::kNoDigitAfterPoint: return "expected a digit after the decimal point";
    case zor_json::internal::NumberScan::kNoDigitInExponent: return "expected a digit in the exponent";
    default: return nullptr;
  }
}

// Converts the digits of a pending number (the reader's NumberParts) to its
// values; true when it is an int64_t, whose double is then ready too.
template <class Parts>
[[gnu::always_inline]] inline bool ConvertParts(Parts& number) noexcept {
  zor_json::internal::NumberDigits digits;
  zor_json::internal::ShapeDigits(number, digits);
  digits.integer = number.is_integer;
  // Cleared whichever way the conversion goes, so the digits are shaped once. After a false
  // result, w, q and exact hold what ConvertDouble needs to finish the work.
  number.pending = false;
  number.has_int64 = digits.Int64(number.int_value);
  if (number.has_int64) {
    // An int64_t has no negative zero, so the text -0 gives the integer 0 but the double -0.0.
    number.double_value = digits.negative && digits.w == 0 ? -0.0 : static_cast<double>(number.int_value);
    return true;
  }
  number.w = digits.w;
  number.q = digits.q;
  number.exact = digits.Exact();
  return false;
}

std::string ControlName(unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  return std::string("U+00") + kHex[c >> 4] + kHex[c & 15];
}

}  // namespace

// The saved position counters of a token, put back when a piece cuts it (the
// token is read again, whole, from carry_).
struct EventReader::Mark {
  // line_cont counts the bytes of the current line beyond one per character: a three-byte
  // character adds 2 to it.
  uint64_t line, line_start, line_cont;
};

// Where a token that ends with the segment failed: the first character of
// the piece after carry_ (the token was cut before it), else the end of the
// text (nullptr).
const char* EventReader::AfterSegment() {
  // This may switch the reader to the next piece, after which p_ and end_ no longer belong to the
  // segment the token was in. It is called only on the way to an error, and before Found, which
  // needs the returned character.
  if (!in_carry_ || next_piece_.empty()) return nullptr;
  Segment(next_piece_.data(), next_piece_.size(), next_offset_, false);
  next_piece_ = {};
  return p_;
}

EventReader::Mark EventReader::MarkPosition() const { return {line_, line_start_, line_cont_}; }

// The counters go back first because the token's newlines and multi-byte characters will be
// counted again when it is read again; otherwise they would count twice.
Event EventReader::CutAt(const Mark& mark, Pending kind, const char* start) {
  line_ = mark.line;
  line_start_ = mark.line_start;
  line_cont_ = mark.line_cont;
  return CutToken(kind, start);
}

// On kDone q is past the escape, and on kFail the error is already set. On kCut q may have moved,
// so the caller restarts from the token's first character. With `final` set, no more text can join
// this segment, and a short escape is an error instead of a cut.
EventReader::Scan EventReader::DecodeEscape(const char*& q, bool final) {
  // q is at the backslash; the decoded character goes to scratch_.
  const bool lenient = options_.grammar == Grammar::kLenient;
  if (end_ - q < 2) {
    if (!final) return Scan::kCut;
    const char* next = AfterSegment();
    Fail(ErrorCode::kBadString, "expected an escaped character after '\\', found " + Found(next), next);
    return Scan::kFail;
  }
  const char e = q[1];
  if (char unit = 0; zor_json::internal::StandardEscapeChar(e, unit)) {
    scratch_.push_back(unit);
    q += 2;
    return Scan::kDone;
  }
  switch (e) {
    case 'u':
    case 'x': {
      // Leaves the switch, so the strict grammar reports \x like any other unknown escape.
      if (e == 'x' && !lenient) break;
      const int digits = e == 'u' ? 4 : 2;
      uint32_t code = 0;
      for (int i = 0; i < digits; ++i) {
        const char* d = q + 2 + i;
        if (d >= end_) {
          if (!final) return Scan::kCut;
          const char* next = AfterSegment();
          Fail(ErrorCode::kBadString,
               std::string("expected a hexadecimal digit in a '\\") + e + "' escape, found " + Found(next), next);
          return Scan::kFail;
        }
        const int v = HexValue(*d);
        if (v < 0) {
          Fail(ErrorCode::kBadString,
               std::string("expected a hexadecimal digit in a '\\") + e + "' escape, found " + Found(d), d);
          return Scan::kFail;
        }
        code = code * 16 + static_cast<uint32_t>(v);
      }
      const char* after = q + 2 + digits;
      if (e == 'u' && code >= 0xD800 && code <= 0xDBFF) {
        // A high surrogate pairs with a low one in the next escape.
        if (end_ - after < 6 && !final) {
          // Not enough text to tell; unless what there is already rules a pair out.
          bool couldPair = true;
          for (const char* t = after; t < end_; ++t) {
            const char want = t == after ? '\\' : t == after + 1 ? 'u' : 0;
            if ((want != 0 && *t != want) || (want == 0 && HexValue(*t) < 0)) couldPair = false;
          }
          if (couldPair) return Scan::kCut;
        }
        if (end_ - after >= 6 && after[0] == '\\' && after[1] == 'u') {
          uint32_t low = 0;
          bool hex = true;
          for (int i = 0; i < 4; ++i) {
            const int v = HexValue(after[2 + i]);
            hex = hex && v >= 0;
            low = low * 16 + static_cast<uint32_t>(v < 0 ? 0 : v);
          }
          if (hex && low >= 0xDC00 && low <= 0xDFFF) {
            internal::AppendUtf8(scratch_, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
            q = after + 6;
            return Scan::kDone;
          }
        }
      }
      // Reached by a high surrogate without a partner and by a low one standing first. The utf16
      // option is tested before the invalid_utf8 policy, so with it on a lone surrogate is neither
      // replaced nor refused.
      if (e == 'u' && code >= 0xD800 && code <= 0xDFFF) {
        if (options_.utf16) {
          internal::AppendUtf8(scratch_, code);
        } else if (options_.invalid_utf8 == Utf8Policy::kReplace) {
          scratch_ += "\xEF\xBF\xBD";
        } else {
          Fail(ErrorCode::kInvalidUtf8, "a lone surrogate escape in a string", q);
          return Scan::kFail;
        }
      } else {
        internal::AppendUtf8(scratch_, code);
      }
      // Only the first escape is consumed. When the escape after a high surrogate is not its
      // partner, the next call decodes it on its own.
      q = after;
      return Scan::kDone;
    }
    default: break;
  }
  if (!lenient) {
    Fail(ErrorCode::kBadString,
         "expected an escape ('\"', '\\', '/', 'b', 'f', 'n', 'r', 't' or 'u') after '\\', found " + Found(q + 1),
         q + 1);
    return Scan::kFail;
  }
  // The widened grammar: any other escaped character stands for itself.
  const auto c = static_cast<unsigned char>(e);
  if (c < 0x80) {
    scratch_.push_back(e);
    q += 2;
    return Scan::kDone;
  }
  // Steps over the backslash so that AppendChecked starts at the lead byte and validates the whole
  // character.
  q += 1;
  return AppendChecked(q, final);
}

// Utf8Sequence gives the length of a well-formed sequence, 0 when the text ends inside one, or
// minus the number of malformed bytes to pass over.
EventReader::Scan EventReader::AppendChecked(const char*& q, bool final) {
  // q is at a byte 0x80 or above; it goes to scratch_ checked.
  int n =
      internal::Utf8Sequence(reinterpret_cast<const unsigned char*>(q), reinterpret_cast<const unsigned char*>(end_));
  if (n > 0) {
    scratch_.append(q, static_cast<size_t>(n));
    line_cont_ += static_cast<uint64_t>(n - 1);
    q += n;
    return Scan::kDone;
  }
  if (n == 0) {
    if (!final) return Scan::kCut;
    // Nothing can complete the sequence any more, so the remaining bytes count as one malformed
    // sequence: with two bytes left, n becomes -2.
    n = -static_cast<int>(end_ - q);
  }
  if (options_.invalid_utf8 == Utf8Policy::kRefuse) {
    Fail(ErrorCode::kInvalidUtf8, "invalid UTF-8", q);
    return Scan::kFail;
  }
  scratch_ += "\xEF\xBF\xBD";
  // The malformed bytes count as one character, like the single U+FFFD written for them, so two
  // bytes add 1.
  line_cont_ += static_cast<uint64_t>(-n - 1);
  q += -n;
  return Scan::kDone;
}

// A string without escapes or malformed bytes is returned as a view of the input, with no copy.
// The first piece that must change moves the text to scratch_; from then on scratch_ followed by
// the bytes from `run` to q is the string so far.
Event EventReader::ScanString(const char* p, bool name) {
  const bool lenient = options_.grammar == Grammar::kLenient;
  const bool final = TokenEndsHere();
  const Mark mark = MarkPosition();
  const char quote = *p;
  const char* start = p + 1;
  const char* q = start;
  const char* run = start;  // the first byte not yet copied to scratch_
  bool copied = false;
  pending_quote_ = quote;
  for (;;) {
    q = internal::FindSpecialByte(q, end_, quote, '\\', '\\');
    if (q == end_) {
      if (!final) return CutAt(mark, kStringToken, p);
      Fail(ErrorCode::kBadString,
           std::string("expected ") + (quote == '"' ? "'\"'" : "\"'\"") +
               " to end the string, found the end of the text",
           nullptr);
      return Event::kError;
    }
    const auto c = static_cast<unsigned char>(*q);
    if (c == static_cast<unsigned char>(quote)) break;
    if (c == '\\' || c >= 0x80) {
      if (c >= 0x80) {
        // Well formed: stays in place. A run of such characters (text in a
        // script beyond ASCII) is read here, one after the other.
        const auto* bytesEnd = reinterpret_cast<const unsigned char*>(end_);
        int n = internal::Utf8Sequence(reinterpret_cast<const unsigned char*>(q), bytesEnd);
        // Leaves with n above 0 when the segment ends or an ASCII byte follows, and the outer
        // search resumes from there. The characters passed over need no copy, since they lie
        // between `run` and q.
        while (n > 0) {
          line_cont_ += static_cast<uint64_t>(n - 1);
          q += n;
          if (q == end_ || static_cast<unsigned char>(*q) < 0x80) break;
          n = internal::Utf8Sequence(reinterpret_cast<const unsigned char*>(q), bytesEnd);
        }
        if (n > 0) continue;  // q is at a malformed or cut sequence otherwise
      }
      if (copied) {
        scratch_.append(run, q);
      } else {
        // Assigning, not appending, drops what an earlier token left in scratch_. In a\nb this
        // stores "a", DecodeEscape adds the newline, and "b" is appended at the closing quote.
        scratch_.assign(start, q);
        copied = true;
      }
      const Scan scan = c == '\\' ? DecodeEscape(q, final) : AppendChecked(q, final);
      if (scan == Scan::kCut) return CutAt(mark, kStringToken, p);
      if (scan == Scan::kFail) return Event::kError;
      run = q;
      continue;
    }
    // A control character.
    if (!lenient) {
      Fail(ErrorCode::kBadString, "a control character must be escaped in a string, found " + ControlName(c), q);
      return Event::kError;
    }
    // The lenient grammar keeps a raw control character in place. A newline also starts a new
    // line, so the line counters move with it.
    ++q;
    if (c == '\n') {
      ++line_;
      line_start_ = OffsetOf(q);
      line_cont_ = 0;
    }
  }
  if (copied) {
    scratch_.append(run, q);
    // The view is good only while scratch_ is unchanged; a later token that needs scratch_
    // overwrites it.
    text_ = scratch_;
  } else {
    text_ = std::string_view(start, static_cast<size_t>(q - start));
  }
  p_ = q + 1;
  if (options_.utf16) MakeText16();
  // A name does not complete a value, so it bypasses AfterValue and the reader waits for the
  // colon.
  if (name) {
    state_ = kObjectColon;
    return Event::kName;
  }
  return AfterValue(Event::kString);
}

// Takes the longest run of number characters, whatever their order, so 1-2 is one token that
// ConvertLenientNumber interprets. The values are set at once, unlike in ScanNumber.
Event EventReader::ScanLenientNumber(const char* p) {
  const char* q = p;
  while (q < end_ && (IsDigit(*q) || *q == '-' || *q == '+' || *q == '.' || *q == 'e' || *q == 'E')) ++q;
  // A run that touches the end of the segment may go on in the next piece, so it cannot be
  // accepted yet.
  if (q == end_ && !TokenEndsHere()) return CutToken(kNumberToken, p);
  text_ = std::string_view(p, static_cast<size_t>(q - p));
  const zor_json::internal::NumberValue value = zor_json::internal::ConvertLenientNumber(text_);
  number_ = {value.is_integer, value.has_int64, value.finite, value.int_value, value.double_value};
  // Records whether the strict grammar would have accepted the same text.
  number_standard_ = zor_json::internal::IsJsonNumber(text_);
  double_ready_ = true;
  p_ = q;
  return AfterValue(Event::kNumber);
}

Event EventReader::ScanNumber(const char* p) {
  if (options_.grammar == Grammar::kLenient) return ScanLenientNumber(p);
  const char* q = p;
  zor_json::internal::NumberShape shape;
  const zor_json::internal::NumberScan scan =
      zor_json::internal::ReadJsonNumberShape(p, end_, TokenEndsHere(), q, shape);
  if (scan != zor_json::internal::NumberScan::kOk) [[unlikely]] {
    if (scan == zor_json::internal::NumberScan::kMore) return CutToken(kNumberToken, p);
    return FailNumber(NumberFault(scan), q);
  }
  text_ = std::string_view(p, static_cast<size_t>(q - p));
  // The values wait until asked for (ConvertNumber).
  number_.is_integer = shape.integer;
  // Only the shape is stored here, so a caller that skips the number does not pay for its
  // conversion.
  number_.pending = true;
  number_.negative = shape.negative;
  number_.digits = shape.digits;
  number_.digit_count = shape.digit_count;
  number_.fraction = shape.fraction;
  number_.fraction_count = shape.fraction_count;
  number_.readable = shape.readable;
  number_.exponent = shape.exponent;
  number_standard_ = true;
  double_ready_ = false;
  p_ = q;
  return AfterValue(Event::kNumber);
}

void EventReader::ConvertNumber() const noexcept {
  // For a number that is no int64_t, double_ready_ stays false and the double is left to
  // ConvertDouble.
  if (ConvertParts(number_)) double_ready_ = true;
}

Event EventReader::FailNumber(const char* what, const char* q) {
  if (what == nullptr) {
    return Fail(ErrorCode::kBadNumber, "a number cannot start with a 0 followed by a digit", q);
  } else {
    // When the number stops at the end of the segment, the character to report is the first of the
    // next piece, if there is one.
    const char* at = q == end_ ? AfterSegment() : q;
    return Fail(ErrorCode::kBadNumber, std::string(what) + ", found " + Found(at), at);
  }
}

// The first letter selects the word, with "null" for anything but 't' and 'f'. What follows the
// word is not examined here.
Event EventReader::ScanWord(const char* p) {
  const bool final = TokenEndsHere();
  const char* word = *p == 't' ? "true" : *p == 'f' ? "false" : "null";
  const size_t length = std::strlen(word);
  for (size_t i = 0; i < length; ++i) {
    // Must come before p[i] is read. A word that is complete at the end of the segment is accepted
    // without waiting for more text.
    if (p + i == end_) {
      if (!final) return CutToken(kWordToken, p);
      const char* next = AfterSegment();
      return Fail(ErrorCode::kUnexpected, std::string("expected '") + word + "', found " + Found(next), next);
    }
    if (p[i] != word[i]) {
      return Fail(ErrorCode::kUnexpected, std::string("expected '") + word + "', found " + Found(p + i), p + i);
    }
  }
  p_ = p + length;
  return AfterValue(*p == 't' ? Event::kTrue : *p == 'f' ? Event::kFalse : Event::kNull);
}

Event EventReader::ScanUnquoted(const char* p, bool name) {
  const bool final = TokenEndsHere();
  const Mark mark = MarkPosition();
  // Names skip this test, so an unquoted name true stays text.
  if (!name && (*p == 't' || *p == 'f' || *p == 'n')) {
    // The exact lower-case word, followed by something that cannot continue
    // a name, is the literal.
    const char* word = *p == 't' ? "true" : *p == 'f' ? "false" : "null";
    const size_t length = std::strlen(word);
    const size_t have = static_cast<size_t>(end_ - p);
    if (std::strncmp(p, word, have < length ? have : length) == 0) {
      // At the end of a segment "tru" may still become the literal, and "true" may still grow into
      // "trueish", so both wait for more text.
      if (have <= length && !final) return CutToken(kUnquotedToken, p);
      if (have == length || (have > length && !ContinuesName(static_cast<unsigned char>(p[length])))) {
        p_ = p + length;
        return AfterValue(*p == 't' ? Event::kTrue : *p == 'f' ? Event::kFalse : Event::kNull);
      }
    }
  }
  scratch_.clear();
  const char* q = p;
  while (q < end_) {
    const auto c = static_cast<unsigned char>(*q);
    if (c == '\\' || c >= 0x80) {
      const Scan scan = c == '\\' ? DecodeEscape(q, final) : AppendChecked(q, final);
      if (scan == Scan::kCut) return CutAt(mark, kUnquotedToken, p);
      if (scan == Scan::kFail) return Event::kError;
      continue;
    }
    // strchr also matches the terminating zero of its list, so without the first test a NUL
    // character would end the text.
    if (c != 0 && std::strchr(pending_stops_, c) != nullptr) break;
    scratch_.push_back(static_cast<char>(c));
    ++q;
    if (c == '\n') {
      ++line_;
      line_start_ = OffsetOf(q);
      line_cont_ = 0;
    }
  }
  if (q == end_ && !final) return CutAt(mark, kUnquotedToken, p);
  // Spaces, carriage returns and newlines at the end of a value are dropped before text_ and
  // text16_ are made; a name keeps them.
  if (!name) {
    while (!scratch_.empty() && (scratch_.back() == ' ' || scratch_.back() == '\r' || scratch_.back() == '\n'))
      scratch_.pop_back();
  }
  text_ = scratch_;
  p_ = q;
  if (options_.utf16) MakeText16();
  if (name) {
    state_ = kObjectColon;
    return Event::kName;
  }
  return AfterValue(Event::kString);
}

// If ConvertParts finds an int64_t, the double comes with it. Otherwise, whether it ran just now
// or earlier through ConvertNumber, the double is built from w, q and text_, so text_ must still
// be the number's own text.
double EventReader::ConvertDouble() const noexcept {
  if (number_.pending && ConvertParts(number_)) {
    double_ready_ = true;
    return number_.double_value;
  }
  number_.double_value =
      zor_json::internal::DecimalPartsToDouble({number_.w, number_.q, number_.negative, number_.exact}, text_);
  double_ready_ = true;
  return number_.double_value;
}

// Reads the continuation bytes without checking lengths, so text_ must hold complete sequences, as
// the string scanners leave it after validating or replacing.
void EventReader::MakeText16() {
  scratch16_.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
  const auto* end = s + text_.size();
  while (s < end) {
    const unsigned c = *s;
    uint32_t code;
    if (c < 0x80) {
      code = c;
      s += 1;
    } else if (c < 0xE0) {
      code = ((c & 0x1F) << 6) | (s[1] & 0x3F);
      s += 2;
    } else if (c < 0xF0) {
      code = ((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
      s += 3;
    } else {
      code = ((c & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F);
      s += 4;
    }
    if (code >= 0x10000) {
      // For U+1F600 the remainder is 0xF600: its upper bits give 0xD800 + 0x3D = 0xD83D and its
      // low ten bits 0xDC00 + 0x200 = 0xDE00.
      code -= 0x10000;
      scratch16_.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      scratch16_.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      scratch16_.push_back(static_cast<char16_t>(code));
    }
  }
  // Set after the loop because push_back may move the buffer. The next call reuses scratch16_,
  // which ends the life of this view.
  text16_ = scratch16_;
}

}  // namespace zor_json
