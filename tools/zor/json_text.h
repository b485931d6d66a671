// JSON text in and out of the zor command: UTF-8 bytes to a document value
// with the position of the first error, and a value back to UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli.h"
#include "docjson.h"

namespace zor_cli {

// The outcome of parsing one text. On failure `value` is none, `line` and
// `column` give the place where parsing stopped (line 1 first; the column
// counts UTF-16 units from 1, a tab as 4) and `message` says why.
struct ParsedText {
  docjson::IDocValue value;
  docjson::TDocTokenizerError code = docjson::teSuccess;
  int32_t line = 1;
  int32_t column = 0;
  std::string message;
  bool Ok() const { return static_cast<bool>(value); }
};

// Parses UTF-8 text (a leading byte-order mark is skipped) as one whole
// document: anything but whitespace and comments after the value fails.
// Text that is not UTF-8 fails at its first malformed sequence, so that no
// byte is silently replaced. `strict` refuses the widened grammar (unquoted
// names and text).
ParsedText ParseUtf8(std::string_view bytes, bool strict);

// Parses an input or raises CommandError(kExitInput) with the one-line
// "NAME:LINE:COLUMN: message".
docjson::IDocValue ParseInput(const Input& input, bool strict);

// Parses an input as RFC 8259 JSON (to the door's default depth of 10,000
// levels) or raises CommandError(kExitInput) with "NAME:LINE:COLUMN: message".
docjson::IDocValue ParseStandardInput(const Input& input);

// The one-line "NAME:LINE:COLUMN: message" of a failed parse.
std::string FailureLine(const std::string& name, const ParsedText& parsed);

// The value as UTF-8 JSON text: indented with CR LF line breaks or compact;
// with `escape`, every non-ASCII character as a \u escape (a lone surrogate,
// which UTF-8 cannot carry, is always one).
std::string WriteUtf8(const docjson::IDocValue& value, bool indent, bool escape);

}  // namespace zor_cli
