// Loading documents from streams and files, saving them to streams and files.
#include <filesystem>
#include <memory>

#include "uLightJSON.h"

namespace uLightJSON {

TLightJSONbase* TLightJSONstreamed::LoadFromStream(platform::TStream* stream) {
  if (stream == nullptr) return nullptr;
  return ParseText(stream->ReadRemaining());  // exactly the bytes read
}

TLightJSONbase* TLightJSONstreamed::LoadFromFile(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path path(platform::OsFileName(fileName));
  // The error_code overloads report failure as false instead of throwing, so a missing path or a
  // directory ends in nullptr before any stream is opened.
  if (!std::filesystem::exists(path, error) || std::filesystem::is_directory(path, error)) return nullptr;
  platform::TFileStream stream(fileName, platform::fmOpenRead | platform::fmShareDenyWrite);
  return LoadFromStream(&stream);
}

void TLightJSONstreamed::SaveToStream(const TLightJSONbase* value, platform::TStream* stream) {
  if (value == nullptr || stream == nullptr) return;
  stream->WriteAll(GenerateText(value));
}

void TLightJSONstreamed::SaveToFile(const TLightJSONbase* value, const std::string& fileName) {
  // Tested before the stream is built: SaveToStream also ignores a null value, but by then
  // fmCreate would already have created the file, leaving it with no text.
  if (value == nullptr) return;
  platform::TFileStream stream(fileName, platform::fmCreate);
  SaveToStream(value, &stream);
}

}  // namespace uLightJSON
