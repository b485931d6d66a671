// TJsonPointer: parsing, the written form and array indexes.
#include "json/pointer.h"

#include <algorithm>

#include "platform/strings.h"

namespace zor_json {

namespace {

// Splits a pointer text of any unit type into unescaped tokens; `decode`
// turns the units of one token into UTF-16.
template <typename Unit, typename Decode>
TJsonPointer ParseUnits(std::basic_string_view<Unit> text, Decode decode) {
  // An empty text is the pointer without tokens, while "/" has one token, the empty one.
  if (text.empty()) return TJsonPointer();
  if (text.front() != '/')
    throw EJsonPointerError("pointer \"" + platform::ToUtf8(decode(text)) + "\" does not start with '/'", 0);
  std::vector<std::u16string> tokens;
  std::basic_string<Unit> token;
  // Runs one past the last unit, so that the end of the text closes the last token as a '/' would:
  // "/a/" gives "a" and an empty token.
  for (size_t i = 1; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '/') {
      // Decoding waits until the token is whole. In UTF-8 the bytes '/' and '~' occur only as
      // themselves, so no character is split.
      tokens.push_back(decode(token));
      token.clear();
      continue;
    }
    if (text[i] != '~') {
      token.push_back(text[i]);
      continue;
    }
    // A '~' at the very end gets a zero as its partner and fails the test below.
    const Unit next = i + 1 < text.size() ? text[i + 1] : Unit(0);
    if (next != '0' && next != '1')
      throw EJsonPointerError("'~' at position " + std::to_string(i) + " of pointer \"" +
                                  platform::ToUtf8(decode(text)) + "\" is not followed by '0' or '1'",
                              i);
    // Both escapes are resolved in one pass, so "~01" becomes "~1" and not "/". The digit is then
    // skipped.
    token.push_back(next == '0' ? Unit('~') : Unit('/'));
    ++i;
  }
  return TJsonPointer(std::move(tokens));
}

template <typename Unit>
void AppendEscapedUnits(std::basic_string_view<Unit> token, std::basic_string<Unit>& out) {
  // The zero at the end is no character to escape: find_first_of takes a terminated string here.
  const Unit special[] = {Unit('~'), Unit('/'), Unit(0)};
  if (token.find_first_of(special) == std::basic_string_view<Unit>::npos) {
    out += token;
    return;
  }
  for (Unit unit : token) {
    // The reverse of the parsing above: a/b~ becomes a~1b~0.
    if (unit == Unit('~') || unit == Unit('/')) {
      out += Unit('~');
      out += unit == Unit('~') ? Unit('0') : Unit('1');
    } else {
      out += unit;
    }
  }
}

}  // namespace

TJsonPointer TJsonPointer::Parse(std::u16string_view text) {
  return ParseUnits(text, [](std::u16string_view units) { return std::u16string(units); });
}

TJsonPointer TJsonPointer::Parse(std::string_view utf8) {
  // Well-formed UTF-8 comes back unchanged through UTF-16; the first byte
  // where the round trip differs is where the text stops being UTF-8.
  const std::string round = platform::ToUtf8(platform::FromUtf8(utf8));
  if (round != utf8) {
    // The distance to the first difference is the byte reported. The form with both ends stops at
    // the shorter text, as the round trip may change the length.
    const size_t at =
        static_cast<size_t>(std::mismatch(utf8.begin(), utf8.end(), round.begin(), round.end()).first - utf8.begin());
    throw EJsonPointerError("pointer is not UTF-8 at byte " + std::to_string(at), at);
  }
  return ParseUnits(utf8, [](std::string_view units) { return platform::FromUtf8(units); });
}

// Needs at least one token; the empty pointer has no parent.
TJsonPointer TJsonPointer::Parent() const {
  return TJsonPointer(std::vector<std::u16string>(tokens_.begin(), tokens_.end() - 1));
}

TJsonPointer TJsonPointer::Child(std::u16string_view token) const {
  TJsonPointer child = *this;
  child.tokens_.emplace_back(token);
  return child;
}

TJsonPointer TJsonPointer::Child(size_t index) const {
  const std::string digits = std::to_string(index);
  // Decimal digits are ASCII, so each char widens to one UTF-16 unit. ArrayIndex reads this form
  // back.
  return Child(std::u16string(digits.begin(), digits.end()));
}

bool TJsonPointer::IsProperPrefixOf(const TJsonPointer& other) const noexcept {
  // A pointer is no proper prefix of itself. The size test must come first, because equal reads as
  // many tokens from other as there are here.
  return tokens_.size() < other.tokens_.size() && std::equal(tokens_.begin(), tokens_.end(), other.tokens_.begin());
}

void TJsonPointer::AppendEscaped(std::u16string_view token, std::u16string& out) { AppendEscapedUnits(token, out); }

void TJsonPointer::AppendEscaped(std::string_view utf8Token, std::string& out) { AppendEscapedUnits(utf8Token, out); }

// Each token gets its '/' in front, so no tokens give an empty text and Parse reads the result
// back to the same tokens.
std::u16string TJsonPointer::ToString() const {
  std::u16string out;
  for (const std::u16string& token : tokens_) {
    out += u'/';
    AppendEscaped(token, out);
  }
  return out;
}

std::string TJsonPointer::ToUtf8() const { return platform::ToUtf8(ToString()); }

std::optional<size_t> TJsonPointer::ArrayIndex(std::u16string_view token) noexcept {
  // An index has one written form: "0" is taken, "01" and the empty token are not.
  if (token.empty() || (token.size() > 1 && token.front() == u'0')) return std::nullopt;
  size_t index = 0;
  for (char16_t unit : token) {
    if (unit < u'0' || unit > u'9') return std::nullopt;
    const size_t digit = static_cast<size_t>(unit - u'0');
    // Tested before the multiplication, which could wrap. With a 64-bit size_t,
    // 1844674407370955161 may still take the digit 5, giving SIZE_MAX, but not 6.
    if (index > (SIZE_MAX - digit) / 10) return std::nullopt;
    index = index * 10 + digit;
  }
  return index;
}

}  // namespace zor_json
