// JSON Merge Patch (RFC 7396) over either model, in place: members the
// patch keeps stay where they are, new members go last (in a model that
// keeps insertion order).
#pragma once

#include "json_common/internal/json_equal.h"
#include "json_common/internal/json_model.h"

namespace zor_json::internal {

template <JsonModel M>
class MergePatcher {
 public:
  using Node = typename M::Node;
  using Owned = typename M::Owned;

  static void Apply(Owned& target, Node patch) {
    if (M::KindOf(patch) != JsonKind::kObject) {
      target = M::Clone(patch);
      return;
    }
    if (M::KindOf(M::Get(target)) != JsonKind::kObject) target = M::NewObject();
    MergeObject(M::Get(target), patch, 0);
  }

 private:
  // The patch merged into an empty object: a copy without its null members
  // (at any depth); any other value copied.
  static Owned Fresh(Node patch, size_t depth) {
    if (M::KindOf(patch) != JsonKind::kObject) return M::Clone(patch);
    Owned object = M::NewObject();
    MergeObject(M::Get(object), patch, depth);
    return object;
  }

  static void MergeObject(Node target, Node patch, size_t depth) {
    if (depth >= kPatchMostNesting) ThrowTooDeep();
    M::ForEachMember(patch, [&](std::u16string_view name, Node value) {
      Node current{};
      const bool present = M::FindMember(target, name, current);
      if (M::KindOf(value) == JsonKind::kNull) {
        size_t position = 0;
        if (present) M::RemoveMember(target, name, position);
      } else if (present && M::KindOf(value) == JsonKind::kObject && M::KindOf(current) == JsonKind::kObject) {
        MergeObject(current, value, depth + 1);
      } else if (present) {
        M::SwapMember(target, name, Fresh(value, depth + 1));
      } else {
        M::AddMember(target, name, Fresh(value, depth + 1));
      }
    });
  }
};

}  // namespace zor_json::internal
