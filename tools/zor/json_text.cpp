// UTF-8 JSON text for the zor command, over the document model's parser and
// writer.
#include "json_text.h"

#include "platform/strings.h"

namespace zor_cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

ParsedText ParseUtf8(std::string_view bytes, bool strict) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  const std::u16string text = platform::FromUtf8(bytes);
  const auto length = static_cast<int32_t>(text.size());
  ParsedText result;
  docjson::TDocTokenizer tok;
  // The terminating NUL goes in too, so that a bare number or literal ends.
  docjson::IDocValue value =
      docjson::TDocValue::ParseEx(tok, text.c_str(), length + 1, strict, nullptr, {}, nullptr, docjson::stNull);
  result.code = tok.Error;
  result.line = tok.Line;
  result.column = tok.Column;
  if (tok.Error != docjson::teSuccess) {
    result.message = docjson::TokenizerErrorMessage(tok.Error);
    return result;
  }
  // The parse stops after the value; only the end of the text may be there
  // (the parser skips trailing whitespace and comments). A NUL inside the
  // text also ends the parse, so the stop must be the real end.
  if (tok.Consumed != length && tok.Consumed != length + 1) {
    result.message = "data after the value";
    return result;
  }
  result.value = std::move(value);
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

std::string WriteUtf8(const docjson::IDocValue& value, bool indent, bool escape) {
  return platform::ToUtf8(value->AsJSon(indent, escape));
}

}  // namespace zor_cli
