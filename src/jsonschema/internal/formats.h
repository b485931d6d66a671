// The "format" names that can be asserted, and their checks over UTF-8 text.
//
// Private to the jsonschema module.
#pragma once

#include <string_view>

namespace zorJsonSchema::internal {

using FormatCheck = bool (*)(std::string_view text);

// The check of a format name, or null for a name this module does not know.
FormatCheck FindFormat(std::string_view name) noexcept;

}  // namespace zorJsonSchema::internal
