// JSON documents for the patch commands: read through the event reader (RFC
// 8259) into the light model, which keeps members in input order, and
// written back through the event writer with every number exact (an integer
// below 2^64 as its digits, any other number in the shortest form that reads
// back as the same double).
#pragma once

#include <memory>
#include <string>

#include "cli.h"
#include "uLightJSON.h"

namespace zor_cli {

using LightTree = std::unique_ptr<uLightJSON::TLightJSONbase>;

// Parses an input or raises CommandError(kExitInput) with the one-line
// "NAME:LINE:COLUMN: message".
LightTree ReadOrdered(const Input& input);

// The value as UTF-8 JSON text, as the event writer lays it out: indented
// (two spaces a level, LF line breaks) or compact, minimal escapes, a lone
// surrogate as its \u escape. Ends with a line break.
std::string WriteOrdered(const uLightJSON::TLightJSONbase* value, bool indent);

}  // namespace zor_cli
