// The core vocabulary's references: $ref and $dynamicRef.
#include "jsonschema/internal/compiler.h"

namespace zorJsonSchema::internal {

namespace {

class RefKeyword final : public Keyword {
 public:
  RefKeyword(std::string name, const Node* target, std::string dynamicAnchor)
      : Keyword(std::move(name)), target_(target), dynamic_anchor_(std::move(dynamicAnchor)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated* evaluated) const override {
    const Node* target = target_;
    // An empty anchor keeps the reference static: AddReferenceKeywords passes "" for $ref, while
    // $dynamicRef passes on whatever anchor Reference wrote.
    if (!dynamic_anchor_.empty()) {
      // $dynamicRef whose static target has the anchor: the outermost
      // resource in the dynamic scope with that anchor wins.
      if (const Node* dynamic = ev.DynamicAnchor(dynamic_anchor_)) target = dynamic;
    }
    KeywordScope scope(ev, Name());
    // A refused entry fails the instance and skips LeaveReference; only a successful entry is
    // paired with one, after the target has run.
    if (!ev.EnterReference(target, instance)) return false;
    const bool valid = ev.EvaluateNode(*target, instance, evaluated);
    ev.LeaveReference();
    return valid;
  }

 private:
  // Held as a plain pointer and not freed here, so the node must outlive this keyword.
  const Node* target_;
  std::string dynamic_anchor_;
};

}  // namespace

void AddReferenceKeywords(NodeContext& context, std::vector<std::unique_ptr<Keyword>>& out) {
  if (const auto* entry = context.Find(u"$ref")) {
    const std::string reference = context.ReadString(entry->GetValue().Get(), "/$ref", "$ref");
    std::string anchor;
    out.push_back(std::make_unique<RefKeyword>("$ref", context.Reference(reference, "/$ref", false, anchor), ""));
  }
  if (const auto* entry = context.Find(u"$dynamicRef")) {
    const std::string reference = context.ReadString(entry->GetValue().Get(), "/$dynamicRef", "$dynamicRef");
    std::string anchor;
    // Reference fills anchor as a side effect, so it runs in its own statement. Inside the
    // make_unique call, anchor could be read before it was written, as C++ leaves the order of
    // arguments open.
    const Node* target = context.Reference(reference, "/$dynamicRef", true, anchor);
    out.push_back(std::make_unique<RefKeyword>("$dynamicRef", target, anchor));
  }
}

}  // namespace zorJsonSchema::internal
