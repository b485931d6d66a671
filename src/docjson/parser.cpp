// The parser's main loop and its plain-parsing states.
#include <algorithm>
#include <cstring>
#include <string>

#include "docjson.h"
#include "docjson/internal/number_token.h"
#include "docjson/internal/parse_fast.h"
#include "docjson/internal/parse_machine.h"
#include "docjson/internal/text_scan.h"
#include "platform/strings.h"

namespace docjson {
namespace internal {

namespace {

// Bit n of word n / 64 set for the separators below U+0080.
constexpr uint64_t SeparatorBits(int word) {
  uint64_t bits = 0;
  for (char16_t c : u"\b\t\n\f\r \"(),.:[]{}") {  // the trailing NUL is U+0000
    if (c / 64 == word) bits |= uint64_t{1} << (c % 64);
  }
  return bits;
}
constexpr uint64_t kSeparatorLow = SeparatorBits(0);
constexpr uint64_t kSeparatorHigh = SeparatorBits(1);

}  // namespace

bool IsSeparator(char16_t c) noexcept {
  if (c < 64) return (kSeparatorLow >> c) & 1u;
  if (c < 128) return (kSeparatorHigh >> (c - 64)) & 1u;
  return false;
}

constexpr int kMaxHandovers = 8 * TDocTokenizer::kLevelCount;

std::u16string_view ParseMachine::TokenToNul() const noexcept {
  std::u16string_view token = tok_.TokenText.View();
  return token.substr(0, token.find(u'\0'));
}

// ---- The main loop ----

[[gnu::flatten]] IDocValue ParseMachine::Run(const char16_t* text, int32_t length) {
  static constexpr char16_t kEmpty[1] = {0};
  if (!text) {
    text = kEmpty;
    if (length > 0) length = 0;
  }
  tok_.Consumed = 0;
  tok_.Error = teSuccess;
  finished_.Reset();
  if (tok_.LevelIndex < 0 || tok_.LevelIndex >= TDocTokenizer::kLevelCount) {
    tok_.Error = teDepth;  // a level index no parse leaves behind
    return nullptr;
  }
  SyncLevel();
  // A NUL-terminated text is measured first (its NUL included): the NUL
  // still ends it as the grammar says, and every run below knows its end.
  // A text too long to count in 32 bits goes as a first piece of the
  // longest length there is; the host feeds the rest from Consumed.
  if (length < 0) {
    const size_t measured = std::char_traits<char16_t>::length(text) + 1;
    length = static_cast<int32_t>(std::min<size_t>(measured, INT32_MAX));
  }
  cur_ = text;
  end_ = text + length;
  for (;;) {
    if (cur_ == end_) {
      const TDocTokenerSrec& level = Level();
      const bool complete = tok_.LevelIndex == 0 && level.CurrentState == tsEatws && level.ResumeState == tsFinish;
      tok_.Error = complete ? teSuccess : teContinue;
      break;
    }
    if (fast_ && level_->CurrentState == tsEatws && FastPathResumes(level_->ResumeState)) {
      cur_ = ParseFast(tok_, cur_, end_);
      SyncLevel();
      if (cur_ == end_) continue;
    }
    const char16_t c = *cur_;
    CountPosition(c);
    // A character is handed on at most a few times per level it closes; a
    // longer chain can only come from a level stack a host has overwritten.
    Step step = Step::kReexamine;
    for (int handovers = 0; step == Step::kReexamine; ++handovers) {
      if (handovers > kMaxHandovers) {
        step = Fail(teParseUnexpected);
        break;
      }
      step = Dispatch(c);
    }
    if (step == Step::kStop) break;
    ++cur_;
    if (c == 0) {
      const TDocTokenerSrec& level = Level();
      if (!(tok_.LevelIndex == 0 && (level.CurrentState == tsFinish || level.ResumeState == tsFinish)))
        tok_.Error = teParseEof;
      break;
    }
  }
  tok_.Consumed = static_cast<int32_t>(cur_ - text);
  finished_.Reset();
  if (tok_.Error != teSuccess) return nullptr;
  IDocValue result = Level().Node;
  if (HasOption(foCallMethod)) CallEndMethod(result);
  return result;
}

void ParseMachine::CallEndMethod(IDocValue& result) {
  if (!result || !result->IsType(stMethod)) return;
  TDocMethodFunc method = result->AsMethod();
  if (!method) return;
  const IDocValue container = Level().Container;
  IDocValue slot;
  method(container, payload_, slot);
  result = std::move(slot);
}

Step ParseMachine::Dispatch(char16_t c) {
  TDocTokenerSrec& level = Level();
  // The common case first: a significant character after whitespace goes
  // straight to the state that waits for it.
  if (level.CurrentState == tsEatws) {
    if (c <= ' ' || c == '/') return Eatws(c);
    level.CurrentState = level.ResumeState;
  }
  switch (level.CurrentState) {
    case tsEatws: return Eatws(c);
    case tsStart: return Start(c);
    case tsFinish: return Finish();
    case tsNull: return Literal(c, false);
    case tsBoolean: return Literal(c, true);
    case tsCommentStart: return CommentStart(c);
    case tsComment: return Comment(c);
    case tsCommentEol: return CommentEol(c);
    case tsCommentEnd: return CommentEnd(c);
    case tsString: return String(c);
    case tsStringEscape: return StringEscape(c);
    case tsIdentifier: return HasTarget() ? PathName(c) : UnquotedText(c);
    case tsEscapeUnicode: return EscapeDigit(c, 4);
    case tsEscapeHexadecimal: return EscapeDigit(c, 2);
    case tsNumber: return Number(c);
    case tsArray: return ArrayStart(c);
    case tsArrayAdd: return ArrayAdd();
    case tsArraySep: return ArraySep(c);
    case tsObjectFieldStart: return ObjectFieldStart(c);
    case tsObjectField: return ObjectField(c);
    case tsObjectUnquotedField: return ObjectUnquotedField(c);
    case tsObjectFieldEnd: return ObjectFieldEnd(c);
    case tsObjectValue: return OpenChild(tsObjectValueAdd);
    case tsObjectValueAdd: return ObjectValueAdd();
    case tsObjectSep: return ObjectSep(c);
    case tsEvalProperty: return EvalContainer(false);
    case tsEvalArray: return EvalContainer(true);
    case tsEvalMethod: return EvalMethod();
    case tsParamValue: return ParamValue(c);
    case tsParamPut: return ParamPut(c);
    case tsMethodValue: return MethodValue(c);
    case tsMethodPut: return MethodPut(c);
  }
  // A state outside the enumeration (a host wrote one into the stack).
  return Fail(teParseUnexpected);
}

Step ParseMachine::OpenChild(TDocTokenerState parentState) {
  if (tok_.LevelIndex >= TDocTokenizer::kLevelCount - 1) return Fail(teDepth);
  Level().CurrentState = parentState;
  ++tok_.LevelIndex;
  SyncLevel();
  tok_.ResetLevel(tok_.LevelIndex);
  return ResumeWith(tsStart);
}

// The new state takes the current character, as the next dispatch would
// hand it on: straight away unless whitespace or a comment comes first.
Step ParseMachine::ResumeWith(TDocTokenerState state) {
  const char16_t c = *cur_;
  if (c <= ' ' || c == '/') return Step::kReexamine;
  Level().CurrentState = state;
  switch (state) {
    case tsStart: return Start(c);
    case tsArraySep: return ArraySep(c);
    case tsObjectSep: return ObjectSep(c);
    default: return Step::kReexamine;
  }
}

// ---- Whitespace and comments ----

Step ParseMachine::Eatws(char16_t c) {
  if (IsWhitespace(c)) {
    // The whole run of whitespace; runs of spaces (indentation) counted at once.
    const char16_t* q = cur_ + 1;
    for (;;) {
      const char16_t* spaces = q;
      q = SkipSpaces(q, end_);
      tok_.Column += static_cast<int32_t>(q - spaces);
      if (!HasNext(q) || !IsWhitespace(*q)) break;
      CountPosition(*q++);
    }
    cur_ = q - 1;
    return Step::kConsume;
  }
  if (c == '/') {
    tok_.TokenText.Reset();
    tok_.TokenText.AppendUnit(c);
    Level().CurrentState = tsCommentStart;
    return Step::kConsume;
  }
  TDocTokenerSrec& level = Level();
  level.CurrentState = level.ResumeState;
  return Step::kReexamine;
}

Step ParseMachine::CommentStart(char16_t c) {
  if (c != '*' && c != '/') return Fail(teParseComment);
  tok_.TokenText.AppendUnit(c);
  Level().CurrentState = c == '*' ? tsComment : tsCommentEol;
  return Step::kConsume;
}

Step ParseMachine::Comment(char16_t c) {
  if (c == '*') {
    Level().CurrentState = tsCommentEnd;
    tok_.TokenText.AppendUnit(c);
    return Step::kConsume;
  }
  // The comment text up to the next '*' (or NUL) in one piece.
  const char16_t* q = cur_ + 1;
  while (HasNext(q) && *q != '*' && *q != 0) CountPosition(*q++);
  if (c == 0) q = cur_ + 1;
  tok_.TokenText.Append(cur_, static_cast<int32_t>(q - cur_));
  cur_ = q - 1;
  return Step::kConsume;
}

Step ParseMachine::CommentEnd(char16_t c) {
  tok_.TokenText.AppendUnit(c);
  Level().CurrentState = c == '/' ? tsEatws : tsComment;
  return Step::kConsume;
}

Step ParseMachine::CommentEol(char16_t c) {
  if (c == 0x0A) {
    Level().CurrentState = tsEatws;
  } else {
    tok_.TokenText.AppendUnit(c);
  }
  return Step::kConsume;
}

// ---- Value starts and ends ----

Step ParseMachine::Start(char16_t c) {
  TDocTokenerSrec& level = Level();
  switch (c) {
    case '"':
    case '\'':
      level.CurrentState = tsString;
      tok_.TokenText.Reset();
      tok_.QuoteChar = c;
      return Step::kConsume;
    case '(':
      // A method target is called directly with the argument list that follows.
      if (HasTarget() && tok_.LevelIndex == 0 && target_->IsType(stMethod)) {
        level.Node = target_;
        level.CurrentState = tsEvalMethod;
      }
      return Step::kConsume;
    case '[':
      level.Node = IDocValue(TDocValue::Make(stArray));
      SkipTo(tsArray);
      return Step::kConsume;
    case '{':
      level.Node = IDocValue(TDocValue::Make(stObject));
      SkipTo(tsObjectFieldStart);
      return Step::kConsume;
    case 'n':
    case 't':
    case 'f':
      if (WholeLiteral(c)) return Step::kConsume;
      [[fallthrough]];
    case 'N':
    case 'T':
    case 'F':
      level.CurrentState = c == 'n' || c == 'N' ? tsNull : tsBoolean;
      tok_.TokenText.Reset();
      tok_.MatchCount = 0;
      return Step::kReexamine;
    default: break;
  }
  if (c == '-' || IsDigit(c)) {
    // On an object target the path 12 names the member "12".
    if (IsDigit(c) && HasTarget() && tok_.LevelIndex == 0 && target_->IsType(stObject)) {
      level.CurrentState = tsIdentifier;
      tok_.TokenText.Reset();
      level.Node = target_;
      return Step::kReexamine;
    }
    level.CurrentState = tsNumber;
    tok_.TokenText.Reset();
    tok_.DecimalSeen = 0;
    tok_.FractionDigits = -1;
    return Number(c);
  }
  level.CurrentState = tsIdentifier;
  tok_.TokenText.Reset();
  return Step::kReexamine;
}

Step ParseMachine::Finish() {
  if (tok_.LevelIndex == 0) return Step::kStop;
  finished_ = std::move(Level().Node);
  tok_.ResetLevel(tok_.LevelIndex);
  --tok_.LevelIndex;
  SyncLevel();
  // The parent takes the value at once (the state it waits in says how).
  switch (Level().CurrentState) {
    case tsArrayAdd: return ArrayAdd();
    case tsObjectValueAdd: return ObjectValueAdd();
    default: return Step::kReexamine;
  }
}

// ---- Literals ----

// A literal whose text and following character are all in this piece is
// taken at once, leaving the tokenizer as the literal states would; the
// following character is then read as usual. Anything else goes through
// the literal states.
bool ParseMachine::WholeLiteral(char16_t c) {
  const std::u16string_view literal = c == 'n' ? u"null" : c == 't' ? u"true" : u"false";
  const size_t n = literal.size();
  if (static_cast<size_t>(end_ - cur_) <= n || std::u16string_view(cur_, n) != literal || IsNameContinuation(cur_[n]))
    return false;
  tok_.TokenText.Reset();
  tok_.TokenText.Append(cur_, static_cast<int32_t>(n + 1));
  tok_.MatchCount = static_cast<int32_t>(n);
  tok_.Column += static_cast<int32_t>(n - 1);
  cur_ += n - 1;
  if (c == 'n') {
    FinishWith(IDocValue(TDocValue::Make(stNull)));
  } else {
    FinishWith(IDocValue(TDocValue::Make(c == 't')));
  }
  return true;
}

Step ParseMachine::Literal(char16_t c, bool boolean) {
  TDocWriterString& token = tok_.TokenText;
  token.AppendUnit(c);
  const std::u16string_view read = token.View();
  const auto matches = [&](std::u16string_view literal) {
    const size_t n = std::min<size_t>(static_cast<size_t>(tok_.MatchCount) + 1, literal.size());
    return read.substr(0, n) == literal.substr(0, n);
  };
  std::u16string_view literal = boolean ? u"true" : u"null";
  bool ok = matches(literal);
  if (!ok && boolean) {
    literal = u"false";
    ok = matches(literal);
  }
  if (!ok) {
    // The text read so far goes on as unquoted text (or a path name).
    char16_t kept[8];
    const size_t n = std::min<size_t>(read.size() - 1, std::size(kept));
    std::copy_n(read.data(), n, kept);
    token.Reset();
    token.Append(kept, static_cast<int32_t>(n));
    Level().CurrentState = tsIdentifier;
    return Step::kReexamine;
  }
  if (tok_.MatchCount == static_cast<int32_t>(literal.size())) {
    if (IsNameContinuation(c)) {
      Level().CurrentState = tsIdentifier;
      ++tok_.MatchCount;
      return Step::kConsume;
    }
    if (literal[0] == 'n') {
      FinishWith(IDocValue(TDocValue::Make(stNull)));
    } else {
      FinishWith(IDocValue(TDocValue::Make(literal[0] == 't')));
    }
    return Step::kReexamine;
  }
  ++tok_.MatchCount;
  return Step::kConsume;
}

// ---- Strings and escapes ----

void ParseMachine::AppendQuotedRun(char16_t quote) {
  const char16_t* q = cur_ + 1;
  // Line and column are kept in locals and stored once: every unit from
  // `counted_from` on adds one column, a tab three more, and a line feed
  // starts the count again on the next line.
  int32_t line = tok_.Line;
  int32_t column = tok_.Column;
  const char16_t* countedFrom = q;
  for (;;) {
#if defined(__SSE2__)
    while (end_ - q >= 8) {
      const int stops = QuotedRunStops(q, quote);
      if (stops) {
        q += __builtin_ctz(static_cast<unsigned>(stops)) / 2;
        break;
      }
      q += 8;
    }
#endif
    if (!HasNext(q)) break;
    const char16_t u = *q;
    if (u == quote || u == '\\' || u == 0) break;
    if (u == 0x09) {
      column += 3;
    } else if (u == 0x0A) {
      ++line;
      column = 0;
      countedFrom = q + 1;
    }
    ++q;
  }
  tok_.Line = line;
  tok_.Column = column + static_cast<int32_t>(q - countedFrom);
  tok_.TokenText.Append(cur_, static_cast<int32_t>(q - cur_));
  cur_ = q - 1;
}

Step ParseMachine::String(char16_t c) {
  if (c == tok_.QuoteChar) {
    FinishWith(IDocValue(TDocValue::Make(tok_.TokenText.View())));
    return Step::kConsume;
  }
  if (c == '\\') {
    EnterEscape(tsString);
    // The escaped character at once when this piece holds it (a NUL goes
    // through the main loop, which ends the text there).
    if (HasNext(cur_ + 1) && cur_[1] != 0) {
      ++cur_;
      CountPosition(*cur_);
      return StringEscape(*cur_);
    }
    return Step::kConsume;
  }
  if (c == 0) {
    tok_.TokenText.AppendUnit(c);
  } else {
    AppendQuotedRun(tok_.QuoteChar);
  }
  return Step::kConsume;
}

Step ParseMachine::StringEscape(char16_t c) {
  TDocTokenerSrec& level = Level();
  const char16_t unit = SimpleEscapeUnit(c);
  switch (c) {
    case 'u':
    case 'x':
      tok_.EscapeUnit = 0;
      tok_.MatchCount = 0;
      level.CurrentState = c == 'u' ? tsEscapeUnicode : tsEscapeHexadecimal;
      DecodeEscapeDigits(c == 'u' ? 4 : 2);
      return Step::kConsume;
    default: break;
  }
  tok_.TokenText.AppendUnit(unit);
  level.CurrentState = level.ResumeState;
  return Step::kConsume;
}

// When all the escape's digits are in this piece and valid, they are taken
// at once, exactly as EscapeDigit would take them one by one; otherwise the
// states read them (and report a bad digit where it stands).
void ParseMachine::DecodeEscapeDigits(int32_t digits) {
  if (end_ - (cur_ + 1) < digits) return;
  int unit = 0;
  for (int32_t i = 1; i <= digits; ++i) {
    const int value = HexValue(cur_[i]);
    if (value < 0) return;
    unit = unit * 16 + value;
  }
  tok_.Column += digits;
  cur_ += digits;
  tok_.EscapeUnit = static_cast<uint16_t>(unit);
  tok_.MatchCount = digits;
  tok_.TokenText.AppendUnit(static_cast<char16_t>(unit));
  TDocTokenerSrec& level = Level();
  level.CurrentState = level.ResumeState;
}

Step ParseMachine::EscapeDigit(char16_t c, int32_t digits) {
  const int value = HexValue(c);
  if (value < 0) return Fail(teParseString);
  const int shift = 4 * (digits - 1 - tok_.MatchCount);
  tok_.EscapeUnit = static_cast<uint16_t>(tok_.EscapeUnit + (value << shift));
  if (++tok_.MatchCount == digits) {
    tok_.TokenText.AppendUnit(static_cast<char16_t>(tok_.EscapeUnit));
    TDocTokenerSrec& level = Level();
    level.CurrentState = level.ResumeState;
  }
  return Step::kConsume;
}

// ---- Unquoted text ----

bool ParseMachine::EndsUnquotedText(char16_t c) const noexcept {
  if (c == 0) return true;
  if (tok_.LevelIndex == 0) return false;
  switch (tok_.LevelStack[tok_.LevelIndex - 1].CurrentState) {
    case tsArrayAdd: return c == ',' || c == ']';
    case tsObjectValueAdd: return c == ',' || c == '}';
    default: return false;
  }
}

Step ParseMachine::UnquotedText(char16_t c) {
  if (c < 0x100 && EndsUnquotedText(c)) {
    if (strict_) return Fail(teParseString);
    tok_.TokenText.TrimRight();
    FinishWith(IDocValue(TDocValue::Make(TokenToNul())));
    return Step::kReexamine;
  }
  return UnquotedUnit(c, tsIdentifier);
}

// A unit of unquoted text or an unquoted name: a backslash starts an escape
// that returns to `state`, any other unit is kept.
Step ParseMachine::UnquotedUnit(char16_t c, TDocTokenerState state) {
  if (c == '\\') {
    EnterEscape(state);
    return Step::kConsume;
  }
  tok_.TokenText.AppendUnit(c);
  return Step::kConsume;
}

// ---- Numbers ----

const char16_t* NumberRun(const char16_t* q, const char16_t* end, int32_t& decimal, int32_t& fraction) noexcept {
  while (q != end) {
    const char16_t u = *q;
    if (IsDigit(u)) {
      const char16_t* digits = q;
      while (++q != end && IsDigit(*q)) {
      }
      const auto run = static_cast<int32_t>(q - digits);
      if (decimal == 1 && fraction >= 0) fraction = fraction + run > 4 ? -1 : fraction + run;
      continue;
    }
    if (!IsNumberChar(u)) break;
    if (u == '.') {
      decimal = 1;
      fraction = 0;
    } else if (u == 'e' || u == 'E') {
      decimal = 1;
      fraction = -1;
    }
    ++q;
  }
  return q;
}

IDocValue NumberTokenValue(std::u16string_view token, int32_t decimal, int32_t fraction) {
  // An integer or a currency that its kind cannot hold is read as the
  // nearest double, never clamped to the kind's limit.
  if (decimal == 0) {
    int64_t integer = 0;
    if (TryDecimalToInt64(token, integer)) return IDocValue(TDocValue::Make(integer));
  } else if (fraction >= 0 && fraction <= 4) {
    int64_t ticks = 0;
    if (TryTokenToCurrencyTicks(token, fraction, ticks))
      return IDocValue(TDocValue::Make(platform::Currency::FromTicks(ticks)));
  }
  return IDocValue(TDocValue::Make(TokenToDouble(token)));
}

Step ParseMachine::Number(char16_t c) {
  if (IsNumberChar(c)) {
    // The whole run of number characters in this piece at once.
    int32_t decimal = tok_.DecimalSeen;
    int32_t fraction = tok_.FractionDigits;
    const char16_t* q = NumberRun(cur_, end_, decimal, fraction);
    tok_.DecimalSeen = decimal;
    tok_.FractionDigits = fraction;
    const auto run = static_cast<int32_t>(q - cur_);
    tok_.Column += run - 1;  // the first character was counted by the main loop
    tok_.TokenText.Append(cur_, run);
    cur_ = q - 1;
    return Step::kConsume;
  }
  if (tok_.DecimalSeen == 0 && HasTarget() && target_->IsType(stArray)) {
    const Step step = IndexIntoTarget(DecimalToInt64(tok_.TokenText.View()));
    return step == Step::kStop ? step : Step::kReexamine;
  }
  FinishWith(NumberTokenValue(tok_.TokenText.View(), tok_.DecimalSeen, tok_.FractionDigits));
  return Step::kReexamine;
}

// ---- Arrays ----

Step ParseMachine::ArrayStart(char16_t c) {
  if (c == ']') {
    SkipTo(tsFinish);
    return Step::kConsume;
  }
  return OpenChild(tsArrayAdd);
}

Step ParseMachine::ArrayAdd() {
  Level().Node->AsArray()->Add(std::move(finished_));
  SkipTo(tsArraySep);
  return ResumeWith(tsArraySep);
}

Step ParseMachine::ArraySep(char16_t c) { return ContainerSep(c, ']', tsArray, teParseArray); }

// After an element or a member: the closer ends the container, a comma
// leads to the next one, anything else is the container's own error.
Step ParseMachine::ContainerSep(char16_t c, char16_t closer, TDocTokenerState next, TDocTokenizerError error) {
  if (c == closer) {
    SkipTo(tsFinish);
    return Step::kConsume;
  }
  if (c == ',') {
    SkipTo(next);
    return Step::kConsume;
  }
  return Fail(error);
}

// ---- Objects ----

Step ParseMachine::ObjectFieldStart(char16_t c) {
  if (c == '}') {
    SkipTo(tsFinish);
    return Step::kConsume;
  }
  if (c == '"' || c == '\'') {
    tok_.QuoteChar = c;
    tok_.TokenText.Reset();
    Level().CurrentState = tsObjectField;
    return Step::kConsume;
  }
  if (c < 0x100 && (strict_ || IsSeparator(c))) return Fail(teParseObjectKeyName);
  Level().CurrentState = tsObjectUnquotedField;
  tok_.TokenText.Reset();
  return Step::kReexamine;
}

Step ParseMachine::ObjectField(char16_t c) {
  if (c == tok_.QuoteChar) {
    // A quoted name keeps every code unit, an escaped NUL included.
    Level().MemberName.assign(tok_.TokenText.View());
    SkipTo(tsObjectFieldEnd);
    // The colon right after the name is taken at once, as its state would.
    if (HasNext(cur_ + 1) && cur_[1] == ':') {
      ++cur_;
      CountPosition(':');
      SkipTo(tsObjectValue);
    }
    return Step::kConsume;
  }
  if (c == '\\') {
    EnterEscape(tsObjectField);
    return Step::kConsume;
  }
  if (c == 0) {
    tok_.TokenText.AppendUnit(c);
  } else {
    AppendQuotedRun(tok_.QuoteChar);
  }
  return Step::kConsume;
}

Step ParseMachine::ObjectUnquotedField(char16_t c) {
  if (c == ':' || c == 0) {
    Level().MemberName.assign(TokenToNul());
    SkipTo(tsObjectFieldEnd);
    return Step::kReexamine;
  }
  return UnquotedUnit(c, tsObjectUnquotedField);
}

Step ParseMachine::ObjectFieldEnd(char16_t c) {
  if (c != ':') return Fail(teParseObjectKeySep);
  SkipTo(tsObjectValue);
  return Step::kConsume;
}

Step ParseMachine::ObjectValueAdd() {
  TDocTokenerSrec& level = Level();
  level.Node->AsObject()->PutO(level.MemberName, std::move(finished_));
  level.MemberName.clear();
  SkipTo(tsObjectSep);
  return ResumeWith(tsObjectSep);
}

Step ParseMachine::ObjectSep(char16_t c) { return ContainerSep(c, '}', tsObjectFieldStart, teParseObjectValueSep); }

}  // namespace internal

}  // namespace docjson
