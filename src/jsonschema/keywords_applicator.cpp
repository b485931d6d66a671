// The applicator vocabulary: allOf, anyOf, oneOf, not, if/then/else,
// dependentSchemas, properties, patternProperties, additionalProperties,
// propertyNames, prefixItems, items, contains (with minContains and
// maxContains); and the unevaluated vocabulary.
#include <algorithm>
#include <unordered_set>

#include "jsonschema/internal/compiler.h"
#include "jsonschema/internal/uri.h"
#include "platform/strings.h"

namespace zorJsonSchema::internal {

namespace {

std::string Quoted(std::u16string_view name) { return "\"" + platform::ToUtf8(name) + "\""; }

// A subschema applied to a child value; a false schema there fails with the
// keyword's own message.
bool ApplyChild(Evaluator& ev, const Node& node, docjson::TDocValue* value, const std::string& refusal) {
  if (node.is_boolean) {
    if (node.boolean_value) return true;
    ev.Fail(refusal);
    return false;
  }
  Instance child(value);
  return ev.EvaluateNode(node, child, nullptr);
}

// A subschema applied in place: its annotations count only when it passes.
bool ApplyInPlace(Evaluator& ev, const Node& node, Instance& instance, Evaluated* evaluated) {
  Evaluated local;
  if (!ev.EvaluateNode(node, instance, evaluated ? &local : nullptr)) return false;
  if (evaluated) evaluated->Merge(local);
  return true;
}

struct IndexedNode {
  std::string segment;  // the index as a keyword location segment
  const Node* node;
};

std::vector<IndexedNode> ReadSchemaArray(NodeContext& context, docjson::TDocValue* value, const std::string& keyword) {
  if (TypeOf(value) != JsonType::kArray || value->AsArray()->Length() == 0) {
    context.Fault(keyword + " must be a non-empty array of schemas", "/" + keyword);
  }
  std::vector<IndexedNode> nodes;
  const docjson::TDocArray* array = value->AsArray();
  for (int32_t i = 0; i < array->Length(); ++i) {
    const std::string segment = std::to_string(i);
    nodes.push_back({segment, context.Subschema(array->GetO(i).Get(), "/" + keyword + "/" + segment)});
  }
  return nodes;
}

class AllOfKeyword final : public Keyword {
 public:
  explicit AllOfKeyword(std::vector<IndexedNode> nodes) : Keyword("allOf"), nodes_(std::move(nodes)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    KeywordScope scope(ev, Name());
    bool valid = true;
    for (const IndexedNode& branch : nodes_) {
      KeywordScope index(ev, branch.segment);
      if (!ApplyInPlace(ev, *branch.node, instance, evaluated)) {
        valid = false;
        if (ev.ShortCircuit()) break;
      }
    }
    return valid;
  }

 private:
  std::vector<IndexedNode> nodes_;
};

class AnyOfKeyword final : public Keyword {
 public:
  explicit AnyOfKeyword(std::vector<IndexedNode> nodes) : Keyword("anyOf"), nodes_(std::move(nodes)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    KeywordScope scope(ev, Name());
    const size_t mark = ev.ViolationMark();
    bool valid = false;
    for (const IndexedNode& branch : nodes_) {
      KeywordScope index(ev, branch.segment);
      if (ApplyInPlace(ev, *branch.node, instance, evaluated)) {
        valid = true;
        if (!evaluated) break;  // the rest can only add annotations
      }
    }
    if (valid) {
      ev.DropViolations(mark);
      return true;
    }
    ev.Fail("the value matches none of the anyOf schemas");
    return false;
  }

 private:
  std::vector<IndexedNode> nodes_;
};

class OneOfKeyword final : public Keyword {
 public:
  explicit OneOfKeyword(std::vector<IndexedNode> nodes) : Keyword("oneOf"), nodes_(std::move(nodes)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    KeywordScope scope(ev, Name());
    const size_t mark = ev.ViolationMark();
    std::vector<size_t> matched;
    Evaluated matchedAnnotations;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      KeywordScope index(ev, nodes_[i].segment);
      if (ApplyInPlace(ev, *nodes_[i].node, instance, evaluated ? &matchedAnnotations : nullptr)) {
        matched.push_back(i);
        if (matched.size() > 1) break;
      }
    }
    if (matched.size() == 1) {
      ev.DropViolations(mark);
      if (evaluated) evaluated->Merge(matchedAnnotations);
      return true;
    }
    if (matched.empty()) {
      ev.Fail("the value matches none of the oneOf schemas");
    } else {
      ev.DropViolations(mark);
      ev.Fail("the value matches more than one oneOf schema (" + std::to_string(matched[0]) + " and " +
              std::to_string(matched[1]) + ")");
    }
    return false;
  }

