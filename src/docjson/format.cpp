// Format templates and method calls, both thin layers on path evaluation.
#include <string>
#include <string_view>

#include "docjson.h"
#include "docjson/internal/parse_view.h"

namespace docjson {

std::u16string TDocValue::Format(std::u16string_view templ, char16_t begin, char16_t end) {
  // The template ends at its first NUL, as a NUL-terminated text does.
  const std::u16string_view text = templ.substr(0, templ.find(u'\0'));
  std::u16string result;
  size_t literal = 0;  // where the current stretch of literal text began
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != begin) continue;
    result.append(text.substr(literal, i - literal));
    const size_t close = text.find(end, i + 1);
    if (close == std::u16string_view::npos) return result;  // unterminated: the rest is dropped
    result += GetS(text.substr(i + 1, close - i - 1));
    i = close;
    literal = close + 1;
  }
  result.append(text.substr(literal));
  return result;
}

IDocValue TDocValue::call(std::u16string_view path, const IDocValue& param) {
  return internal::ParseView(path, false, true, IDocValue(this), {foCallMethod}, param, stNull);
}

IDocValue TDocValue::call(std::u16string_view path, const std::u16string& paramText) {
  const IDocValue param = ParseString(paramText.c_str(), false, true, nullptr, {}, nullptr, stNull);
  return call(path, param);
}

}  // namespace docjson
