// JSON Pointer, Patch, Merge Patch and diff for the light model: the shared
// algorithms (json_common/internal) over LightModel.
#include "uLightJSON/patch.h"

#include "json_common/internal/json_diff.h"
#include "json_common/internal/json_equal.h"
#include "json_common/internal/json_merge_patch.h"
#include "json_common/internal/json_patch_apply.h"
#include "json_common/internal/json_pointer_walk.h"
#include "uLightJSON/internal/light_model.h"

namespace uLightJSON {

namespace internal {

// Makes a deep copy by recursion on the node's class. The copy under construction stays in an
// Owned at each level. A null pointer comes back as a JSON null node, not as nullptr.
LightModel::Owned LightModel::Clone(Node value, size_t depth) {
  if (value == nullptr) return std::make_unique<TLightJSONnull>();
  // Tested before the switch, so even a scalar at the limit raises, and the recursion stays
  // bounded.
  if (depth >= zor_json::kPatchMostNesting) zor_json::internal::ThrowTooDeep();
  switch (value->ModelClass()) {
    case TLightJSONclass::Number:
      return Owned(TLightJSONnumber::Generate(static_cast<TLightJSONnumber*>(value)->NumberValue));
    case TLightJSONclass::String: return NewString(TextOf(value));
    case TLightJSONclass::Boolean: return Owned(TLightJSONboolean::Generate(BooleanOf(value)));
    case TLightJSONclass::Null: return std::make_unique<TLightJSONnull>();
    case TLightJSONclass::Entry: {
      const auto* entry = static_cast<const TLightJSONobjectmethod*>(value);
      // An entry without a value keeps none; Clone would turn its null pointer into a null node.
      Owned copy = entry->EntryValue ? Clone(entry->EntryValue, depth + 1) : nullptr;
      return Owned(TLightJSONobjectmethod::Generate(entry->EntryName, copy.release()));
    }
    case TLightJSONclass::Object: {
      // The copy takes over the name index setting, since Add fills the index only when it is on.
      auto object = std::make_unique<TLightJSONobject>(static_cast<TLightJSONobject*>(value)->GetUseNameIndex());
      Slots(object.get()).reserve(Size(value));
      for (TLightJSONbase* slot : Slots(value)) {
        // Empty slots and values that are not entries are left out, so positions can shift: from
        // entry, empty, entry the last member moves from 2 to 1.
        if (slot == nullptr || slot->ModelClass() != TLightJSONclass::Entry) continue;
        const auto* entry = static_cast<const TLightJSONobjectmethod*>(slot);
        Owned copy = Clone(entry->EntryValue, depth + 1);
        // Add returns -1 for a null value without taking it; once it returns a position, the
        // object owns the value and `copy` must let go.
        if (object->Add(entry->EntryName, copy.get()) >= 0) copy.release();
      }
      return object;
    }
    case TLightJSONclass::List:
    case TLightJSONclass::CustomList: {
      Owned list = value->ModelClass() == TLightJSONclass::List ? Owned(std::make_unique<TLightJSONlist>())
                                                                : Owned(std::make_unique<TLightJSONcustomlist>());
      Slots(list.get()).reserve(Size(value));
      // The insert position is the copy's current size, so the order is kept. Unlike in an object,
      // an empty slot is not skipped but becomes a null node.
      for (TLightJSONbase* element : Slots(value))
        InsertElement(list.get(), Size(list.get()), Clone(element, depth + 1));
      return list;
    }
    case TLightJSONclass::Base: break;
  }
  return std::make_unique<TLightJSONbase>();
}

}  // namespace internal

namespace {

using internal::LightModel;
using Edits = zor_json::internal::PointerEdits<LightModel>;

// Lends the caller's root to an Owned for the length of one call and hands
// whatever root there is then back, also when the call raises.
class LentRoot {
 public:
  // From here to the destructor the caller's pointer is not updated, so an edit must go through
  // Owned() and not read that pointer.
  explicit LentRoot(TLightJSONbase*& root) : root_(root), owned_(root) {}
  ~LentRoot() { root_ = owned_.release(); }
  // A second copy would own the same root and free it twice.
  LentRoot(const LentRoot&) = delete;
  LentRoot& operator=(const LentRoot&) = delete;
  LightModel::Owned& Owned() { return owned_; }

