// The evaluator: nodes, locations, the dynamic scope and the violations.
#include <algorithm>
#include <cmath>

#include "docjson/utf8.h"
#include "jsonschema/internal/decimal.h"
#include "jsonschema/internal/node.h"
#include "jsonschema/internal/uri.h"
#include "platform/strings.h"

namespace zorJsonSchema::internal {

namespace {

// Nested evaluations at most: deeper values (or a schema that keeps
// referring to itself on a value that reaches itself) are a violation, not
// a stack overflow.
constexpr size_t kMaxDepth = 1000;
// Equality and hashing stop this deep: a value built by a program may reach
// itself, which JSON text cannot.
constexpr int kMaxCompareDepth = 1000;
// Containers nested deeper than this all hash alike. That can only add collisions, which a hash
// allows; equal values still get equal hashes because both are cut at the same depth.
constexpr int kMaxHashDepth = 32;

// Declared ahead because JsonEqual and JsonHash call these helpers before their bodies appear.
bool EqualAt(docjson::TDocValue* a, docjson::TDocValue* b, int depth);
size_t HashAt(docjson::TDocValue* value, int depth);

}  // namespace

// ---- Instance ----

Instance::Instance(docjson::TDocValue* value) : value_(value), type_(TypeOf(value)) {}

// Converts on the first call and keeps the result, so later calls return the same string. The flag
// is needed because an empty text is a valid cached result. A null value reads as empty text.
const std::u16string& Instance::Text() {
  if (!has_text_) {
    text_ = value_ ? value_->AsString() : std::u16string();
    has_text_ = true;
  }
  return text_;
}

// Builds on Text(), so the first call may fill both caches.
const std::string& Instance::Utf8() {
  if (!has_utf8_) {
    utf8_ = platform::ToUtf8(Text());
    has_utf8_ = true;
  }
  return utf8_;
}

// Classifies by numeric value rather than by storage: a whole number held as a currency or a
// double is an integer too. A null pointer counts as JSON null.
JsonType TypeOf(const docjson::TDocValue* value) {
  if (!value) return JsonType::kNull;
  switch (value->GetDataType()) {
    case docjson::stNull: return JsonType::kNull;
    case docjson::stBoolean: return JsonType::kBoolean;
    case docjson::stInt: return JsonType::kInteger;
    // Ticks are ten-thousandths: 20000 is 2 and an integer, 15000 is 1.5 and a number.
    case docjson::stCurrency: return value->AsCurrency().ticks % 10000 == 0 ? JsonType::kInteger : JsonType::kNumber;
    case docjson::stDouble: {
      const double d = value->AsDouble();
      // The finite test is needed because infinity equals its own floor and would otherwise pass
      // as an integer.
      return std::isfinite(d) && d == std::floor(d) ? JsonType::kInteger : JsonType::kNumber;
    }
    case docjson::stObject: return JsonType::kObject;
    case docjson::stArray: return JsonType::kArray;
    case docjson::stString: return JsonType::kString;
    case docjson::stMethod: return JsonType::kOther;
  }
  return JsonType::kOther;
}

const char* TypeName(JsonType type) {
  switch (type) {
    case JsonType::kNull: return "null";
    case JsonType::kBoolean: return "boolean";
    case JsonType::kInteger: return "integer";
    case JsonType::kNumber: return "number";
    case JsonType::kString: return "string";
    case JsonType::kArray: return "array";
    case JsonType::kObject: return "object";
    case JsonType::kOther: return "method";
  }
  return "method";
}

// The limit counts bytes of UTF-8, and the "..." comes on top of it, so a shortened result can be
// up to limit + 3 bytes long.
std::string Excerpt(docjson::TDocValue* value, size_t limit) {
  std::string text = value ? docjson::AsJSonUtf8(docjson::IDocValue(value)) : "null";
  if (text.size() > limit) {
    // text[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte the cut
    // moves back, so no character is split: if a two-byte character fills bytes 3 and 4, a limit
    // of 4 cuts at 3.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "...";
  }
  return text;
}

// Starts from the number of UTF-16 units and takes one off for each surrogate pair: "a" plus one
// pair is 3 units and 2 code points. An unpaired surrogate still counts as one.
size_t CodePoints(std::u16string_view text) {
  size_t count = text.size();
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      --count;
      // Steps over the low half so that it is not looked at again.
      ++i;
    }
  }
  return count;
}

// ---- Equality ----

bool JsonEqual(docjson::TDocValue* a, docjson::TDocValue* b) { return EqualAt(a, b, 0); }

size_t JsonHash(docjson::TDocValue* value) { return HashAt(value, 0); }

