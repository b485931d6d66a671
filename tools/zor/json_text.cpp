// UTF-8 JSON text for the zor command, through the document model's UTF-8
// entry points.
#include "json_text.h"

#include "docjson/utf8.h"

namespace zor_cli {

ParsedText ParseUtf8(std::string_view bytes, bool strict) {
  // partial off: anything but whitespace and comments after the value fails.
  // Malformed UTF-8 is refused in either grammar: read as U+FFFD it would be
  // rewritten silently.
  docjson::TDocParseResult parsed = docjson::ParseUtf8(bytes, strict, false, docjson::ucRefuse);
  ParsedText result;
  result.code = parsed.Error;
  result.line = parsed.Line;
  result.column = parsed.Column;
  switch (parsed.Fault) {
    case docjson::ufNone: result.message = docjson::TokenizerErrorMessage(parsed.Error); break;
    case docjson::ufInvalidUtf8: result.message = "invalid UTF-8"; break;
    case docjson::ufTrailingData: result.message = "data after the value"; break;
    case docjson::ufSyntax: result.message = parsed.Message; break;  // not asked for here
  }
  if (parsed) {
    result.value = std::move(parsed.Value);
    result.message.clear();
  }
  return result;
}

std::string FailureLine(const std::string& name, const ParsedText& parsed) {
  return OneLine(name) + ":" + std::to_string(parsed.line) + ":" + std::to_string(parsed.column) + ": " +
         parsed.message;
}

docjson::IDocValue ParseInput(const Input& input, bool strict) {
  ParsedText parsed = ParseUtf8(input.bytes, strict);
  if (!parsed.Ok()) throw CommandError(kExitInput, FailureLine(input.name, parsed));
  return std::move(parsed.value);
}

docjson::IDocValue ParseStandardInput(const Input& input) {
  docjson::TDocParseResult parsed = docjson::ParseUtf8(input.bytes, docjson::TDocUtf8Options{});
  if (!parsed) {
    ParsedText failed;
    failed.line = parsed.Line;
    failed.column = parsed.Column;
    // The message ends with " at line L, column C", which the line's prefix already says.
    failed.message = parsed.Message.substr(0, parsed.Message.rfind(" at line "));
    throw CommandError(kExitInput, FailureLine(input.name, failed));
  }
  return std::move(parsed.Value);
}

std::string WriteUtf8(const docjson::IDocValue& value, bool indent, bool escape) {
  return docjson::AsJSonUtf8(value, indent, escape);
}

}  // namespace zor_cli
