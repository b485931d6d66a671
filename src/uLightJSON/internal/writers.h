// The writers and the reader behind the public entry points, in both text
// forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "uLightJSON.h"

namespace uLightJSON::internal {

// How string contents from 80 hex up are written.
enum class TextForm : uint8_t {
  SystemCodePage,  // converted to the system code page (the package's own form)
  Utf8,            // as UTF-8, a lone surrogate as its \u escape
};

// How a text is laid out, escaped and numbered. The defaults are the
// package's own writers' (GenerateText and GenerateReadableText).
struct TextLayout {
  TextForm form = TextForm::SystemCodePage;
  bool readable = false;       // each element of a list or object on its own line
  int32_t width = 2;           // spaces per level when readable
  bool crlf = true;            // line ends CR LF, else LF
  bool escape_slash = true;    // '/' as "\/"
  bool ascii_only = false;     // (UTF-8 only) every character from 80 hex up as a \u escape
  bool exact_numbers = false;  // FormatNumberExact instead of FormatNumber's 15 digits
};

// The most bytes a writer's text may hold: kMaxTextBytes, lower while a
// test sets it (SetTextLimit returns the previous limit). Process-wide.
size_t TextLimit() noexcept;
size_t SetTextLimit(size_t bytes) noexcept;

// The text of a value written at `level` (readable layouts only).
std::string Generate(const TLightJSONbase* value, int64_t level, const TextLayout& layout);
// GenerateText in either form.
std::string GenerateCompact(const TLightJSONbase* value, TextForm form);
// GenerateReadableText in either form, at `level`.
std::string GenerateReadable(const TLightJSONbase* value, int32_t level, TextForm form);
// ParseText over a view of the bytes (no copy).
TLightJSONbase* ParseBytes(std::string_view text);

}  // namespace uLightJSON::internal