namespace {

bool EqualAt(docjson::TDocValue* a, docjson::TDocValue* b, int depth) {
  // Also settles two null pointers, and ends the walk at once where both sides share a subtree.
  if (a == b) return true;
  // Values that still match at this depth are reported as different, which bounds the recursion.
  if (depth > kMaxCompareDepth) return false;
  const JsonType ta = TypeOf(a);
  const JsonType tb = TypeOf(b);
  const bool na = ta == JsonType::kInteger || ta == JsonType::kNumber;
  const bool nb = tb == JsonType::kInteger || tb == JsonType::kNumber;
  // Numbers are handled before the type comparison, because an integer and a number may be
  // compared and must go through exact decimals. A number never equals a value of another type.
  if (na || nb) {
    if (!(na && nb)) return false;
    bool unordered = false;
    // Compare returns 0 for NaN as well, so the flag has to be tested before 0 can mean equal.
    return Compare(Decimal::FromValue(*a), Decimal::FromValue(*b), unordered) == 0 && !unordered;
  }
  if (ta != tb) return false;
  switch (ta) {
    case JsonType::kNull: return true;
    case JsonType::kBoolean: return a->AsBoolean() == b->AsBoolean();
    case JsonType::kString: return a->AsString() == b->AsString();
    case JsonType::kArray: {
      const docjson::TDocArray* xa = a->AsArray();
      const docjson::TDocArray* xb = b->AsArray();
      if (xa->Length() != xb->Length()) return false;
      for (int32_t i = 0; i < xa->Length(); ++i) {
        if (!EqualAt(xa->GetO(i).Get(), xb->GetO(i).Get(), depth + 1)) return false;
      }
      return true;
    }
    case JsonType::kObject: {
      const docjson::TDocTableString* oa = a->AsObject();
      const docjson::TDocTableString* ob = b->AsObject();
      // With equal counts, finding every name of a in b is enough; b cannot hold an extra member.
      if (oa->Count() != ob->Count()) return false;
      docjson::TDocAvlIterator it(*oa);
      while (it.MoveNext()) {
        const docjson::TDocAvlEntry* entry = it.GetIter();
        const docjson::TDocAvlEntry* other = ob->Search(entry->GetName());
        if (!other || !EqualAt(entry->GetValue().Get(), other->GetValue().Get(), depth + 1)) return false;
      }
      return true;
    }
    // Reached by two method values, which are equal only if they are the same object.
    default: return a == b;
  }
}

// Must agree with EqualAt: whatever that calls equal has to hash the same here. A change to one of
// them usually needs a change to the other.
size_t HashAt(docjson::TDocValue* value, int depth) {
  const JsonType type = TypeOf(value);
  if (depth > kMaxHashDepth && (type == JsonType::kArray || type == JsonType::kObject)) return 17;
  switch (type) {
    case JsonType::kNull: return 1;
    case JsonType::kBoolean: return value->AsBoolean() ? 2 : 3;
    case JsonType::kInteger:
    case JsonType::kNumber: {
      // The mantissa carries no trailing zeros, so 1 and 1.0 give the same fields and the same
      // hash whatever type stores them.
      const Decimal d = Decimal::FromValue(*value);
      return std::hash<uint64_t>()(d.mantissa) * 31 + static_cast<size_t>(d.exponent) * 7 + (d.negative ? 5 : 0);
    }
    case JsonType::kString: return std::hash<std::u16string>()(value->AsString());
    case JsonType::kArray: {
      size_t h = 11;
      const docjson::TDocArray* array = value->AsArray();
      // Multiplying before each addition makes the order count, so [1,2] and [2,1] normally
      // differ.
      for (int32_t i = 0; i < array->Length(); ++i) h = h * 131 + HashAt(array->GetO(i).Get(), depth + 1);
      return h;
    }
    case JsonType::kObject: {
      // Member order must not matter: a sum of the members' hashes.
      size_t h = 13;
      docjson::TDocAvlIterator it(*value->AsObject());
      while (it.MoveNext()) {
        const docjson::TDocAvlEntry* entry = it.GetIter();
        h += entry->GetHash() * 17 + HashAt(entry->GetValue().Get(), depth + 1);
      }
      return h;
    }
    case JsonType::kOther: return 0;
  }
  return 0;
}

}  // namespace

// ---- Evaluated ----

void Evaluated::Merge(const Evaluated& other) {
  all_items = all_items || other.all_items;
  // Both counts start at item 0, so the longer prefix covers the shorter: 2 and 3 merge to 3. The
  // lists below are simply joined; duplicates do no harm to the searches.
  prefix_items = std::max(prefix_items, other.prefix_items);
  items.insert(items.end(), other.items.begin(), other.items.end());
  all_properties = all_properties || other.all_properties;
  properties.insert(properties.end(), other.properties.begin(), other.properties.end());
}

bool Evaluated::HasItem(size_t index) const {
  return all_items || index < prefix_items || std::find(items.begin(), items.end(), index) != items.end();
}

// Members are matched by entry address, not by name, so the caller must pass the same entry
// pointer that was recorded.
bool Evaluated::HasProperty(const void* entry) const {
  return all_properties || std::find(properties.begin(), properties.end(), entry) != properties.end();
}

// ---- Evaluator ----

