// RFC 8259 UTF-8 text into light values through the event reader.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "json/event_reader.h"
#include "json_common/internal/utf16_text.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/elements.h"
#include "uLightJSON/internal/text.h"
#include "uLightJSON/internal/writers.h"

namespace uLightJSON {

namespace {

// One open list or object (owned until it is closed and placed) and, in an
// object, the name waiting for its value.
struct OpenContainer {
  std::unique_ptr<TLightJSONcustomlist> container;
  TLightJSONobject* object = nullptr;
  std::u16string name;
};

// Appends `value` (owned) to `into`; an object takes it as a member under
// the waiting name and indexes that name (a name indexed already keeps the
// position of its first member).
void Place(OpenContainer& into, std::unique_ptr<TLightJSONbase> value) {
  std::vector<TLightJSONbase*>& slots = internal::ElementsAccess::Of(*into.container);
  if (into.object == nullptr) {
    slots.push_back(value.get());
    value.release();
    return;
  }
  auto entry = std::make_unique<TLightJSONobjectmethod>();
  entry->EntryName = into.name;
  entry->EntryValue = value.release();
  const auto position = static_cast<int32_t>(slots.size());
  slots.push_back(entry.get());
  into.object->GetHashTable()->Insert(entry.release()->EntryName, position);
}

TLightJSONbase* ParseStandard(std::string_view text, uint64_t maxDepth) {
  zor_json::ReaderOptions options;
  options.max_depth = maxDepth;
  zor_json::EventReader reader(options);
  reader.Feed(text);
  reader.Finish();
  std::vector<OpenContainer> open;  // kept, not shrunk: names keep their buffers
  size_t depth = 0;
  std::unique_ptr<TLightJSONbase> root;
  std::u16string units;  // string contents as UTF-16, reused
  const auto place = [&](std::unique_ptr<TLightJSONbase> value) {
    if (depth == 0) {
      root = std::move(value);
    } else {
      Place(open[depth - 1], std::move(value));
    }
  };
  for (;;) {
    const zor_json::Event event = reader.Next();
    switch (event) {
      case zor_json::Event::kBeginObject:
      case zor_json::Event::kBeginArray: {
        if (depth == open.size()) open.emplace_back();
        OpenContainer& level = open[depth++];
        if (event == zor_json::Event::kBeginArray) {
          level.container = std::make_unique<TLightJSONlist>();
          level.object = nullptr;
        } else {
          auto object = std::make_unique<TLightJSONobject>(true);
          level.object = object.get();
          level.container = std::move(object);
        }
        break;
      }
      case zor_json::Event::kEndObject:
      case zor_json::Event::kEndArray: {
        std::unique_ptr<TLightJSONbase> closed = std::move(open[--depth].container);
        place(std::move(closed));
        break;
      }
      case zor_json::Event::kName:
        open[depth - 1].name.assign(zor_json::internal::Utf8AsUtf16(reader.Text(), units));
        break;
      case zor_json::Event::kString: {
        auto string = std::make_unique<TLightJSONstring>();
        string->TextValue.assign(zor_json::internal::Utf8AsUtf16(reader.Text(), units));
        place(std::move(string));
        break;
      }
      case zor_json::Event::kNumber: {
        auto number = std::make_unique<TLightJSONnumber>();
        if (!internal::ReadNumberText(reader.Text(), number->NumberValue)) return nullptr;
        place(std::move(number));
        break;
      }
      case zor_json::Event::kTrue: place(std::unique_ptr<TLightJSONbase>(TLightJSONboolean::Generate(true))); break;
      case zor_json::Event::kFalse: place(std::unique_ptr<TLightJSONbase>(TLightJSONboolean::Generate(false))); break;
      case zor_json::Event::kNull: place(std::unique_ptr<TLightJSONbase>(TLightJSONnull::Generate())); break;
      case zor_json::Event::kEndOfText:
      case zor_json::Event::kNeedInput: return root.release();
      case zor_json::Event::kError: return nullptr;
    }
  }
}

}  // namespace

TLightJSONbase* ParseUtf8Text(std::string_view text, const TLightUtf8Options& options) {
  if (options.Grammar == TLightUtf8Grammar::Light) return internal::ParseBytes(text);
  return ParseStandard(text, options.MaxDepth);
}

}  // namespace uLightJSON
