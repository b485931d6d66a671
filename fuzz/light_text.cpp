// The light model's reader and both writers. Whatever the reader accepts
// writes a compact text that reads back and writes the same text again, and
// its readable text reads back to the same compact text. Strings are written
// in UTF-8 (the system code page here) so that they survive the reader's
// decoding.
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "platform/strings.h"
#include "uLightJSON.h"

using uLightJSON::TLightJSON;
using uLightJSON::TLightJSONbase;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return zorfuzz::Run([&] {
    static const bool utf8 = (platform::SetSystemCodePage("UTF-8"), true);
    (void)utf8;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<TLightJSONbase> tree(TLightJSON::ParseText(text));
    if (tree == nullptr) return;
    const std::string compact = TLightJSON::GenerateText(tree.get());
    std::unique_ptr<TLightJSONbase> again(TLightJSON::ParseText(compact));
    zorfuzz::Check(again != nullptr, "the compact text reads back");
    zorfuzz::Check(TLightJSON::GenerateText(again.get()) == compact, "the compact text is stable");
    for (int32_t start : {0, 2}) {
      int32_t level = start;
      const std::string readable = uLightJSON::GenerateReadableText(tree.get(), level);
      zorfuzz::Check(level == start, "the level is restored");
      std::unique_ptr<TLightJSONbase> fromReadable(TLightJSON::ParseText(readable));
      zorfuzz::Check(fromReadable != nullptr, "the readable text reads back");
      zorfuzz::Check(TLightJSON::GenerateText(fromReadable.get()) == compact, "the readable text holds the same");
    }
  });
}
