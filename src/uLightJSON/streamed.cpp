// Loading documents from streams and files, saving them to streams and files.
#include <filesystem>
#include <memory>

#include "uLightJSON.h"

namespace uLightJSON {

TLightJSONbase* TLightJSONstreamed::LoadFromStream(platform::TStream* stream) {
  if (stream == nullptr) return nullptr;
  const int64_t remaining = stream->GetSize() - stream->GetPosition();
  if (remaining <= 0) return nullptr;
  std::string text(static_cast<size_t>(remaining), '\0');
  size_t total = 0;
  while (total < text.size()) {
    const size_t chunk = std::min<size_t>(text.size() - total, 1u << 30);
    const int32_t got = stream->Read(&text[total], static_cast<int32_t>(chunk));
    if (got <= 0) break;
    total += static_cast<size_t>(got);
  }
  text.resize(total);  // exactly the bytes read
  return ParseText(text);
}

TLightJSONbase* TLightJSONstreamed::LoadFromFile(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path path(platform::OsFileName(fileName));
  if (!std::filesystem::exists(path, error) || std::filesystem::is_directory(path, error)) return nullptr;
  platform::TFileStream stream(fileName, platform::fmOpenRead | platform::fmShareDenyWrite);
  return LoadFromStream(&stream);
}

void TLightJSONstreamed::SaveToStream(const TLightJSONbase* value, platform::TStream* stream) {
  if (value == nullptr || stream == nullptr) return;
  const std::string text = GenerateText(value);
  size_t written = 0;
  while (written < text.size()) {
    const size_t chunk = std::min<size_t>(text.size() - written, 1u << 30);
    stream->WriteBuffer(text.data() + written, static_cast<int32_t>(chunk));
    written += chunk;
  }
}

void TLightJSONstreamed::SaveToFile(const TLightJSONbase* value, const std::string& fileName) {
  if (value == nullptr) return;
  platform::TFileStream stream(fileName, platform::fmCreate);
  SaveToStream(value, &stream);
}

}  // namespace uLightJSON