 private:
  std::vector<IndexedNode> nodes_;
};

class NotKeyword final : public Keyword {
 public:
  explicit NotKeyword(const Node* node) : Keyword("not"), node_(node) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    KeywordScope scope(ev, Name());
    bool matched = false;
    {
      SuppressScope quiet(ev);
      matched = ev.EvaluateNode(*node_, instance, nullptr);
    }
    if (!matched) return true;
    ev.Fail("the value must not match the schema in not");
    return false;
  }

 private:
  const Node* node_;
};

class IfKeyword final : public Keyword {
 public:
  IfKeyword(const Node* condition, const Node* thenNode, const Node* elseNode)
      : Keyword("if"), condition_(condition), then_(thenNode), else_(elseNode) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    static const std::string kThen = "then";
    static const std::string kElse = "else";
    Evaluated conditionAnnotations;
    bool holds = false;
    {
      KeywordScope scope(ev, Name());
      SuppressScope quiet(ev);
      holds = ev.EvaluateNode(*condition_, instance, evaluated ? &conditionAnnotations : nullptr);
    }
    if (holds && evaluated) evaluated->Merge(conditionAnnotations);
    const Node* branch = holds ? then_ : else_;
    if (!branch) return true;
    KeywordScope scope(ev, holds ? kThen : kElse);
    return ApplyInPlace(ev, *branch, instance, evaluated);
  }

 private:
  const Node* condition_;
  const Node* then_;
  const Node* else_;
};

struct NamedNode {
  std::u16string name;
  std::string segment;
  const Node* node;
};

std::vector<NamedNode> ReadSchemaMap(NodeContext& context, docjson::TDocValue* value, const std::string& keyword) {
  if (TypeOf(value) != JsonType::kObject) context.Fault(keyword + " must be an object of schemas", "/" + keyword);
  std::vector<NamedNode> nodes;
  docjson::TDocAvlIterator it(*value->AsObject());
  while (it.MoveNext()) {
    const docjson::TDocAvlEntry* entry = it.GetIter();
    const std::string segment = EscapePointerToken(platform::ToUtf8(entry->GetName()));
    nodes.push_back({std::u16string(entry->GetName()), segment,
                     context.Subschema(entry->GetValue().Get(), "/" + keyword + "/" + segment)});
  }
  return nodes;
}

class DependentSchemasKeyword final : public Keyword {
 public:
  explicit DependentSchemasKeyword(std::vector<NamedNode> nodes)
      : Keyword("dependentSchemas"), nodes_(std::move(nodes)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    if (instance.Type() != JsonType::kObject) return true;
    KeywordScope scope(ev, Name());
    const docjson::TDocTableString* members = instance.Value()->AsObject();
    bool valid = true;
    for (const NamedNode& rule : nodes_) {
      if (!members->Search(rule.name)) continue;
      KeywordScope name(ev, rule.segment);
      if (!ApplyInPlace(ev, *rule.node, instance, evaluated)) {
        valid = false;
        if (ev.ShortCircuit()) break;
      }
    }
    return valid;
  }

 private:
  std::vector<NamedNode> nodes_;
};

class PropertiesKeyword final : public Keyword {
 public:
  explicit PropertiesKeyword(std::vector<NamedNode> nodes) : Keyword("properties"), nodes_(std::move(nodes)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    if (instance.Type() != JsonType::kObject) return true;
    KeywordScope scope(ev, Name());
    const docjson::TDocTableString* members = instance.Value()->AsObject();
    bool valid = true;
    for (const NamedNode& property : nodes_) {
      const docjson::TDocAvlEntry* entry = members->Search(property.name);
      if (!entry) continue;
      if (evaluated) evaluated->properties.push_back(entry);
      KeywordScope name(ev, property.segment);
      InstanceScope at(ev, entry->GetName());
      if (!ApplyChild(ev, *property.node, entry->GetValue().Get(),
                      "the property " + Quoted(entry->GetName()) + " is not allowed")) {
        valid = false;
        if (ev.ShortCircuit()) break;
      }
    }
    return valid;
  }

