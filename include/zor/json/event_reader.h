// zor_json: an event reader for UTF-8 JSON text.
//
// The reader is pulled: each Next() returns the next event of the text
// (begin/end object, begin/end array, member name, string, number, true,
// false, null), and the accessors give what the event carries. Pulling reads
// best for the usual clients: a tree builder keeps its own stack, a selector
// skips what it does not want, a writer copies events one for one; Read()
// below pushes the events into a handler for those who prefer callbacks.
//
// Text may be given whole or in pieces split at any byte (inside a string,
// an escape, a UTF-8 sequence, a number or a comment): the events are the
// same. Feed a piece, pull until kNeedInput, feed the next; after the last
// piece call Finish() (a number or word at the very end completes then):
//
//   zor_json::EventReader reader;
//   reader.Feed(text);
//   reader.Finish();
//   for (zor_json::Event e; (e = reader.Next()) != zor_json::Event::kEndOfText;) {
//     if (e == zor_json::Event::kError) return Fail(reader.Error().message);
//     if (e == zor_json::Event::kString) Use(reader.Text());
//   }
//
// A piece must stay valid until Next() returns kNeedInput: the reader reads
// it in place and copies only a token cut by the end of a piece.
//
// Grammar: RFC 8259 by default. Grammar::kLenient reads the document model's
// widened grammar besides: comments (// to the line end, /* */), strings and
// names in single quotes, unquoted member names (up to the ':'), unquoted
// text values (up to ',' or the closing bracket; at the top level to the end
// of the text), a trailing comma, any escaped character standing for itself
// ("\q" is "q", "\x41" is "A"), backspace and form feed as whitespace, and
// any run of number characters after '-' or a digit as a number ("5.",
// "-.5"). True, false and null are the exact lower-case words followed by
// something that cannot continue a name; other words are text.
//
// Nesting: any depth, in memory of one bit per open container;
// ReaderOptions::max_depth bounds it when wanted.
//
// Strings: decoded to UTF-8. Text() views the input itself when the string
// holds no escape, else a buffer of the reader reused from string to string:
// no allocation per string. With ReaderOptions::utf16 the reader also gives
// the string as UTF-16 (Text16()).
//
// Errors: the reader never raises for bad text. The first fault ends the
// text with kError and Error() says what was expected and what was found
// ("expected ',' or ']' after an array element, found '}'"), with the line
// (from 1), the column (in characters from 1, a tab counting one) and the
// byte offset (from 0) of the offending character. Text holding no value is
// the error "no value". Malformed UTF-8 is an error, or read as U+FFFD with
// Utf8Policy::kReplace; a lone surrogate escape likewise ("\ud800"), except
// that with utf16 on it is kept in Text16() (and Text() carries it as the
// three-byte form UTF-8 otherwise forbids).
//
// Thread contract: one reader per text and per thread; readers share nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zor_export.h"

namespace zor_json {

enum class Grammar : uint8_t {
  kStandard,  // RFC 8259
  kLenient,   // the document model's widened grammar (see above)
};

enum class Utf8Policy : uint8_t {
  kRefuse,   // malformed UTF-8 or a lone surrogate is an error
  kReplace,  // each malformed sequence reads as one U+FFFD
};

struct ReaderOptions {
  Grammar grammar = Grammar::kStandard;
  Utf8Policy invalid_utf8 = Utf8Policy::kRefuse;
  bool utf16 = false;      // also decode strings and names to UTF-16 (Text16)
  uint64_t max_depth = 0;  // containers open at once; 0 for no limit
  bool skip_bom = true;    // a leading EF BB BF is not part of the text
};

enum class Event : uint8_t {
  kNeedInput,  // the piece is used up: Feed the next, or Finish
  kBeginObject,
  kEndObject,
  kBeginArray,
  kEndArray,
  kName,    // a member name: Text()
  kString,  // Text()
  kNumber,  // Text() is the literal; IsInteger(), Int64(), Double()
  kTrue,
  kFalse,
  kNull,
  kEndOfText,  // the value and what follows it were read; Finish was called
  kError,      // Error() says what and where; every later call repeats it
};

enum class ErrorCode : uint8_t {
  kNone,
  kNoValue,      // the text holds no value
  kUnexpected,   // a character (or the end of the text) the grammar does not allow there
  kBadNumber,    // a malformed number literal
  kBadString,    // a bad escape, a control character or an unterminated string
  kInvalidUtf8,  // malformed UTF-8 or a lone surrogate escape
  kTooDeep,      // more containers open than max_depth
};

struct ReadError {
  ErrorCode code = ErrorCode::kNone;
  std::string message;  // e.g. "expected ':' after a member name, found ','"
  uint64_t line = 1;
  uint64_t column = 1;
  uint64_t offset = 0;
  explicit operator bool() const noexcept { return code != ErrorCode::kNone; }
};

class ZOR_EXPORT EventReader {
 public:
  explicit EventReader(ReaderOptions options = {});
  ~EventReader();
  EventReader(const EventReader&) = delete;
  EventReader& operator=(const EventReader&) = delete;

