// Document values out as UTF-8 JSON text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "docjson.h"
#include "docjson/utf8.h"
#include "json_common/internal/text_tables.h"
#include "platform/streams.h"
#include "platform/strings.h"

namespace docjson {

namespace {

// The writer's text as UTF-8. Outside strings the text is ASCII, so a lone
// surrogate can only stand inside a string or a name, where its \u escape
// reads back as the same unit.
std::string TextAsUtf8(std::u16string_view text) {
  std::string out;
  size_t run = 0;  // the start of the units not yet converted
  for (size_t lone = platform::FindUnpairedSurrogate(text); lone != std::u16string_view::npos;
       lone = platform::FindUnpairedSurrogate(text, run)) {
    out += platform::ToUtf8(text.substr(run, lone - run));
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
      out += platform::internal::kHexDigitsLower[(text[lone] >> shift) & 0xF];
    run = lone + 1;
  }
  out += platform::ToUtf8(text.substr(run));
  return out;
}

}  // namespace

std::string AsJSonUtf8(const IDocValue& value, bool indent, bool escape) {
  if (!value) return "null";
  return TextAsUtf8(value->AsJSon(indent, escape));
}

int64_t SaveToUtf8(const IDocValue& value, platform::TStream& stream, bool indent, bool escape) {
  const std::string text = AsJSonUtf8(value, indent, escape);
  stream.WriteAll(text);
  return static_cast<int64_t>(text.size());
}

int64_t SaveToUtf8File(const IDocValue& value, const std::string& fileName, bool indent, bool escape) {
  platform::TFileStream file(fileName, platform::fmCreate);
  return SaveToUtf8(value, file, indent, escape);
}

}  // namespace docjson