 private:
  std::vector<NamedNode> nodes_;
};

// Member names looked up by view, without a copy.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view name) const noexcept { return std::hash<std::u16string_view>()(name); }
};
using NameSet = std::unordered_set<std::u16string, NameHash, std::equal_to<>>;

struct PatternNode {
  const Regex* regex;
  std::string segment;
  const Node* node;
};

class PatternPropertiesKeyword final : public Keyword {
 public:
  explicit PatternPropertiesKeyword(std::vector<PatternNode> nodes)
      : Keyword("patternProperties"), nodes_(std::move(nodes)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    if (instance.Type() != JsonType::kObject) return true;
    KeywordScope scope(ev, Name());
    bool valid = true;
    docjson::TDocAvlIterator it(*instance.Value()->AsObject());
    while (it.MoveNext()) {
      const docjson::TDocAvlEntry* entry = it.GetIter();
      const std::string name = platform::ToUtf8(entry->GetName());
      for (const PatternNode& pattern : nodes_) {
        const Regex::Outcome outcome = pattern.regex->Search(name, ev.Scratch());
        if (outcome == Regex::kNoMatch) continue;
        KeywordScope name(ev, pattern.segment);
        InstanceScope at(ev, entry->GetName());
        if (outcome == Regex::kLimit) {
          ev.Fail("matching the pattern " + pattern.regex->Pattern() + " reached its limit");
          valid = false;
        } else {
          if (evaluated) evaluated->properties.push_back(entry);
          if (!ApplyChild(ev, *pattern.node, entry->GetValue().Get(),
                          "the property " + Quoted(entry->GetName()) + " is not allowed")) {
            valid = false;
          }
        }
        if (!valid && ev.ShortCircuit()) return false;
      }
    }
    return valid;
  }

 private:
  std::vector<PatternNode> nodes_;
};

class AdditionalPropertiesKeyword final : public Keyword {
 public:
  AdditionalPropertiesKeyword(const Node* node, NameSet names, std::vector<const Regex*> patterns)
      : Keyword("additionalProperties"), node_(node), names_(std::move(names)), patterns_(std::move(patterns)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    if (instance.Type() != JsonType::kObject) return true;
    KeywordScope scope(ev, Name());
    bool valid = true;
    docjson::TDocAvlIterator it(*instance.Value()->AsObject());
    while (it.MoveNext()) {
      const docjson::TDocAvlEntry* entry = it.GetIter();
      if (IsNamed(ev, entry->GetName())) continue;
      if (evaluated) evaluated->properties.push_back(entry);
      InstanceScope at(ev, entry->GetName());
      if (!ApplyChild(ev, *node_, entry->GetValue().Get(),
                      "the additional property " + Quoted(entry->GetName()) + " is not allowed")) {
        valid = false;
        if (ev.ShortCircuit()) break;
      }
    }
    return valid;
  }

 private:
  bool IsNamed(Evaluator& ev, std::u16string_view name) const {
    if (!names_.empty() && names_.find(name) != names_.end()) return true;
    if (patterns_.empty()) return false;
    const std::string utf8 = platform::ToUtf8(name);
    for (const Regex* regex : patterns_) {
      // A match that gives up was refused by patternProperties already.
      if (regex->Search(utf8, ev.Scratch()) != Regex::kNoMatch) return true;
    }
    return false;
  }
  const Node* node_;
  NameSet names_;
  std::vector<const Regex*> patterns_;
};

