// RFC 8259 UTF-8 text into document values through the event reader.
//
// Private to the docjson module.
#pragma once

#include <string_view>

#include "docjson/utf8.h"

namespace docjson::internal {

// ParseUtf8 with the grRfc8259 grammar (options.Grammar is not read).
TDocParseResult ParseUtf8Standard(std::string_view text, const TDocUtf8Options& options);

}  // namespace docjson::internal
