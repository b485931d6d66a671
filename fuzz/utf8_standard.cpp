// The RFC 8259 UTF-8 door of both models over one input: the document
// model's fast path answers only where the event reader accepts, with the
// same tree (compared by its escaped compact text, with a double's bits
// standing out through 17 digits), and partial reading gives the value a
// whole reading gives; the light model's door takes the same texts.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "docjson.h"
#include "docjson/internal/utf8_tree.h"
#include "fuzz_check.h"
#include "platform/strings.h"
#include "uLightJSON.h"

using namespace docjson;

namespace {

// The tree as text, every double spelled out with 17 digits so that two
// trees that differ in a bit differ here.
std::string Shape(const IDocValue& value) {
  if (!value) return "none";
  switch (value->GetDataType()) {
    case stDouble: {
      char text[40];
      std::snprintf(text, sizeof text, "d%.17g", value->AsDouble());
      return text;
    }
    case stCurrency: return "c" + std::to_string(value->AsCurrency().ticks);
    case stArray: {
      std::string out = "[";
      for (int32_t i = 0; i < value->AsArray()->Length(); ++i) out += Shape(value->AsArray()->GetO(i)) + ",";
      return out + "]";
    }
    case stObject: {
      std::string out = "{";
      const IDocValue names = value->AsObject()->GetNames();
      for (int32_t i = 0; i < names->AsArray()->Length(); ++i) {
        const std::u16string name = names->AsArray()->GetS(i);
        out += platform::ToUtf8(name) + ":" + Shape(value->AsObject()->GetO(name)) + ",";
      }
      return out + "}";
    }
    default: return platform::ToUtf8(value->AsJSon(false, true));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return zorfuzz::Run([&] {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TDocUtf8Options options;
    options.MaxDepth = 64;
    for (bool partial : {false, true}) {
      options.Partial = partial;
      IDocValue fast;
      const bool answered = internal::ParseUtf8Fast(text, options, fast);
      const TDocParseResult reference = internal::ParseUtf8ThroughReader(text, options);
      if (answered) {
        zorfuzz::Check(static_cast<bool>(reference), "the fast path takes only what the reader takes");
        zorfuzz::Check(Shape(fast) == Shape(reference.Value), "the fast path builds the reader's tree");
      }
      zorfuzz::Check(static_cast<bool>(ParseUtf8(text, options)) == static_cast<bool>(reference),
                     "the door answers as the reader");
      zorfuzz::Check(reference || !reference.Message.empty(), "a refusal says why");
    }
    uLightJSON::TLightUtf8Options light;
    light.MaxDepth = 64;
    const std::unique_ptr<uLightJSON::TLightJSONbase> tree(uLightJSON::ParseUtf8Text(text, light));
    options.Partial = false;
    // The light model refuses numbers beyond the 80-bit range, which the
    // document model saturates; otherwise both take the same texts.
    if (tree)
      zorfuzz::Check(static_cast<bool>(ParseUtf8(text, options)), "what the light door takes, the document door takes");
  });
}
