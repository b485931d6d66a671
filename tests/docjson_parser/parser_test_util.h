// Helpers shared by the parser tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "docjson.h"
#include "platform/strings.h"

namespace parsertest {

// The compact, fully escaped JSON text of a value, or "none".
inline std::u16string Json(const docjson::IDocValue& value) {
  return value ? value->AsJSon(false, true) : std::u16string(u"none");
}

// Parses a NUL-terminated text in one ParseEx call on `tok`.
inline docjson::IDocValue ParseWhole(docjson::TDocTokenizer& tok, const std::u16string& text, bool strict = false) {
  return docjson::TDocValue::ParseEx(tok, text.c_str(), -1, strict, nullptr, {}, nullptr, docjson::stNull);
}

// `text` fed in pieces that end at the given offsets, then the rest
// including the terminating NUL.
inline docjson::IDocValue ParsePieces(docjson::TDocTokenizer& tok, const std::u16string& text,
                                      std::initializer_list<size_t> cuts, bool strict = false) {
  size_t from = 0;
  for (size_t cut : cuts) {
    docjson::TDocValue::ParseEx(tok, text.c_str() + from, static_cast<int32_t>(cut - from), strict, nullptr, {},
                                nullptr, docjson::stNull);
    if (tok.Error != docjson::teContinue && tok.Error != docjson::teSuccess) return nullptr;
    from = cut;
  }
  return docjson::TDocValue::ParseEx(tok, text.c_str() + from, static_cast<int32_t>(text.size() - from + 1), strict,
                                     nullptr, {}, nullptr, docjson::stNull);
}

// What a parse ends with: the value's text, the code and the position.
struct Outcome {
  std::u16string json;
  docjson::TDocTokenizerError code;
  int32_t line;
  int32_t column;
  bool operator==(const Outcome&) const = default;
  friend void PrintTo(const Outcome& o, std::ostream* os) {
    *os << platform::ToUtf8(o.json) << " code " << int(o.code) << " at " << o.line << ":" << o.column;
  }
};

// `text` fed as a host would: pieces ending at `cuts`, then the rest with
// its NUL; the feed stops at the first call that fails or completes early.
inline Outcome FeedAt(const std::u16string& text, const std::vector<size_t>& cuts) {
  docjson::TDocTokenizer tok;
  docjson::IDocValue value;
  size_t from = 0;
  bool stopped = false;
  for (size_t cut : cuts) {
    value = docjson::TDocValue::ParseEx(tok, text.c_str() + from, static_cast<int32_t>(cut - from), false, nullptr, {},
                                        nullptr, docjson::stNull);
    // A value complete at the very end of a piece may still be followed by
    // whitespace or comments: go on; anything else ends the feed.
    const bool completeAtEnd = tok.Error == docjson::teSuccess && tok.Consumed == static_cast<int32_t>(cut - from);
    from = cut;
    if (tok.Error != docjson::teContinue && !completeAtEnd) {
      stopped = true;
      break;
    }
  }
  if (!stopped) value = ParseWhole(tok, text.substr(from));
  return {Json(value), tok.Error, tok.Line, tok.Column};
}

inline std::u16string Nested(int depth, const std::u16string& inner) {
  return std::u16string(depth, u'[') + inner + std::u16string(depth, u']');
}

}  // namespace parsertest
