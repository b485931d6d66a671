// The parser's state machine: one ParseEx call over one piece of text.
//
// Private to the docjson module. The machine holds only what is local to one
// call (the finished value handed from a closed level to its parent, the text
// cursor); everything that must survive between calls lives in the
// TDocTokenizer. Plain-parsing states are in parser.cpp, the path-evaluation
// states (a target value is given) in path.cpp.
#pragma once

#include <cstdint>
#include <string_view>

#include "docjson.h"
#include "json_common/internal/text_tables.h"

namespace docjson::internal {

// What a state does with the character it was given.
enum class Step : uint8_t {
  kConsume,    // done with the character; read the next one
  kReexamine,  // hand the same character to the (new) current state
  kStop,       // end the call (Error says why; teSuccess at level 0's finish)
};

// Character classes (code units; none holds a unit at or above U+0100
// unless said so).
inline bool IsWhitespace(char16_t c) noexcept { return c == 0x20 || (c >= 0x08 && c <= 0x0D && c != 0x0B); }
// U+0000, whitespace and " ( ) , . : [ ] { }; only units below U+0080.
bool IsSeparator(char16_t c) noexcept;
// '.', letters, '_' and every unit at or above U+0100 (not digits).
inline bool IsNameContinuation(char16_t c) noexcept {
  return c >= 0x100 || c == '.' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool IsDigit(char16_t c) noexcept { return c >= '0' && c <= '9'; }
inline bool IsNumberChar(char16_t c) noexcept {
  return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}
// The value of a hexadecimal digit, or -1.
inline int HexValue(char16_t c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The end of the run of number characters that starts at `q` (at most
// `end`), with `decimal` (DecimalSeen) and `fraction` (FractionDigits)
// updated as the characters one by one would update them.
const char16_t* NumberRun(const char16_t* q, const char16_t* end, int32_t& decimal, int32_t& fraction) noexcept;
// The value of a whole number token read with those flags: an integer, a
// currency or a double.
IDocValue NumberTokenValue(std::u16string_view token, int32_t decimal, int32_t fraction);

// The largest index a path may use, 2^29 - 1. A block could grow to
// internal::kMaxCount slots, but a path is outside text: a larger index fails
// (teEvalInt) rather than make one short path allocate gigabytes of slots.
inline constexpr int64_t kMaxElementIndex = (int64_t{1} << 29) - 1;

class ParseMachine {
 public:
  // `fast` lets plain parsing hand whole tokens to the fast path
  // (parse_fast.h); off, every unit goes through the states (the tests
  // compare the two).
  ParseMachine(TDocTokenizer& tok, bool strict, const IDocValue& target, TDocFindOptions options,
               const IDocValue& payload, TDocType leafKind, bool fast = true) noexcept
      : tok_(tok),
        strict_(strict),
        fast_(fast && !target),
        target_(target),
        options_(options),
        payload_(payload),
        leaf_kind_(leafKind) {}

  // Feeds `length` units (-1: up to and including the terminating NUL).
  IDocValue Run(const char16_t* text, int32_t length);

 private:
  // The current level, LevelStack[LevelIndex]; kept in step with LevelIndex.
  TDocTokenerSrec& Level() noexcept { return *level_; }
  void SyncLevel() noexcept { level_ = &tok_.LevelStack[tok_.LevelIndex]; }
  Step Dispatch(char16_t c);

  // Helpers named after the terms of the state table.
  void SkipTo(TDocTokenerState state) noexcept {
    TDocTokenerSrec& level = Level();
    level.CurrentState = tsEatws;
    level.ResumeState = state;
  }
  // A reverse solidus: read the escape, then come back to `state`.
  void EnterEscape(TDocTokenerState state) noexcept {
    TDocTokenerSrec& level = Level();
    level.ResumeState = state;
    level.CurrentState = tsStringEscape;
  }
  void FinishWith(IDocValue value) noexcept {
    Level().Node = std::move(value);
    SkipTo(tsFinish);
  }
  Step OpenChild(TDocTokenerState parentState);
  // Hands the current character on to `state` (after SkipTo(state)).
  Step ResumeWith(TDocTokenerState state);
  Step Fail(TDocTokenizerError code) noexcept {
    tok_.Error = code;
    return Step::kStop;
  }
  // Counts one more character of the current run for Line and Column.
  void CountPosition(char16_t c) noexcept {
    zor_json::internal::TextPosition place{tok_.Line, tok_.Column};
    place.Count(c);
    tok_.Line = place.line;
    tok_.Column = place.column;
  }
  // The token up to its first NUL (names and unquoted text end there).
  std::u16string_view TokenToNul() const noexcept;
  bool HasTarget() const noexcept { return static_cast<bool>(target_); }
  bool HasOption(TDocFindOption option) const noexcept { return options_.Contains(option); }
  // True when the character after `cur_` exists in this piece of text.
  bool HasNext(const char16_t* q) const noexcept { return q != end_; }

  // ---- Plain parsing (parser.cpp) ----
  Step Eatws(char16_t c);
  Step Start(char16_t c);
  Step Finish();
  Step Literal(char16_t c, bool boolean);
  bool WholeLiteral(char16_t c);
  Step CommentStart(char16_t c);
  Step Comment(char16_t c);
  Step CommentEnd(char16_t c);
  Step CommentEol(char16_t c);
  Step String(char16_t c);
  Step StringEscape(char16_t c);
  Step EscapeDigit(char16_t c, int32_t digits);
  void DecodeEscapeDigits(int32_t digits);
  Step UnquotedText(char16_t c);
  Step UnquotedUnit(char16_t c, TDocTokenerState state);
  Step Number(char16_t c);
  Step ArrayStart(char16_t c);
  Step ArrayAdd();
  Step ArraySep(char16_t c);
  Step ContainerSep(char16_t c, char16_t closer, TDocTokenerState next, TDocTokenizerError error);
  Step ObjectFieldStart(char16_t c);
  Step ObjectField(char16_t c);
  Step ObjectUnquotedField(char16_t c);
  Step ObjectFieldEnd(char16_t c);
  Step ObjectValueAdd();
  Step ObjectSep(char16_t c);
  // Appends the run of ordinary characters that starts at the current one:
  // units other than the quote, a backslash and NUL.
  void AppendQuotedRun(char16_t quote);
  bool EndsUnquotedText(char16_t c) const noexcept;

  // ---- Path evaluation (path.cpp) ----
  Step PathName(char16_t c);
  Step StepRule(char16_t c);
  Step StepOnObject(char16_t c, std::u16string_view name);
  Step StepOnIndexedArray(char16_t c);
  Step StepOnArray(char16_t c, std::u16string_view name);
  Step StepOnMethod(char16_t c);
  Step EvalContainer(bool array);
  Step EvalMethod();
  Step ParamValue(char16_t c);
  Step ParamPut(char16_t c);
  Step MethodValue(char16_t c);
  Step MethodPut(char16_t c);
  // An integer read on an array target: an index into the target.
  Step IndexIntoTarget(int64_t index);
  // The number of bracket indexes and method arguments being read now:
  // the enclosing levels that wait in tsParamPut or tsMethodPut.
  int32_t OpenArgumentCount() const noexcept;
  bool MayStore() const noexcept { return OpenArgumentCount() == 0; }
  void CallEndMethod(IDocValue& result);

  TDocTokenizer& tok_;
  const bool strict_;
  const bool fast_;
  const IDocValue& target_;
  const TDocFindOptions options_;
  const IDocValue& payload_;
  const TDocType leaf_kind_;
  IDocValue finished_;  // a closed level's Node on its way to the parent
  TDocTokenerSrec* level_ = nullptr;
  const char16_t* cur_ = nullptr;
  const char16_t* end_ = nullptr;  // one past the last unit of this piece
};

}  // namespace docjson::internal
