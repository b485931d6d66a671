// The light model's reader and both writers, and its UTF-8 door. Whatever the reader accepts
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
    static const bool inUtf8 = (platform::SetSystemCodePage("UTF-8"), true);
    (void)inUtf8;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<TLightJSONbase> tree(TLightJSON::ParseText(text));
    if (tree == nullptr) return;
    const std::string compact = TLightJSON::GenerateText(tree.get());
    std::unique_ptr<TLightJSONbase> again(TLightJSON::ParseText(compact));
    zorfuzz::Check(again != nullptr, "the compact text reads back");
    zorfuzz::Check(TLightJSON::GenerateText(again.get()) == compact, "the compact text is stable");
    // The UTF-8 door reads the same trees and writes UTF-8 whatever the code
    // page, lone surrogates as escapes: its text reads back unchanged.
    std::unique_ptr<TLightJSONbase> door(uLightJSON::ParseUtf8Text(text));
    zorfuzz::Check(door != nullptr && TLightJSON::GenerateText(door.get()) == compact,
                   "ParseUtf8Text reads what ParseText reads");
    const std::string utf8 = uLightJSON::GenerateUtf8Text(tree.get());
    std::unique_ptr<TLightJSONbase> fromUtf8(uLightJSON::ParseUtf8Text(utf8));
    zorfuzz::Check(fromUtf8 != nullptr && uLightJSON::GenerateUtf8Text(fromUtf8.get()) == utf8,
                   "the UTF-8 text reads back to itself");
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
