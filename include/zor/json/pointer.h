// JSON Pointer (RFC 6901): a parsed path to one value inside a JSON document,
// shared by both JSON models (docjson/pointer.h and uLightJSON/patch.h reach
// values through it).
//
//   TJsonPointer p = TJsonPointer::Parse("/statuses/0/user/name");
//   p.Tokens();      // {u"statuses", u"0", u"user", u"name"}
//   p.ToString();    // u"/statuses/0/user/name"
//
// A pointer is parsed once and then used as often as wanted. The empty text
// is the whole document; every other pointer starts with '/', and each '/'
// starts one reference token, in which "~1" stands for '/' and "~0" for '~'.
// A token names a member of an object, or, when it is a run of decimal
// digits without a leading zero ("0", "7", "12"), an element of an array;
// "-" names the place after an array's last element (for adding only).
//
// Thread contract: a pointer is a plain value; const use from several threads
// at once is safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"
#include "zor_export.h"

namespace zor_json {

// A pointer text that does not parse, or a pointer that reaches no value.
// Position() is where the fault is, in units of the text the pointer was
// parsed from (bytes of UTF-8, units of UTF-16): the offending character for
// a text that does not parse, the start of the token that reaches nothing
// (in the pointer's written form) otherwise.
class ZOR_EXPORT EJsonPointerError : public platform::Exception {
 public:
  EJsonPointerError(const std::string& message, size_t position) : platform::Exception(message), position_(position) {}
  size_t Position() const noexcept { return position_; }

 private:
  size_t position_;
};

class ZOR_EXPORT TJsonPointer {
 public:
  // The whole document (no tokens).
  TJsonPointer() = default;
  // A pointer of the given unescaped tokens.
  explicit TJsonPointer(std::vector<std::u16string> tokens) : tokens_(std::move(tokens)) {}

  // Parses a pointer text; raises EJsonPointerError for a text that does not
  // start with '/' ("pointer \"a/b\" does not start with '/'", position 0)
  // and for a '~' not followed by '0' or '1' (at the '~').
  static TJsonPointer Parse(std::u16string_view text);
  // The same for UTF-8 text (positions in bytes); malformed UTF-8 is refused
  // at its first byte.
  static TJsonPointer Parse(std::string_view utf8);

  const std::vector<std::u16string>& Tokens() const noexcept { return tokens_; }
  size_t Size() const noexcept { return tokens_.size(); }
  // True for the pointer to the whole document.
  bool IsRoot() const noexcept { return tokens_.empty(); }
  // The pointer without its last token. REQUIRES: !IsRoot().
  TJsonPointer Parent() const;
  // The last token. REQUIRES: !IsRoot().
  const std::u16string& Back() const { return tokens_.back(); }
  // This pointer with one more token.
  TJsonPointer Child(std::u16string_view token) const;
  TJsonPointer Child(size_t index) const;
  // True when `other` goes below the value this pointer reaches ("/a" of
  // "/a/b", the whole document of any other pointer).
  bool IsProperPrefixOf(const TJsonPointer& other) const noexcept;

  // The written form, tokens escaped ("/a~1b" for the token "a/b").
  std::u16string ToString() const;
  std::string ToUtf8() const;

  // The element index a token names: decimal digits, no leading zero (a
  // lone "0" is fine), no sign; none for any other token and for a number
  // that does not fit size_t.
  static std::optional<size_t> ArrayIndex(std::u16string_view token) noexcept;
  // Appends the token's escaped form ("~0" for '~', "~1" for '/') to `out`.
  static void AppendEscaped(std::u16string_view token, std::u16string& out);
  static void AppendEscaped(std::string_view utf8Token, std::string& out);

  bool operator==(const TJsonPointer&) const = default;

 private:
  std::vector<std::u16string> tokens_;
};

}  // namespace zor_json
