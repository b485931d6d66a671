// UTF-8 text in and out of the light model, whatever the system code page.
#include <string>
#include <string_view>

#include "platform/streams.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/writers.h"

namespace uLightJSON {

namespace {

// The package's own writers' layout and escaping, as UTF-8 with exact numbers.
internal::TextLayout DoorLayout(bool readable) {
  // The width and the other fields keep TextLayout's defaults here; only LayoutOf replaces them.
  internal::TextLayout layout;
  layout.form = internal::TextForm::Utf8;
  layout.readable = readable;
  layout.exact_numbers = true;
  return layout;
}

internal::TextLayout LayoutOf(const TLightUtf8WriteOptions& options) {
  // Starting from DoorLayout keeps UTF-8 and exact numbers fixed whatever the options say; Indent
  // alone picks the readable form. IndentWidth and CrLf show only in that form, and TextWriter
  // clamps the width to 0 through 32.
  internal::TextLayout layout = DoorLayout(options.Indent);
  layout.width = options.IndentWidth;
  layout.crlf = options.CrLf;
  layout.escape_slash = options.EscapeSlash;
  layout.ascii_only = options.AsciiOnly;
  return layout;
}

}  // namespace

TLightJSONbase* ParseUtf8Text(std::string_view text) { return internal::ParseBytes(text); }

std::string GenerateUtf8Text(const TLightJSONbase* value) { return internal::Generate(value, 0, DoorLayout(false)); }

std::string GenerateUtf8Text(const TLightJSONbase* value, const TLightUtf8WriteOptions& options) {
  return internal::Generate(value, 0, LayoutOf(options));
}

std::string GenerateReadableUtf8Text(const TLightJSONbase* value, int32_t& level) {
  // The level is only read. The outer brackets count as standing at it and the elements one
  // deeper, so level 2 puts elements after three indents and the closing bracket after two.
  return internal::Generate(value, level, DoorLayout(true));
}

void SaveToUtf8File(const TLightJSONbase* value, const std::string& fileName) {
  // Leaving before the stream is opened means a null value neither creates nor overwrites a file.
  if (value == nullptr) return;
  platform::TFileStream stream(fileName, platform::fmCreate);
  stream.WriteAll(GenerateUtf8Text(value));
}

void SaveToUtf8File(const TLightJSONbase* value, const std::string& fileName, const TLightUtf8WriteOptions& options) {
  if (value == nullptr) return;
  platform::TFileStream stream(fileName, platform::fmCreate);
  stream.WriteAll(GenerateUtf8Text(value, options));
}

}  // namespace uLightJSON
