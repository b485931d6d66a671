// The compiled form of a schema: nodes (one per subschema) holding keyword
// objects, the schema resources they belong to, and the evaluator that walks
// a value through them.
//
// Private to the jsonschema module.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "docjson/value.h"
#include "jsonschema.h"
#include "jsonschema/internal/regex.h"

namespace zorJsonSchema::internal {

struct Node;
class Evaluator;

// The JSON type of an instance value (an integer-valued number is kInteger).
enum class JsonType : uint8_t { kNull, kBoolean, kInteger, kNumber, kString, kArray, kObject, kOther };

// A value being evaluated, with its text computed once when keywords need it.
// A null pointer (an empty slot, a valueless member) is JSON null.
class Instance {
 public:
  explicit Instance(docjson::TDocValue* value);
  docjson::TDocValue* Value() const noexcept { return value_; }
  JsonType Type() const noexcept { return type_; }
  // REQUIRES: a string.
  const std::u16string& Text();
  const std::string& Utf8();

 private:
  docjson::TDocValue* value_;
  JsonType type_;
  bool has_text_ = false;
  bool has_utf8_ = false;
  std::u16string text_;
  std::string utf8_;
};

// What the keywords that passed evaluated, for unevaluatedItems and
// unevaluatedProperties: array items (a prefix, all, or single indexes from
// contains) and object members (by entry).
struct Evaluated {
  bool all_items = false;
  size_t prefix_items = 0;
  std::vector<size_t> items;
  bool all_properties = false;
  std::vector<const void*> properties;

  void Merge(const Evaluated& other);
  bool HasItem(size_t index) const;
  bool HasProperty(const void* entry) const;
};

// One keyword of a node (or a group of keywords read together, such as
// if/then/else). Evaluate reports its failures through the evaluator and
// adds what it evaluated to `evaluated` when that is asked for (non-null).
class Keyword {
 public:
  explicit Keyword(std::string name) : name_(std::move(name)) {}
  virtual ~Keyword() = default;
  const std::string& Name() const noexcept { return name_; }
  virtual bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const = 0;

 private:
  std::string name_;  // the keyword location's segment (escaped)
};

// A schema resource: its URI and its dynamic anchors.
struct Resource {
  std::string uri;
  std::unordered_map<std::string, const Node*> dynamic_anchors;
};

struct Node {
  bool is_boolean = false;
  bool boolean_value = true;
  bool has_unevaluated = false;  // holds unevaluatedItems/unevaluatedProperties
  const Resource* resource = nullptr;
  std::string absolute;  // URI '#' JSON Pointer
  std::vector<std::unique_ptr<Keyword>> keywords;
};

struct CompiledSchema {
  std::vector<docjson::IDocValue> documents;  // kept alive for const and enum
  std::deque<Node> nodes;
  std::deque<Resource> resources;
  std::deque<std::unique_ptr<Regex>> regexes;
  const Node* root = nullptr;
};

// The walk of one value through the nodes: the locations, the dynamic scope,
// the violations found.
class Evaluator {
 public:
  Evaluator(bool collect, std::vector<TViolation>* violations) : collect_(collect), violations_(violations) {}

  bool Collecting() const noexcept { return collect_ && suppressed_ == 0; }
  bool ShortCircuit() const noexcept { return !collect_ || suppressed_ > 0; }
  // Evaluates the node at the current locations.
  bool EvaluateNode(const Node& node, Instance& instance, Evaluated* evaluated);
  // Records a failure of the current keyword (when collecting).
  void Fail(const std::string& message);
  MatchScratch& Scratch() noexcept { return scratch_; }

  // Location scopes.
  void PushKeyword(const std::string* segment) { keyword_path_.push_back(segment); }
  void PopKeyword() { keyword_path_.pop_back(); }
  void PushMember(std::u16string_view name) { instance_path_.push_back({name, -1}); }
  void PushIndex(size_t index) { instance_path_.push_back({{}, static_cast<int64_t>(index)}); }
  void PopInstance() { instance_path_.pop_back(); }
  // Failures while suppressed are not recorded (the caller only needs the
  // outcome: "not", "contains", "if", branches of anyOf that may fail).
  void Suppress() { ++suppressed_; }
  void Unsuppress() { --suppressed_; }
  size_t ViolationMark() const { return violations_ ? violations_->size() : 0; }
  void DropViolations(size_t mark) {
    if (violations_ && violations_->size() > mark) violations_->resize(mark);
  }
  // The outermost resource of the dynamic scope with this dynamic anchor.
  const Node* DynamicAnchor(const std::string& name) const;
  // A reference entered: false (and a failure) when the same node is
  // already being evaluated on the same value without progress.
  bool EnterReference(const Node* target, const Instance& instance);
  void LeaveReference() { references_.pop_back(); }

 private:
  struct InstanceSegment {
    std::u16string_view name;
    int64_t index;
  };
  struct ReferenceFrame {
    const Node* node;
    const docjson::TDocValue* value;
    size_t depth;
  };
  std::string InstancePointer() const;

  bool collect_;
  std::vector<TViolation>* violations_;
  int suppressed_ = 0;
  size_t depth_ = 0;
  std::vector<const std::string*> keyword_path_;
  std::vector<InstanceSegment> instance_path_;
  std::vector<const Resource*> dynamic_scope_;
  std::vector<ReferenceFrame> references_;
  const Node* current_node_ = nullptr;
  size_t current_node_keywords_ = 0;  // keyword_path_ size when it was entered
  MatchScratch scratch_;
};

// RAII scopes of the locations.
class KeywordScope {
 public:
  KeywordScope(Evaluator& ev, const std::string& segment) : ev_(ev) { ev_.PushKeyword(&segment); }
  ~KeywordScope() { ev_.PopKeyword(); }
  KeywordScope(const KeywordScope&) = delete;
  KeywordScope& operator=(const KeywordScope&) = delete;

 private:
  Evaluator& ev_;
};

class InstanceScope {
 public:
  InstanceScope(Evaluator& ev, std::u16string_view member) : ev_(ev) { ev_.PushMember(member); }
  InstanceScope(Evaluator& ev, size_t index) : ev_(ev) { ev_.PushIndex(index); }
  ~InstanceScope() { ev_.PopInstance(); }
  InstanceScope(const InstanceScope&) = delete;
  InstanceScope& operator=(const InstanceScope&) = delete;

 private:
  Evaluator& ev_;
};

class SuppressScope {
 public:
  explicit SuppressScope(Evaluator& ev) : ev_(ev) { ev_.Suppress(); }
  ~SuppressScope() { ev_.Unsuppress(); }
  SuppressScope(const SuppressScope&) = delete;
  SuppressScope& operator=(const SuppressScope&) = delete;

 private:
  Evaluator& ev_;
};

// JSON equality of two values (numbers by value, objects by members).
bool JsonEqual(docjson::TDocValue* a, docjson::TDocValue* b);
// A hash consistent with JsonEqual.
size_t JsonHash(docjson::TDocValue* value);
// The JSON type of a value.
JsonType TypeOf(const docjson::TDocValue* value);
const char* TypeName(JsonType type);
// A value's JSON text for a message, cut short past `limit` bytes.
std::string Excerpt(docjson::TDocValue* value, size_t limit = 64);
// The number of code points of UTF-16 text (a surrogate pair counts once).
size_t CodePoints(std::u16string_view text);

}  // namespace zorJsonSchema::internal
