// JSON documents for the patch commands: read through the event reader (RFC
// 8259) into the light model, which keeps members in input order, and
// written back through the event writer with every number exact (an integer
// below 2^64 as its digits, any other number in the shortest form that reads
// back as the same double).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "cli.h"
#include "uLightJSON.h"

namespace zor_cli {

using LightTree = std::unique_ptr<uLightJSON::TLightJSONbase>;

// The literal each number of a document was read from, with the value it was
// read as (a number changed since, or a new one at a freed number's address,
// no longer matches it).
struct NumberLiteral {
  long double value;
  std::string text;
};
using NumberLiterals = std::unordered_map<const uLightJSON::TLightJSONbase*, NumberLiteral>;

// Parses an input or raises CommandError(kExitInput) with the one-line
// "NAME:LINE:COLUMN: message". With `literals`, records each number's literal.
LightTree ReadOrdered(const Input& input, NumberLiterals* literals = nullptr);

// The value as UTF-8 JSON text, as the event writer lays it out: indented
// (two spaces a level, LF line breaks) or compact, minimal escapes, a lone
// surrogate as its \u escape. A number still as it was read is written as
// its literal (`literals`), any other as its exact value. Ends with a line
// break.
std::string WriteOrdered(const uLightJSON::TLightJSONbase* value, bool indent,
                         const NumberLiterals* literals = nullptr);

}  // namespace zor_cli
