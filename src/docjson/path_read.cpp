// Plain path reads: the common `a.b[2].c` walked straight through the
// member tables and element blocks.
#include <cstdint>
#include <string>
#include <string_view>

#include "docjson/internal/parse_machine.h"
#include "docjson/internal/plain_path.h"

namespace docjson::internal {

namespace {

// A unit of a name: what the path evaluation keeps in a name, less the
// units that mean something at the start of a value ('/', quotes, '-').
bool IsPlainUnit(char16_t c) noexcept {
  if (c >= 0x80) return true;
  return c > 0x20 && c != '/' && c != '\'' && c != '-' && c != 0x7F && !IsSeparator(c);
}

// As the full evaluation reads it, a path that starts with null, true or
// false is that literal's value unless a name continuation follows ("true",
// "true[0]", "true7"), and a '.' right after the literal joins the name
// ("true.x" is one member). Only a letter, '_' or a wide unit after it makes
// an ordinary first name.
bool StartsWithLiteral(std::u16string_view path) noexcept {
  if (path.empty() || (path[0] != 'n' && path[0] != 't' && path[0] != 'f')) return false;
  for (std::u16string_view literal : {u"null", u"true", u"false"}) {
    if (path.starts_with(literal)) {
      const char16_t next = path.size() > literal.size() ? path[literal.size()] : u'\0';
      return next == 0 || next == '.' || !IsNameContinuation(next);
    }
  }
  return false;
}

}  // namespace

PlainRead ReadPlainPath(const TDocValue& root, std::u16string_view path) noexcept {
  const PlainRead unanswered;
  if (!root.IsType(stObject) || StartsWithLiteral(path)) return unanswered;
  const size_t n = path.size();
  // The path ends at its end or at its first NUL, as the full evaluation reads it.
  const auto at = [&](size_t k) noexcept { return k < n ? path[k] : u'\0'; };
  size_t i = 0;
  const TDocValue* container = &root;  // always an object when a name is read
  for (;;) {
    const size_t start = i;
    while (IsPlainUnit(at(i))) ++i;  // stops at the end
    if (i == start) return unanswered;
    const TDocAvlEntry* entry = container->AsObject()->Search(path.substr(start, i - start));
    TDocValue* value = entry ? entry->GetValue().Get() : nullptr;
    if (at(i) == 0) return {true, value};
    // Bracket indexes after the name; the value must be an array for each.
    while (at(i) == '[') {
      if (!value || !value->IsType(stArray)) return unanswered;
      const size_t digits = ++i;
      int64_t index = 0;
      while (IsDigit(at(i)) && i - digits < 10) index = index * 10 + (path[i++] - '0');
      if (i == digits || at(i) != ']' || index > kMaxElementIndex) return unanswered;
      ++i;
      TDocValue* element = value->AsArray()->GetO(static_cast<int32_t>(index)).Get();
      if (at(i) == 0) return {true, element};
      value = element;
    }
    // A '.' then the next name, looked up in an object.
    if (at(i) != '.' || !value || !value->IsType(stObject)) return unanswered;
    ++i;
    container = value;
  }
}

}  // namespace docjson::internal
