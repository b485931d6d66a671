// The tokenizer, the result-code messages and the parse entry points that
// work on text in memory (ParseEx, ParseString, DV).
#include <algorithm>
#include <cstdint>
#include <string>

#include "docjson.h"
#include "docjson/internal/parse_machine.h"
#include "docjson/internal/parse_view.h"

namespace docjson {

// ---- TDocTokenizer ----

TDocTokenizer::TDocTokenizer() { Reset(); }

TDocTokenizer::~TDocTokenizer() { Reset(); }

void TDocTokenizer::Reset() {
  for (int32_t level = std::min(LevelIndex, kLevelCount - 1); level >= 0; --level) ResetLevel(level);
  LevelIndex = 0;
  Error = teSuccess;
}

void TDocTokenizer::ResetLevel(int32_t level) {
  TDocTokenerSrec& rec = LevelStack[level];
  rec.CurrentState = tsEatws;
  rec.ResumeState = tsStart;
  rec.Argument.Reset();
  rec.Node.Reset();
  rec.MemberName.clear();
  rec.Container.Reset();
  rec.Owner.Reset();
}

const char* TokenizerErrorMessage(TDocTokenizerError code) noexcept {
  switch (code) {
    case teSuccess: return "a complete value was parsed";
    case teContinue: return "the text ended before the value was complete";
    case teDepth: return "values are nested too deeply";
    case teParseEof: return "the text ended inside a value, string or comment";
    case teParseUnexpected: return "the tokenizer holds a state no parse leaves behind";
    case teParseNull: return "malformed null";
    case teParseBoolean: return "malformed boolean";
    case teParseNumber: return "malformed number";
    case teParseArray: return "',' or ']' expected after an array element";
    case teParseObjectKeyName: return "a member name cannot start here";
    case teParseObjectKeySep: return "':' expected after a member name";
    case teParseObjectValueSep: return "',' or '}' expected after a member value";
    case teParseString: return "bad escape digit, or unquoted text in strict mode";
    case teParseComment: return "'*' or '/' expected after '/'";
    case teEvalObject: return "path: an object was expected before '.'";
    case teEvalArray: return "path: an array was expected before '[', or ']' is missing";
    case teEvalMethod: return "path: a method value or argument list was expected";
    case teEvalInt: return "path: an index must be a non-negative integer";
  }
  return "unknown result code";
}

// ---- Entry points ----

IDocValue TDocValue::ParseEx(TDocTokenizer& tok, const char16_t* text, int32_t length, bool strict,
                             const IDocValue& target, TDocFindOptions options, const IDocValue& payload,
                             TDocType leafKind) {
  internal::ParseMachine machine(tok, strict, target, options, payload, leafKind);
  return machine.Run(text, length);
}

IDocValue TDocValue::ParseString(const char16_t* text, bool strict, bool partial, const IDocValue& target,
                                 TDocFindOptions options, const IDocValue& payload, TDocType leafKind) {
  static constexpr char16_t kEmpty[1] = {0};
  if (!text) text = kEmpty;
  const size_t length = std::char_traits<char16_t>::length(text);
  // Too long to count in one call: fed in pieces.
  if (length >= INT32_MAX)
    return internal::ParseView({text, length}, strict, partial, target, options, payload, leafKind);
  TDocTokenizer tok;
  IDocValue value = ParseEx(tok, text, static_cast<int32_t>(length) + 1, strict, target, options, payload, leafKind);
  if (tok.Error != teSuccess) return nullptr;
  if (partial) return value;
  // Only whitespace and comments may follow: parsing stopped at the NUL, or
  // consumed it (the text ended in a line comment after the value).
  const bool atEnd = (tok.Consumed > 0 && text[tok.Consumed - 1] == 0) || text[tok.Consumed] == 0;
  return atEnd ? value : nullptr;
}

IDocValue DV(const std::u16string& text) {
  // ParseString with strict off and partial on; the length is known, so the
  // text (with its NUL) is not measured again.
  if (text.size() >= INT32_MAX) return internal::ParseView(text, false, true, nullptr, {}, nullptr, stNull);
  TDocTokenizer tok;
  IDocValue value =
      TDocValue::ParseEx(tok, text.c_str(), static_cast<int32_t>(text.size()) + 1, false, nullptr, {}, nullptr, stNull);
  return tok.Error == teSuccess ? value : nullptr;
}

}  // namespace docjson
