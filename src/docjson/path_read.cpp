// Plain path reads: the common `a.b[2].c` walked straight through the
// member tables and element blocks.
#include <cstdint>
#include <string>
#include <string_view>

#include "docjson/internal/parse_machine.h"
#include "docjson/internal/plain_path.h"

namespace docjson::internal {

namespace {

// The units below U+0080 a name is made of: what the path evaluation keeps
// in a name, less the units that mean something at the start of a value
// ('/', quotes, '-'). Every unit from U+0080 up belongs to a name. Looked up
// per unit, so kept as a table, built from the tokenizer's separators at
// start-up (before that it is all false: every path goes to the full
// evaluation, which gives the same results).
struct PlainUnits {
  bool plain[0x80];
  PlainUnits() noexcept {
    for (char16_t c = 0; c < 0x80; ++c)
      plain[c] = c > 0x20 && c != '/' && c != '\'' && c != '-' && c != 0x7F && !IsSeparator(c);
  }
};
const PlainUnits kPlainUnits;

bool IsPlainUnit(char16_t c) noexcept { return c >= 0x80 || kPlainUnits.plain[c]; }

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

// Unit by unit (names are short; the generic compare orders as well).
bool SameUnits(std::u16string_view a, std::u16string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The member of that name (whose Hash is `hash`), or null: the exact lookup
// of the table's Search without its other relations.
const TDocAvlEntry* FindMember(const TDocValue& object, std::u16string_view name, uint32_t hash) noexcept {
  const TDocAvlEntry* entry = object.AsObject()->GetRoot();
  while (entry) {
    // The hashes decide alone unless they are equal (as the tree compares);
    // then the same name is the member, and the names' order goes on.
    const uint32_t other = entry->GetHash();
    int32_t order = other < hash ? -1 : 1;
    if (other == hash) {
      if (SameUnits(entry->GetName(), name)) break;
      order = TDocAvlTree::CompareKeyNode(name, hash, *entry);
    }
    entry = order < 0 ? entry->GetLess() : entry->GetGreater();
  }
  return entry;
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
    uint32_t hash = 0;
    for (; IsPlainUnit(at(i)); ++i) hash = TDocAvlEntry::HashStep(hash, path[i]);  // stops at the end
    if (i == start) return unanswered;
    const TDocAvlEntry* entry = FindMember(*container, path.substr(start, i - start), hash);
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