class PropertyNamesKeyword final : public Keyword {
 public:
  explicit PropertyNamesKeyword(const Node* node) : Keyword("propertyNames"), node_(node) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    if (instance.Type() != JsonType::kObject) return true;
    KeywordScope scope(ev, Name());
    bool valid = true;
    docjson::TDocAvlIterator it(*instance.Value()->AsObject());
    while (it.MoveNext()) {
      const docjson::TDocAvlEntry* entry = it.GetIter();
      const docjson::IDocValue name(docjson::TDocValue::Make(entry->GetName()));
      if (!ApplyChild(ev, *node_, name.Get(), "the property name " + Quoted(entry->GetName()) + " is not allowed")) {
        valid = false;
        if (ev.ShortCircuit()) break;
      }
    }
    return valid;
  }

 private:
  const Node* node_;
};

class PrefixItemsKeyword final : public Keyword {
 public:
  explicit PrefixItemsKeyword(std::vector<IndexedNode> nodes) : Keyword("prefixItems"), nodes_(std::move(nodes)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    if (instance.Type() != JsonType::kArray) return true;
    KeywordScope scope(ev, Name());
    const docjson::TDocArray* array = instance.Value()->AsArray();
    const size_t count = std::min(nodes_.size(), static_cast<size_t>(array->Length()));
    if (evaluated) evaluated->prefix_items = std::max(evaluated->prefix_items, count);
    bool valid = true;
    for (size_t i = 0; i < count; ++i) {
      KeywordScope index(ev, nodes_[i].segment);
      InstanceScope at(ev, i);
      if (!ApplyChild(ev, *nodes_[i].node, array->GetO(static_cast<int32_t>(i)).Get(),
                      "item " + std::to_string(i) + " is not allowed")) {
        valid = false;
        if (ev.ShortCircuit()) break;
      }
    }
    return valid;
  }

 private:
  std::vector<IndexedNode> nodes_;
};

class ItemsKeyword final : public Keyword {
 public:
  ItemsKeyword(const Node* node, size_t prefix) : Keyword("items"), node_(node), prefix_(prefix) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    if (instance.Type() != JsonType::kArray) return true;
    KeywordScope scope(ev, Name());
    const docjson::TDocArray* array = instance.Value()->AsArray();
    if (evaluated) evaluated->all_items = true;
    bool valid = true;
    for (size_t i = prefix_; i < static_cast<size_t>(array->Length()); ++i) {
      InstanceScope at(ev, i);
      if (!ApplyChild(ev, *node_, array->GetO(static_cast<int32_t>(i)).Get(),
                      prefix_ ? "item " + std::to_string(i) + " is beyond the prefixItems and not allowed"
                              : "item " + std::to_string(i) + " is not allowed")) {
        valid = false;
        if (ev.ShortCircuit()) break;
      }
    }
    return valid;
  }

 private:
  const Node* node_;
  size_t prefix_;
};

class ContainsKeyword final : public Keyword {
 public:
  ContainsKeyword(const Node* node, size_t minimum, bool hasMaximum, size_t maximum)
      : Keyword("contains"), node_(node), minimum_(minimum), has_maximum_(hasMaximum), maximum_(maximum) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    if (instance.Type() != JsonType::kArray) return true;
    const docjson::TDocArray* array = instance.Value()->AsArray();
    std::vector<size_t> matched;
    {
      KeywordScope scope(ev, Name());
      SuppressScope quiet(ev);
      for (size_t i = 0; i < static_cast<size_t>(array->Length()); ++i) {
        InstanceScope at(ev, i);
        Instance item(array->GetO(static_cast<int32_t>(i)).Get());
        if (ev.EvaluateNode(*node_, item, nullptr)) matched.push_back(i);
      }
    }
    if (matched.size() < minimum_) {
      static const std::string kMinContains = "minContains";
      KeywordScope scope(ev, minimum_ == 1 ? Name() : kMinContains);
      ev.Fail(matched.empty() ? "no item matches the contains schema"
                              : std::to_string(matched.size()) + " items match the contains schema, fewer than " +
                                    std::to_string(minimum_));
      return false;
    }
    if (has_maximum_ && matched.size() > maximum_) {
      static const std::string kMaxContains = "maxContains";
      KeywordScope scope(ev, kMaxContains);
      ev.Fail(std::to_string(matched.size()) + " items match the contains schema, more than " +
              std::to_string(maximum_));
      return false;
    }
    if (evaluated) evaluated->items.insert(evaluated->items.end(), matched.begin(), matched.end());
    return true;
  }

 private:
  const Node* node_;
  size_t minimum_;
  bool has_maximum_;
  size_t maximum_;
};

