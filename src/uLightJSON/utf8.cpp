// UTF-8 text in and out of the light model, whatever the system code page.
#include <string>
#include <string_view>

#include "platform/streams.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/writers.h"

namespace uLightJSON {

TLightJSONbase* ParseUtf8Text(std::string_view text) { return internal::ParseBytes(text); }

std::string GenerateUtf8Text(const TLightJSONbase* value) {
  return internal::GenerateCompact(value, internal::TextForm::Utf8);
}

std::string GenerateReadableUtf8Text(const TLightJSONbase* value, int32_t& level) {
  return internal::GenerateReadable(value, level, internal::TextForm::Utf8);
}

void SaveToUtf8File(const TLightJSONbase* value, const std::string& fileName) {
  if (value == nullptr) return;
  platform::TFileStream stream(fileName, platform::fmCreate);
  stream.WriteAll(GenerateUtf8Text(value));
}

}  // namespace uLightJSON
