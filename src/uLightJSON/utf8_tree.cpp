// RFC 8259 UTF-8 text into light values: json_common's fast path for
// well-formed text, the event reader wherever the fast path gives up.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "json/event_reader.h"
#include "json_common/internal/utf16_text.h"
#include "json_common/internal/utf8_fast_reader.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/elements.h"
#include "uLightJSON/internal/name_indexer.h"
#include "uLightJSON/internal/pending_values.h"
#include "uLightJSON/internal/text.h"
#include "uLightJSON/internal/utf8_tree.h"
#include "uLightJSON/internal/writers.h"

namespace uLightJSON::internal {

namespace {

// Light values for either path.
struct LightBuilder {
  using Value = std::unique_ptr<TLightJSONbase>;
  using Target = TLightJSONcustomlist*;
  static Value Container(bool array) {
    if (array) return std::make_unique<TLightJSONlist>();
    return std::make_unique<TLightJSONobject>(true);
  }
  static Target Bind(Value& container, bool) { return static_cast<TLightJSONcustomlist*>(container.get()); }
  static void Add(Target list, Value&& element) {
    ElementsAccess::Of(*list).push_back(element.get());
    element.release();
  }
  // Appends a member; its name is indexed unless it is there already (the
  // index keeps the position of a name's first member).
  static void Put(Target object, std::u16string_view name, Value&& value) {
    auto& owner = static_cast<TLightJSONobject&>(*object);
    std::vector<TLightJSONbase*>& slots = ElementsAccess::Of(owner);
    auto entry = std::make_unique<TLightJSONobjectmethod>();
    entry->EntryName.assign(name);
    entry->EntryValue = value.release();
    const auto position = static_cast<int32_t>(slots.size());
    slots.push_back(entry.get());
    owner.GetHashTable()->Insert(entry.release()->EntryName, position);
  }
  static Value String(std::u16string_view units) {
    auto string = std::make_unique<TLightJSONstring>();
    string->TextValue.assign(units);
    return string;
  }
  static Value Boolean(bool value) { return Value(TLightJSONboolean::Generate(value)); }
  static Value Null() { return Value(TLightJSONnull::Generate()); }
  // As ParseText converts the literal: at once where one rounding gives the
  // 80-bit value exactly, else through ReadNumberText; false for a magnitude
  // beyond the 80-bit range (the text is refused, as ParseText refuses it).
  // (The value is converted before the number is made, and stored in it
  // here: reading back an 80-bit value just stored, such as the zero of the
  // constructor or an argument passed in memory, stalls on the store.)
  static bool Number(std::string_view text, Value& out) {
    long double value;
    if (!ReadNumberText(text, value)) return false;
    out.reset(new TLightJSONnumber);
    static_cast<TLightJSONnumber&>(*out).NumberValue = value;
    return true;
  }
  static bool Number(const zor_json::internal::NumberLiteral& n, Value& out) {
    const int exponent = static_cast<int>(n.exponentValue) - (n.fractionDigits > 0 ? n.fractionDigits : 0);
    long double value;
    if (!(n.DigitCount() <= 19 && ExactDecimal(n.negative, n.digits, exponent, value)) &&
        !ReadNumberText(n.text, value))
      return false;
    out.reset(new TLightJSONnumber);
    static_cast<TLightJSONnumber&>(*out).NumberValue = value;
    return true;
  }
};

// The fast path's values: as LightBuilder makes them, but the elements of
// each open container wait on one stack and move into its slots at once
// when it closes, as ParseText does, instead of growing the slots one
// element at a time. The reader has no call for a closing container; it
// hands the closed container on (Add, Put, or the root) right after its
// last element, so the innermost open container is the one handed on.
class PendingBuilder {
 public:
  using Value = LightBuilder::Value;
  struct Target {
    TLightJSONcustomlist* container = nullptr;
    size_t start = 0;  // its first element on the pending stack
  };
  Value Container(bool array) { return LightBuilder::Container(array); }
  Target Bind(Value& container, bool) {
    starts_.push_back(pending_.size());
    return {static_cast<TLightJSONcustomlist*>(container.get()), pending_.size()};
  }
  void Add(Target, Value&& element) { pending_.push(Closed(std::move(element)).release()); }
  // Appends a member. The first names go into the index at once, the
  // others when the object closes (see NameIndexer); a name already indexed
  // keeps the position of its first member.
  void Put(Target object, std::u16string_view name, Value&& value) {
    auto entry = std::make_unique<TLightJSONobjectmethod>();
    entry->EntryValue = Closed(std::move(value)).release();
    entry->EntryName = std::u16string(name);
    const size_t position = pending_.size() - object.start;
    TLightJSONobjectmethod* member = entry.release();
    pending_.push(member);
    if (position < NameIndexer::kInsertedAtOnce)
      static_cast<TLightJSONobject*>(object.container)
          ->GetHashTable()
          ->Insert(member->EntryName, static_cast<int32_t>(position));
  }
  Value String(std::u16string_view units) {
    auto string = std::make_unique<TLightJSONstring>();
    string->TextValue = std::u16string(units);
    return string;
  }
  Value Boolean(bool value) { return LightBuilder::Boolean(value); }
  Value Null() { return LightBuilder::Null(); }
  bool Number(const zor_json::internal::NumberLiteral& n, Value& out) { return LightBuilder::Number(n, out); }