class UnevaluatedPropertiesKeyword final : public Keyword {
 public:
  explicit UnevaluatedPropertiesKeyword(const Node* node) : Keyword("unevaluatedProperties"), node_(node) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    if (instance.Type() != JsonType::kObject || !evaluated) return true;
    if (evaluated->all_properties) return true;
    KeywordScope scope(ev, Name());
    bool valid = true;
    std::vector<const void*> newly;
    docjson::TDocAvlIterator it(*instance.Value()->AsObject());
    while (it.MoveNext()) {
      const docjson::TDocAvlEntry* entry = it.GetIter();
      if (evaluated->HasProperty(entry)) continue;
      newly.push_back(entry);
      InstanceScope at(ev, entry->GetName());
      if (!ApplyChild(ev, *node_, entry->GetValue().Get(),
                      "the unevaluated property " + Quoted(entry->GetName()) + " is not allowed")) {
        valid = false;
        if (ev.ShortCircuit()) break;
      }
    }
    evaluated->properties.insert(evaluated->properties.end(), newly.begin(), newly.end());
    return valid;
  }

 private:
  const Node* node_;
};

class UnevaluatedItemsKeyword final : public Keyword {
 public:
  explicit UnevaluatedItemsKeyword(const Node* node) : Keyword("unevaluatedItems"), node_(node) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    if (instance.Type() != JsonType::kArray || !evaluated) return true;
    if (evaluated->all_items) return true;
    KeywordScope scope(ev, Name());
    const docjson::TDocArray* array = instance.Value()->AsArray();
    bool valid = true;
    for (size_t i = 0; i < static_cast<size_t>(array->Length()); ++i) {
      if (evaluated->HasItem(i)) continue;
      InstanceScope at(ev, i);
      if (!ApplyChild(ev, *node_, array->GetO(static_cast<int32_t>(i)).Get(),
                      "the unevaluated item " + std::to_string(i) + " is not allowed")) {
        valid = false;
        if (ev.ShortCircuit()) break;
      }
    }
    evaluated->all_items = true;
    return valid;
  }

 private:
  const Node* node_;
};

}  // namespace

