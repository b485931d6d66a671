// Texts given by length (paths, templates, UTF-8 input) parsed exactly as
// NUL-terminated ones, without copying them to add the NUL.
#include "docjson/internal/parse_view.h"

#include <string_view>

#include "docjson.h"

namespace docjson::internal {

IDocValue ParseView(TDocTokenizer& tok, std::u16string_view text, bool strict, const IDocValue& target,
                    TDocFindOptions options, const IDocValue& payload, TDocType leafKind, bool& atEnd) {
  static constexpr char16_t kNul[1] = {0};
  const size_t nul = text.find(u'\0');
  if (nul != std::u16string_view::npos) text = text.substr(0, nul);
  atEnd = false;
  IDocValue value;
  if (!text.empty()) {
    value = TDocValue::ParseEx(tok, text.data(), static_cast<int32_t>(text.size()), strict, target, options, payload,
                               leafKind);
    if (tok.Error == teSuccess) {
      // Complete within the text: at its end only when nothing but
      // whitespace and comments came after the value.
      atEnd = tok.Consumed == static_cast<int32_t>(text.size());
      return value;
    }
    if (tok.Error != teContinue) return nullptr;
  }
  // The text ended (at its NUL) with the value still open, or empty: the
  // NUL completes or fails it, as it does for a NUL-terminated text.
  value = TDocValue::ParseEx(tok, kNul, 1, strict, target, options, payload, leafKind);
  if (tok.Error != teSuccess) return nullptr;
  atEnd = true;
  return value;
}

IDocValue ParseView(std::u16string_view text, bool strict, bool partial, const IDocValue& target,
                    TDocFindOptions options, const IDocValue& payload, TDocType leafKind) {
  TDocTokenizer tok;
  bool atEnd = false;
  IDocValue value = ParseView(tok, text, strict, target, options, payload, leafKind, atEnd);
  return partial || atEnd ? value : nullptr;
}

}  // namespace docjson::internal
