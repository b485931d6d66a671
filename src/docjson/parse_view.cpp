// Texts given by length (paths, templates, UTF-8 input) parsed exactly as
// NUL-terminated ones, without copying them to add the NUL.
#include "docjson/internal/parse_view.h"

#include <algorithm>
#include <string_view>

#include "docjson.h"

namespace docjson::internal {

IDocValue ParseView(TDocTokenizer& tok, std::u16string_view text, bool strict, const IDocValue& target,
                    TDocFindOptions options, const IDocValue& payload, TDocType leafKind, bool& atEnd) {
  static constexpr char16_t kNul[1] = {0};
  // ParseEx counts in 32 bits: longer texts go in pieces, which the
  // tokenizer resumes as if they were one.
  static constexpr size_t kPiece = size_t{1} << 30;
  const size_t nul = text.find(u'\0');
  if (nul != std::u16string_view::npos) text = text.substr(0, nul);
  atEnd = false;
  IDocValue value;
  bool complete = false;
  while (!text.empty()) {
    const auto length = static_cast<int32_t>(std::min(text.size(), kPiece));
    IDocValue reached = TDocValue::ParseEx(tok, text.data(), length, strict, target, options, payload, leafKind);
    if (tok.Error == teSuccess) {
      if (!complete) value = std::move(reached);
      complete = true;
      // Stopped inside the piece: something other than whitespace and
      // comments follows the value.
      if (tok.Consumed < length) return value;
    } else if (tok.Error != teContinue) {
      return nullptr;
    }
    text.remove_prefix(static_cast<size_t>(length));
  }
  if (!complete) {
    // The text ended (at its NUL) with the value still open, or was empty:
    // the NUL completes or fails it, as it does for a NUL-terminated text.
    value = TDocValue::ParseEx(tok, kNul, 1, strict, target, options, payload, leafKind);
    if (tok.Error != teSuccess) return nullptr;
  }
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
