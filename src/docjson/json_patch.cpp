// JSON Pointer, Patch, Merge Patch and diff for the document model: the
// shared algorithms (json_common/internal) over DocModel.
#include "docjson/patch.h"

#include "docjson/internal/doc_model.h"
#include "docjson/pointer.h"
#include "json_common/internal/json_diff.h"
#include "json_common/internal/json_equal.h"
#include "json_common/internal/json_merge_patch.h"
#include "json_common/internal/json_patch_apply.h"
#include "json_common/internal/json_pointer_walk.h"

namespace docjson {

namespace {

using internal::DocModel;
using Edits = zor_json::internal::PointerEdits<DocModel>;

}  // namespace

std::optional<IDocValue> PointerFind(const IDocValue& document, const TJsonPointer& pointer) {
  const std::optional<TDocValue*> found = zor_json::internal::Find<DocModel>(document.Get(), pointer);
  if (!found) return std::nullopt;
  return IDocValue(*found);
}

IDocValue PointerGet(const IDocValue& document, const TJsonPointer& pointer) {
  return IDocValue(zor_json::internal::Reach<DocModel>(document.Get(), pointer, pointer.Size()));
}

IDocValue PointerAdd(IDocValue& document, const TJsonPointer& pointer, const IDocValue& value) {
  IDocValue stored = value;
  return Edits::Add(document, pointer, stored, nullptr);
}

IDocValue PointerReplace(IDocValue& document, const TJsonPointer& pointer, const IDocValue& value) {
  IDocValue stored = value;
  return Edits::Replace(document, pointer, stored, nullptr);
}

IDocValue PointerRemove(IDocValue& document, const TJsonPointer& pointer) {
  return Edits::Remove(document, pointer, nullptr);
}

void ApplyPatch(IDocValue& document, const IDocValue& patch) {
  zor_json::internal::PatchApplier<DocModel>::Apply(document, patch.Get());
}

// The patch is read from a copy, so that a patch that is part of the
// document itself cannot change while it is walked.
void ApplyMergePatch(IDocValue& document, const IDocValue& patch) {
  const IDocValue merged = DocModel::Clone(patch.Get());
  zor_json::internal::MergePatcher<DocModel>::Apply(document, merged.Get());
}

IDocValue Diff(const IDocValue& from, const IDocValue& to) {
  return zor_json::internal::Differ<DocModel>::Diff(from.Get(), to.Get());
}

bool JsonEqual(const IDocValue& a, const IDocValue& b) {
  return zor_json::internal::JsonEqual<DocModel>(a.Get(), b.Get());
}

}  // namespace docjson