  // The next piece of text (after Next() returned kNeedInput, or at the start).
  void Feed(std::string_view piece);
  // No more text follows.
  void Finish();
  // The next event.
  Event Next();

  // The text of the last kName, kString or kNumber event: valid until the next
  // call of Next, Feed or Reset.
  std::string_view Text() const noexcept { return text_; }
  // The UTF-16 form of the last kName or kString event (options.utf16 only).
  std::u16string_view Text16() const noexcept { return text16_; }
  // The last kNumber (its values are converted from Text() when first asked
  // for; Double() has the same lifetime as Text()): whether the literal has
  // no fraction and no exponent, whether it fits an int64_t (then Int64()),
  // and the nearest double (for an integer beyond 64 bits too; +-infinity
  // past the double range).
  bool IsInteger() const noexcept { return number_.is_integer; }
  bool HasInt64() const noexcept {
    if (number_.pending) ConvertNumber();
    return number_.has_int64;
  }
  int64_t Int64() const noexcept {
    if (number_.pending) ConvertNumber();
    return number_.int_value;
  }
  double Double() const noexcept { return double_ready_ ? number_.double_value : ConvertDouble(); }
  // Whether the last kNumber's literal is RFC 8259 number text (in the
  // lenient grammar it need not be).
  bool IsStandardNumber() const noexcept { return number_standard_; }

  // Containers open now.
  uint64_t Depth() const noexcept { return depth_; }
  // Whether the innermost open container is an object.
  bool InObject() const noexcept { return in_object_; }
  // Bytes read so far (fed bytes before the reader's position).
  uint64_t Offset() const noexcept;
  const ReadError& Error() const noexcept { return error_; }
  const ReaderOptions& Options() const noexcept { return options_; }

  // Starts over for a new text with the same options.
  void Reset();

 private:
  struct NumberParts {
    bool is_integer = false;
    bool has_int64 = false;
    bool finite = true;
    int64_t int_value = 0;
    double double_value = 0;
    // Until the double is asked for: the literal as w * 10^q.
    uint64_t w = 0;
    int64_t q = 0;
    bool negative = false;
    bool exact = true;
    // Until any value is asked for: where the literal's parts are (its
    // digits are converted then, or before the text they are in may go).
    bool pending = false;
    uint32_t digit_count = 0;
    uint32_t fraction_count = 0;
    const char* digits = nullptr;
    const char* fraction = nullptr;
    const char* readable = nullptr;
    int64_t exponent = 0;
  };
  enum State : uint8_t;
  enum Pending : uint8_t;
  enum class Scan : uint8_t;
  struct Mark;

