// Helpers shared by the parser tests.
#pragma once

#include <string>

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

inline std::u16string Nested(int depth, const std::u16string& inner) {
  return std::u16string(depth, u'[') + inner + std::u16string(depth, u']');
}

}  // namespace parsertest
