// The writers and the reader behind the public entry points, in both text
// forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "uLightJSON.h"

namespace uLightJSON::internal {

// How string contents from 80 hex up are written.
enum class TextForm : uint8_t {
  SystemCodePage,  // converted to the system code page (the specified form)
  Utf8,            // as UTF-8, a lone surrogate as its \u escape
};

// GenerateText in either form.
std::string GenerateCompact(const TLightJSONbase* value, TextForm form);
// GenerateReadableText in either form, at `level`.
std::string GenerateReadable(const TLightJSONbase* value, int32_t level, TextForm form);
// ParseText over a view of the bytes (no copy).
TLightJSONbase* ParseBytes(std::string_view text);

}  // namespace uLightJSON::internal
