// docjson: the resumable parser's state (TDocTokenizer), its result codes
// and its level states.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>

#include "docjson/types.h"
#include "docjson/value.h"
#include "docjson/writer.h"

namespace docjson {

// ---- Parsing (tokenizer) ----
//
// The parser is one character-driven state machine, TDocValue::ParseEx,
// whose whole state lives in a TDocTokenizer: an explicit stack of 32
// nesting levels, the token being read and a few counters. Nothing is kept
// on the call stack between characters, so a text may be fed in pieces split
// anywhere (inside a string, an escape, a literal, a number or a comment):
// the value is the same as when the text is given in one call. Inside
// arrays and objects, tokens that lie whole in the piece at hand are read in
// one step each (values made straight from the text); wherever the states
// must decide (a cut token, a comment, unquoted text, an error) they take
// over, and the tokenizer is left exactly as the states alone leave it.
//
// Feed loop of a host that reads text in pieces:
//
//   TDocTokenizer tok;
//   IDocValue v;
//   while (have more text) {
//     v = TDocValue::ParseEx(tok, chunk, chunkLength, false, nullptr, {}, nullptr, stNull);
//     if (tok.Error != teContinue) break;  // done, or failed
//   }
//   // At the end of the text feed the terminating NUL, so that a bare number,
//   // literal or unquoted text completes:
//   if (tok.Error == teContinue) v = TDocValue::ParseEx(tok, u"", 1, ...same...);
//   // v is the value when tok.Error == teSuccess; else tok.Line/Column say
//   // where parsing stopped. tok.Consumed is what the last call consumed;
//   // when it is below that call's length, the rest is data after the value.
//   tok.Reset();  // before parsing another text with the same tokenizer
//
// With length -1 ParseEx reads up to and including the terminating NUL
// (a text of 2^31 - 1 units or more in pieces of that size; see ParseEx).
// With a target value ParseEx evaluates a path expression against it
// instead ("Items[2].Name"); the path accessors of TDocValue do that.

// The outcome of a ParseEx call (one byte; the ordinals are fixed).
enum TDocTokenizerError : uint8_t {
  teSuccess = 0,               // a complete value was parsed
  teContinue = 1,              // the text ran out before the value was complete: feed more
  teDepth = 2,                 // a value would be nested deeper than the 32-level stack allows
  teParseEof = 3,              // a NUL ended the text inside a value, string or comment
  teParseUnexpected = 4,       // the grammar never gives it: only a level stack a host overwrote
  teParseNull = 5,             // reserved; never reported
  teParseBoolean = 6,          // reserved; never reported
  teParseNumber = 7,           // reserved; never reported
  teParseArray = 8,            // after an array element neither ',' nor ']' follows
  teParseObjectKeyName = 9,    // a member name cannot start with this character
  teParseObjectKeySep = 10,    // after a member name no ':' follows
  teParseObjectValueSep = 11,  // after a member value neither ',' nor '}' follows
  teParseString = 12,          // a bad hexadecimal escape digit, or unquoted text in strict mode
  teParseComment = 13,         // a '/' outside a string is followed by neither '*' nor '/'
  teEvalObject = 14,           // path: '.' follows something that is not an object
  teEvalArray = 15,            // path: '[' follows a non-array, or an index is not closed by ']'
  teEvalMethod = 16,           // path: '(' follows a non-method, a bad argument list, or a put ends at a method
  teEvalInt = 17,              // path: a bracket index is not a non-negative 32-bit integer
};

// A short English description of a result code ("unknown result code" for
// a number outside the enumeration).
ZOR_EXPORT const char* TokenizerErrorMessage(TDocTokenizerError code) noexcept;

// The state of one nesting level (one byte; the ordinals are fixed).
enum TDocTokenerState : uint8_t {
  tsEatws = 0,
  tsStart = 1,
  tsFinish = 2,
  tsNull = 3,
  tsCommentStart = 4,
  tsComment = 5,
  tsCommentEol = 6,
  tsCommentEnd = 7,
  tsString = 8,
  tsStringEscape = 9,
  tsIdentifier = 10,
  tsEscapeUnicode = 11,
  tsEscapeHexadecimal = 12,
  tsBoolean = 13,
  tsNumber = 14,
  tsArray = 15,
  tsArrayAdd = 16,
  tsArraySep = 17,
  tsObjectFieldStart = 18,
  tsObjectField = 19,
  tsObjectUnquotedField = 20,
  tsObjectFieldEnd = 21,
  tsObjectValue = 22,
  tsObjectValueAdd = 23,
  tsObjectSep = 24,
  tsEvalProperty = 25,
  tsEvalArray = 26,
  tsEvalMethod = 27,
  tsParamValue = 28,
  tsParamPut = 29,
  tsMethodValue = 30,
  tsMethodPut = 31,
};

// One nesting level. The level owns the values it references until it is
// reset.
struct ZOR_EXPORT TDocTokenerSrec {
  TDocTokenerState CurrentState = tsEatws;
  // The state the whitespace skipper hands the next significant character
  // to, and the state an escape sequence returns to.
  TDocTokenerState ResumeState = tsStart;
  IDocValue Argument;         // path evaluation: the bracket index or argument list
  IDocValue Node;             // the value this level is building or has produced
  std::u16string MemberName;  // the member name waiting for its value
  IDocValue Container;        // path evaluation: where the name is looked up
  IDocValue Owner;            // path evaluation: the container one step earlier
};

// The resumable parser state: one per text. Not copyable; used by one thread
// at a time. The fields are public so that a host driving ParseEx can read
// the outcome (Error, Consumed) and the position (Line, Column: a tab counts
// 4 columns, a line feed starts the next line at column 0).
class ZOR_EXPORT TDocTokenizer {
 public:
  static constexpr int32_t kLevelCount = 32;

  // Line 1, column 0, every level reset.
  TDocTokenizer();
  ~TDocTokenizer();
  TDocTokenizer(const TDocTokenizer&) = delete;
  TDocTokenizer& operator=(const TDocTokenizer&) = delete;

  // Resets the levels from LevelIndex down to 0 (releasing the partial values
  // they hold), then LevelIndex 0 and Error teSuccess. Line, Column, the token
  // and the counters are kept.
  void Reset();
  // The level starts over in tsEatws with ResumeState tsStart; its values and
  // member name are released.
  // REQUIRES: 0 <= level < kLevelCount.
  void ResetLevel(int32_t level);

  TDocWriterString TokenText;            // the characters of the current token, NUL after them
  int32_t LevelIndex = 0;                // the current level, 0 for the outermost value
  int32_t DecimalSeen = 0;               // 1 once the number read has a '.' or an exponent
  int32_t FractionDigits = -1;           // digits after the '.', -1 once it cannot be a currency
  int32_t MatchCount = 0;                // literal characters matched, or escape digits read
  int32_t Consumed = 0;                  // characters consumed by the last ParseEx call
  TDocTokenizerError Error = teSuccess;  // the outcome of the last ParseEx call
  uint16_t EscapeUnit = 0;               // the code unit assembled from escape digits
  char16_t QuoteChar = 0;                // the quote that opened the current string or name
  TDocTokenerSrec LevelStack[kLevelCount];
  int32_t Line = 1;
  int32_t Column = 0;
};

}  // namespace docjson