  // The value as handed on: a container takes its waiting elements, and an
  // object's name index is completed.
  Value Closed(Value value) {
    const TLightJSONclass kind = value->ModelClass();
    if (kind == TLightJSONclass::List || kind == TLightJSONclass::Object) {
      pending_.MoveInto(*static_cast<TLightJSONcustomlist*>(value.get()), starts_.back());
      starts_.pop_back();
      if (kind == TLightJSONclass::Object) names_.Index(*static_cast<TLightJSONobject*>(value.get()));
    }
    return value;
  }

 private:
  PendingValues pending_;
  std::vector<size_t> starts_;  // of the open containers, innermost last
  NameIndexer names_;
};

// One open list or object and, in an object, the name waiting for its value.
struct OpenContainer {
  LightBuilder::Value container;
  bool array = false;
  std::u16string name;
};

}  // namespace

TLightJSONbase* ParseUtf8Fast(std::string_view text, uint64_t maxDepth, bool& answered) {
  PendingBuilder builder;
  zor_json::internal::FastUtf8Reader<PendingBuilder> reader(builder, text, maxDepth, /*partial=*/false);
  PendingBuilder::Value root;
  answered = reader.Run(root);
  if (!answered) return nullptr;
  return builder.Closed(std::move(root)).release();
}

TLightJSONbase* ParseUtf8ThroughReader(std::string_view text, uint64_t maxDepth) {
  zor_json::ReaderOptions options;
  options.max_depth = maxDepth;
  zor_json::EventReader reader(options);
  reader.Feed(text);
  reader.Finish();
  std::vector<OpenContainer> open;  // kept, not shrunk: names keep their buffers
  size_t depth = 0;
  LightBuilder::Value root;
  std::u16string units;  // string contents as UTF-16, reused
  const auto place = [&](LightBuilder::Value value) {
    if (depth == 0) {
      root = std::move(value);
    } else if (OpenContainer& into = open[depth - 1]; into.array) {
      LightBuilder::Add(LightBuilder::Bind(into.container, true), std::move(value));
    } else {
      LightBuilder::Put(LightBuilder::Bind(into.container, false), into.name, std::move(value));
    }
  };
  for (;;) {
    const zor_json::Event event = reader.Next();
    switch (event) {
      case zor_json::Event::kBeginObject:
      case zor_json::Event::kBeginArray: {
        if (depth == open.size()) open.emplace_back();
        OpenContainer& level = open[depth++];
        level.array = event == zor_json::Event::kBeginArray;
        level.container = LightBuilder::Container(level.array);
        break;
      }
      case zor_json::Event::kEndObject:
      case zor_json::Event::kEndArray: {
        LightBuilder::Value closed = std::move(open[--depth].container);
        place(std::move(closed));
        break;
      }
      case zor_json::Event::kName:
        open[depth - 1].name.assign(zor_json::internal::Utf8AsUtf16(reader.Text(), units));
        break;
      case zor_json::Event::kString:
        place(LightBuilder::String(zor_json::internal::Utf8AsUtf16(reader.Text(), units)));
        break;
      case zor_json::Event::kNumber: {
        LightBuilder::Value number;
        if (!LightBuilder::Number(reader.Text(), number)) return nullptr;
        place(std::move(number));
        break;
      }
      case zor_json::Event::kTrue: place(LightBuilder::Boolean(true)); break;
      case zor_json::Event::kFalse: place(LightBuilder::Boolean(false)); break;
      case zor_json::Event::kNull: place(LightBuilder::Null()); break;
      case zor_json::Event::kEndOfText:
      case zor_json::Event::kNeedInput: return root.release();
      case zor_json::Event::kError: return nullptr;
    }
  }
}

}  // namespace uLightJSON::internal

namespace uLightJSON {

TLightJSONbase* ParseUtf8Text(std::string_view text, const TLightUtf8Options& options) {
  if (options.Grammar == TLightUtf8Grammar::Light) return internal::ParseBytes(text);
  bool answered = false;
  std::unique_ptr<TLightJSONbase> fast(internal::ParseUtf8Fast(text, options.MaxDepth, answered));
  if (answered) return fast.release();
  return internal::ParseUtf8ThroughReader(text, options.MaxDepth);
}

}  // namespace uLightJSON
