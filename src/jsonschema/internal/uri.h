// URI references (RFC 3986): splitting, resolution against a base, and the
// fragment's JSON Pointer.
//
// Private to the jsonschema module.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorJsonSchema::internal {

// The five parts of a URI reference (RFC 3986 appendix B); absent parts
// are distinguished from empty ones.
struct UriParts {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  static UriParts Split(std::string_view reference);
  std::string Join() const;
};

// The target URI of `reference` resolved against the absolute `base`
// (RFC 3986 section 5.2, with dot segments removed).
std::string ResolveUri(std::string_view base, std::string_view reference);
// The URI without its fragment; the fragment (without '#') in `fragment`.
std::string WithoutFragment(std::string_view uri, std::string* fragment = nullptr);
// %XX sequences decoded (a malformed one is kept as it is).
std::string PercentDecode(std::string_view text);
// The tokens of a JSON Pointer ("/a/b~1c" -> a, b/c); false when the text
// is not one (non-empty and not starting with '/', or a bad '~' escape).
bool SplitJsonPointer(std::string_view pointer, std::vector<std::string>& tokens);
// One token escaped for a JSON Pointer ('~' -> ~0, '/' -> ~1).
std::string EscapePointerToken(std::string_view token);

}  // namespace zorJsonSchema::internal