bool Evaluator::EvaluateNode(const Node& node, Instance& instance, Evaluated* evaluated) {
  if (node.is_boolean) {
    if (node.boolean_value) {
      if (evaluated) {
        // "true" evaluates everything it is applied to in place.
      }
      return true;
    }
    // Makes the false schema the current node while Fail runs, so that the absolute location names
    // it and not the schema around it.
    const Node* savedNode = current_node_;
    const size_t savedKeywords = current_node_keywords_;
    current_node_ = &node;
    current_node_keywords_ = keyword_path_.size();
    Fail("no value is allowed here (false schema)");
    current_node_ = savedNode;
    current_node_keywords_ = savedKeywords;
    return false;
  }
  // Tested before any state changes, so this early return has nothing to restore.
  if (depth_ >= kMaxDepth) {
    Fail("the value is nested too deeply to validate");
    return false;
  }
  ++depth_;
  // Neighbouring nodes of one resource share a single scope entry. Only the call that pushed an
  // entry pops it, which newScope remembers.
  const bool newScope = dynamic_scope_.empty() || dynamic_scope_.back() != node.resource;
  if (newScope) dynamic_scope_.push_back(node.resource);
  const Node* savedNode = current_node_;
  const size_t savedKeywords = current_node_keywords_;
  current_node_ = &node;
  // Marks where this node's own part of the keyword path begins; Fail appends only the segments
  // from here on to the node's absolute location.
  current_node_keywords_ = keyword_path_.size();

  Evaluated local;
  // A node with unevaluated keywords needs its own record, even if the caller wants none, and must
  // not see marks the caller gathered elsewhere. Other nodes write straight into the caller's
  // record.
  Evaluated* collect = node.has_unevaluated ? &local : evaluated;
  bool valid = true;
  for (const auto& keyword : node.keywords) {
    if (!keyword->Evaluate(*this, instance, collect)) {
      valid = false;
      // Leaves the loop but not the method, because the state saved above still has to be
      // restored. Without short circuit the remaining keywords run too and can report their
      // violations.
      if (ShortCircuit()) break;
    }
  }
  // Marks held in the local record reach the caller only when the whole node is valid.
  if (valid && evaluated && collect == &local) evaluated->Merge(local);

  current_node_ = savedNode;
  current_node_keywords_ = savedKeywords;
  if (newScope) dynamic_scope_.pop_back();
  --depth_;
  return valid;
}

// An index of 0 or more is an array position; a negative one means the segment is a member name,
// escaped because a '/' in it would read as a separator. At the root the result is empty.
std::string Evaluator::InstancePointer() const {
  std::string pointer;
  for (const InstanceSegment& segment : instance_path_) {
    pointer += '/';
    if (segment.index >= 0) {
      pointer += std::to_string(segment.index);
    } else {
      pointer += EscapePointerToken(platform::ToUtf8(segment.name));
    }
  }
  return pointer;
}

// Only records; the caller still has to return false itself. Nothing is built when violations are
// not being collected.
void Evaluator::Fail(const std::string& message) {
  if (!Collecting() || !violations_) return;
  TViolation v;
  v.InstanceLocation = InstancePointer();
  // This location follows the path taken, references included, while the absolute one starts at
  // the current node. With the path properties, a, $ref, minimum and a node entered after three
  // segments, the first is "/properties/a/$ref/minimum" and the second is the node's own location
  // plus "/minimum".
  for (const std::string* segment : keyword_path_) v.KeywordLocation += "/" + *segment;
  v.AbsoluteKeywordLocation = current_node_ ? current_node_->absolute : std::string("#");
  for (size_t i = current_node_keywords_; i < keyword_path_.size(); ++i)
    v.AbsoluteKeywordLocation += "/" + *keyword_path_[i];
  v.Message = message;
  violations_->push_back(std::move(v));
}

const Node* Evaluator::DynamicAnchor(const std::string& name) const {
  // Runs from the oldest entry to the newest, so the outermost resource that defines the anchor
  // wins. Null means that no resource in scope has it.
  for (const Resource* resource : dynamic_scope_) {
    if (!resource) continue;
    const auto found = resource->dynamic_anchors.find(name);
    if (found != resource->dynamic_anchors.end()) return found->second;
  }
  return nullptr;
}

// Detects references that loop without moving into the value: if A refers to B and B back to A on
// the same value, the second A is found and fails. On true an entry has been added that this
// method does not remove; on false nothing was added.
bool Evaluator::EnterReference(const Node* target, const Instance& instance) {
  for (auto it = references_.rbegin(); it != references_.rend(); ++it) {
    // The newest entries come first, so the first one for another value or depth ends the chain.
    // Depth is compared as well because a value that reaches itself has the same address at a
    // deeper place.
    if (it->value != instance.Value() || it->depth != instance_path_.size()) break;
    if (it->node == target) {
      Fail("the schema refers to itself without end at this place");
      return false;
    }
  }
  references_.push_back({target, instance.Value(), instance_path_.size()});
  return true;
}

}  // namespace zorJsonSchema::internal