 private:
  TLightJSONbase*& root_;
  LightModel::Owned owned_;
};

// Runs an edit that takes `value` on; when the edit raises, the caller keeps it.
template <typename Edit>
TLightJSONbase* TakeOn(TLightJSONbase* value, Edit edit) {
  LightModel::Owned owned(value);
  try {
    // The node the edit returns passes to the caller as a raw pointer; whatever is still in
    // `owned` is freed on return.
    return edit(owned).release();
  } catch (...) {
    // Without this, unwinding would free a value the caller still holds. If the edit has already
    // emptied `owned`, it does nothing.
    owned.release();
    throw;
  }
}

}  // namespace

std::optional<TLightJSONbase*> PointerFind(TLightJSONbase* document, const TJsonPointer& pointer) {
  return zor_json::internal::Find<LightModel>(document, pointer);
}

TLightJSONbase* PointerGet(TLightJSONbase* document, const TJsonPointer& pointer) {
  // The full size as the count asks for the walk over the whole pointer, to the target and not its
  // parent.
  return zor_json::internal::Reach<LightModel>(document, pointer, pointer.Size());
}

TLightJSONbase* PointerAdd(TLightJSONbase*& document, const TJsonPointer& pointer, TLightJSONbase* value) {
  LentRoot root(document);
  // If the edit raises, TakeOn lets go of the value first, then `root` hands the document back.
  return TakeOn(value, [&](LightModel::Owned& owned) { return Edits::Add(root.Owned(), pointer, owned, nullptr); });
}

TLightJSONbase* PointerReplace(TLightJSONbase*& document, const TJsonPointer& pointer, TLightJSONbase* value) {
  LentRoot root(document);
  return TakeOn(value, [&](LightModel::Owned& owned) { return Edits::Replace(root.Owned(), pointer, owned, nullptr); });
}

TLightJSONbase* PointerRemove(TLightJSONbase*& document, const TJsonPointer& pointer) {
  LentRoot root(document);
  // The caller owns the removed node. `document` is written back only after this result is formed.
  return Edits::Remove(root.Owned(), pointer, nullptr).release();
}

void ApplyPatch(TLightJSONbase*& document, const TLightJSONbase* patch) {
  LentRoot root(document);
  zor_json::internal::PatchApplier<LightModel>::Apply(root.Owned(), const_cast<TLightJSONbase*>(patch));
}

// The patch is read from a copy, so that a patch that is part of the
// document itself cannot change while it is walked.
void ApplyMergePatch(TLightJSONbase*& document, const TLightJSONbase* patch) {
  // Cloned before the root is lent, so a patch nested too deeply raises with the document
  // untouched. A null patch pointer acts as a JSON null.
  const LightModel::Owned merged = LightModel::Clone(const_cast<TLightJSONbase*>(patch));
  LentRoot root(document);
  zor_json::internal::MergePatcher<LightModel>::Apply(root.Owned(), merged.get());
}

TLightJSONbase* Diff(const TLightJSONbase* from, const TLightJSONbase* to) {
  // The casts are needed because the model's node type is a non-const pointer. The caller owns the
  // resulting patch.
  return zor_json::internal::Differ<LightModel>::Diff(const_cast<TLightJSONbase*>(from),
                                                      const_cast<TLightJSONbase*>(to))
      .release();
}

bool JsonEqual(const TLightJSONbase* a, const TLightJSONbase* b) {
  return zor_json::internal::JsonEqual<LightModel>(const_cast<TLightJSONbase*>(a), const_cast<TLightJSONbase*>(b));
}

TLightJSONbase* CloneValue(const TLightJSONbase* value) {
  // The caller must free the copy, also for a null `value`, which yields a null node.
  return LightModel::Clone(const_cast<TLightJSONbase*>(value)).release();
}

}  // namespace uLightJSON