  // Structure (event_reader.cpp).
  void Segment(const char* begin, size_t size, uint64_t offset, bool carry);
  bool FindTokenEnd(std::string_view piece, size_t& end);
  Event CutToken(Pending kind, const char* start);
  const char* QuickToken(const char* p) const noexcept;
  bool SkipSpace();
  bool SkipComment();
  Event EndOfInput();
  Event ValueAt(const char* p);
  Event NameAt(const char* p);
  Event AfterValue(Event event);
  Event Open(bool object, const char* at);
  [[gnu::noinline]] void GrowKinds();
  [[gnu::noinline]] Event FailTooDeep(const char* at);
  Event Close();
  std::string Found(const char* at) const;
  Event FailExpected(const char* at);
  Event Fail(ErrorCode code, std::string message, const char* at);
  uint64_t OffsetOf(const char* at) const noexcept;
  // Whether a token that reaches the end of the segment ends there.
  bool TokenEndsHere() const noexcept { return (in_carry_ && carry_whole_) || finished_; }
  // Tokens (reader_tokens.cpp).
  const char* AfterSegment();
  Mark MarkPosition() const;
  Event CutAt(const Mark& mark, Pending kind, const char* start);
  // Each reads its token and gives its event (kNeedInput when a piece cut
  // it, kError).
  Event ScanString(const char* p, bool name);
  Event ScanNumber(const char* p);
  [[gnu::noinline]] Event ScanLenientNumber(const char* p);
  Event FailNumber(const char* what, const char* at);
  Event ScanWord(const char* p);
  Event ScanUnquoted(const char* p, bool name);
  Scan DecodeEscape(const char*& q, bool final);
  Scan AppendChecked(const char*& q, bool final);
  void MakeText16();

  ReaderOptions options_;
  // Where the reader reads: the current segment (a fed piece, or carry_ with
  // a token a piece cut), and the fed piece to read after carry_.
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  const char* seg_begin_ = nullptr;
  uint64_t seg_offset_ = 0;  // text offset of seg_begin_
  bool in_carry_ = false;
  bool carry_whole_ = false;     // carry_ ends where its last token ends
  std::string_view next_piece_;  // after carry_, when it came from a piece
  uint64_t next_offset_ = 0;     // text offset of next_piece_
  uint64_t fed_ = 0;             // bytes fed so far
  bool finished_ = false;
  std::string carry_;  // a token cut by the end of a piece
  Pending pending_;
  uint64_t pending_offset_ = 0;
  bool pending_escape_ = false;     // a cut string ends in an unpaired backslash
  char pending_quote_ = '"';        // the quote of the string being read
  const char* pending_stops_ = "";  // what ends the unquoted text being read
  uint8_t comment_ = 0;             // inside a comment across pieces (lenient)

  State state_;
  uint64_t depth_ = 0;
  std::vector<uint64_t> kinds_;  // one bit per open container: 1 object, 0 array
  bool in_object_ = false;       // the innermost one's bit
  State after_;                  // what follows a value there (set as containers open and close)

  // Position: lines before, the offset where the line began and the UTF-8
  // continuation bytes since then (so that the column counts characters).
  uint64_t line_ = 1;
  uint64_t line_start_ = 0;
  uint64_t line_cont_ = 0;

  std::string_view text_;
  std::u16string_view text16_;
  std::string scratch_;  // unescaped strings
  std::u16string scratch16_;
  double ConvertDouble() const noexcept;
  void ConvertNumber() const noexcept;
  void SettleNumber() const noexcept {
    if (number_.pending) ConvertNumber();
  }

  // The double of a number is converted when asked for.
  mutable NumberParts number_;
  mutable bool double_ready_ = true;
  bool number_standard_ = true;
  ReadError error_;
};

// Pushes every event of the text into the handler, whose members are
//   void BeginObject(); void EndObject(); void BeginArray(); void EndArray();
//   void Name(std::string_view); void String(std::string_view);
//   void Number(const EventReader&);  // Text(), IsInteger(), Int64(), Double()
//   void Bool(bool); void Null();
// Returns the error (code kNone when the text was read to its end).
template <class Handler>
ReadError Read(std::string_view text, Handler& handler, ReaderOptions options = {}) {
  EventReader reader(options);
  reader.Feed(text);
  reader.Finish();
  for (;;) {
    switch (reader.Next()) {
      case Event::kBeginObject: handler.BeginObject(); break;
      case Event::kEndObject: handler.EndObject(); break;
      case Event::kBeginArray: handler.BeginArray(); break;
      case Event::kEndArray: handler.EndArray(); break;
      case Event::kName: handler.Name(reader.Text()); break;
      case Event::kString: handler.String(reader.Text()); break;
      case Event::kNumber: handler.Number(reader); break;
      case Event::kTrue: handler.Bool(true); break;
      case Event::kFalse: handler.Bool(false); break;
      case Event::kNull: handler.Null(); break;
      case Event::kNeedInput:
      case Event::kEndOfText: return {};
      case Event::kError: return reader.Error();
    }
  }
}

}  // namespace zor_json