void AddApplicatorKeywords(NodeContext& context, std::vector<std::unique_ptr<Keyword>>& out) {
  if (!context.Vocab().applicator) return;
  const auto valueOf = [&](const char16_t* keyword) -> const docjson::TDocAvlEntry* { return context.Find(keyword); };
  if (const auto* entry = valueOf(u"allOf")) {
    out.push_back(std::make_unique<AllOfKeyword>(ReadSchemaArray(context, entry->GetValue().Get(), "allOf")));
  }
  if (const auto* entry = valueOf(u"anyOf")) {
    out.push_back(std::make_unique<AnyOfKeyword>(ReadSchemaArray(context, entry->GetValue().Get(), "anyOf")));
  }
  if (const auto* entry = valueOf(u"oneOf")) {
    out.push_back(std::make_unique<OneOfKeyword>(ReadSchemaArray(context, entry->GetValue().Get(), "oneOf")));
  }
  if (const auto* entry = valueOf(u"not")) {
    out.push_back(std::make_unique<NotKeyword>(context.Subschema(entry->GetValue().Get(), "/not")));
  }
  const auto* thenEntry = valueOf(u"then");
  const auto* elseEntry = valueOf(u"else");
  const Node* thenNode = thenEntry ? context.Subschema(thenEntry->GetValue().Get(), "/then") : nullptr;
  const Node* elseNode = elseEntry ? context.Subschema(elseEntry->GetValue().Get(), "/else") : nullptr;
  if (const auto* entry = valueOf(u"if")) {
    out.push_back(std::make_unique<IfKeyword>(context.Subschema(entry->GetValue().Get(), "/if"), thenNode, elseNode));
  }
  if (const auto* entry = valueOf(u"dependentSchemas")) {
    out.push_back(
        std::make_unique<DependentSchemasKeyword>(ReadSchemaMap(context, entry->GetValue().Get(), "dependentSchemas")));
  }
  NameSet names;
  if (const auto* entry = valueOf(u"properties")) {
    std::vector<NamedNode> nodes = ReadSchemaMap(context, entry->GetValue().Get(), "properties");
    for (const NamedNode& node : nodes) names.insert(node.name);
    out.push_back(std::make_unique<PropertiesKeyword>(std::move(nodes)));
  }
  std::vector<const Regex*> patterns;
  if (const auto* entry = valueOf(u"patternProperties")) {
    docjson::TDocValue* value = entry->GetValue().Get();
    if (TypeOf(value) != JsonType::kObject)
      context.Fault("patternProperties must be an object of schemas", "/patternProperties");
    std::vector<PatternNode> nodes;
    docjson::TDocAvlIterator it(*value->AsObject());
    while (it.MoveNext()) {
      const docjson::TDocAvlEntry* pattern = it.GetIter();
      const std::string segment = EscapePointerToken(platform::ToUtf8(pattern->GetName()));
      const docjson::IDocValue text(docjson::TDocValue::Make(pattern->GetName()));
      const Regex* regex = context.Pattern(context.Keep(text.Get()), "/patternProperties/" + segment);
      patterns.push_back(regex);
      nodes.push_back({regex, segment, context.Subschema(pattern->GetValue().Get(), "/patternProperties/" + segment)});
    }
    out.push_back(std::make_unique<PatternPropertiesKeyword>(std::move(nodes)));
  }
  if (const auto* entry = valueOf(u"additionalProperties")) {
    out.push_back(std::make_unique<AdditionalPropertiesKeyword>(
        context.Subschema(entry->GetValue().Get(), "/additionalProperties"), std::move(names), std::move(patterns)));
  }
  if (const auto* entry = valueOf(u"propertyNames")) {
    out.push_back(std::make_unique<PropertyNamesKeyword>(context.Subschema(entry->GetValue().Get(), "/propertyNames")));
  }
  size_t prefix = 0;
  if (const auto* entry = valueOf(u"prefixItems")) {
    std::vector<IndexedNode> nodes = ReadSchemaArray(context, entry->GetValue().Get(), "prefixItems");
    prefix = nodes.size();
    out.push_back(std::make_unique<PrefixItemsKeyword>(std::move(nodes)));
  }
  if (const auto* entry = valueOf(u"items")) {
    if (TypeOf(entry->GetValue().Get()) == JsonType::kArray) {
      context.Fault("items must be a schema (an array of schemas is prefixItems since draft 2020-12)", "/items");
    }
    out.push_back(std::make_unique<ItemsKeyword>(context.Subschema(entry->GetValue().Get(), "/items"), prefix));
  }
  if (const auto* entry = valueOf(u"contains")) {
    size_t minimum = 1;
    size_t maximum = 0;
    bool hasMaximum = false;
    if (context.Vocab().validation) {
      if (const auto* minEntry = valueOf(u"minContains")) {
        minimum = context.ReadCount(minEntry->GetValue().Get(), "/minContains", "minContains");
      }
      if (const auto* maxEntry = valueOf(u"maxContains")) {
        maximum = context.ReadCount(maxEntry->GetValue().Get(), "/maxContains", "maxContains");
        hasMaximum = true;
      }
    }
    out.push_back(std::make_unique<ContainsKeyword>(context.Subschema(entry->GetValue().Get(), "/contains"), minimum,
                                                    hasMaximum, maximum));
  }
}

void AddUnevaluatedKeywords(NodeContext& context, std::vector<std::unique_ptr<Keyword>>& out) {
  if (!context.Vocab().unevaluated) return;
  if (const auto* entry = context.Find(u"unevaluatedItems")) {
    out.push_back(
        std::make_unique<UnevaluatedItemsKeyword>(context.Subschema(entry->GetValue().Get(), "/unevaluatedItems")));
  }
  if (const auto* entry = context.Find(u"unevaluatedProperties")) {
    out.push_back(std::make_unique<UnevaluatedPropertiesKeyword>(
        context.Subschema(entry->GetValue().Get(), "/unevaluatedProperties")));
  }
}

}  // namespace zorJsonSchema::internal
