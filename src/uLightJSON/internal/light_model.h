// The light model seen through the JsonModel interface
// (json_common/internal/json_model.h): nodes are plain value pointers (null
// for an empty slot or a member without value, which read as null), owned
// values unique pointers. Edits keep the order of members and elements
// (unlike _Delete, which moves the last element into the gap) and keep the
// name index in step.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "json_common/internal/json_model.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/elements.h"

namespace uLightJSON::internal {

struct LightModel {
  using Node = TLightJSONbase*;
  using Owned = std::unique_ptr<TLightJSONbase>;
  using JsonKind = zor_json::internal::JsonKind;
  static constexpr bool kKeepsRepeatedNames = true;

  static Node Get(const Owned& value) { return value.get(); }

  static JsonKind KindOf(Node value) {
    if (value == nullptr) return JsonKind::kNull;
    switch (value->ModelClass()) {
      case TLightJSONclass::Number: return JsonKind::kNumber;
      case TLightJSONclass::String: return JsonKind::kString;
      case TLightJSONclass::Boolean: return JsonKind::kBoolean;
      case TLightJSONclass::Null: return JsonKind::kNull;
      case TLightJSONclass::List: return JsonKind::kArray;
      case TLightJSONclass::Object: return JsonKind::kObject;
      default: return JsonKind::kOther;
    }
  }
  static bool BooleanOf(Node value) { return static_cast<const TLightJSONboolean*>(value)->BoolValue; }
  static const std::u16string& TextOf(Node value) { return static_cast<const TLightJSONstring*>(value)->TextValue; }
  static double NumberAsDouble(Node value) {
    return static_cast<double>(static_cast<const TLightJSONnumber*>(value)->NumberValue);
  }
  static bool SameNumber(Node a, Node b) {
    return static_cast<const TLightJSONnumber*>(a)->NumberValue == static_cast<const TLightJSONnumber*>(b)->NumberValue;
  }
  // Plain bases, lone member entries and plain containers are no JSON.
  static bool SameOther(Node a, Node b) { return a == b; }

  static std::vector<TLightJSONbase*>& Slots(Node container) {
    return ElementsAccess::Of(*static_cast<TLightJSONcustomlist*>(container));
  }
  static size_t Size(Node container) { return Slots(container).size(); }
  static Node ElementAt(Node list, size_t index) { return Slots(list)[index]; }
  static TLightJSONobjectmethod* EntryAt(Node object, size_t index) {
    return static_cast<TLightJSONobjectmethod*>(Slots(object)[index]);
  }
  static bool FindMember(Node object, std::u16string_view name, Node& value) {
    const int32_t position = static_cast<TLightJSONobject*>(object)->IndexOfName(name);
    if (position < 0) return false;
    value = EntryAt(object, static_cast<size_t>(position))->EntryValue;
    return true;
  }
  // Whether a name stands at two positions. The name index holds each name
  // once, so it has fewer keys than there are members exactly then; an
  // object without one compares its names.
  static bool HasRepeatedNames(Node object) {
    const auto& slots = Slots(object);
    const auto* members = static_cast<const TLightJSONobject*>(object);
    if (members->GetUseNameIndex()) return IndexKeys(*members->GetHashTable()) != slots.size();
    std::vector<std::u16string_view> names;
    names.reserve(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) names.emplace_back(EntryAt(object, i)->EntryName);
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) != names.end();
  }
  static size_t IndexKeys(const TLightBalTree& index) {
    size_t keys = 0;
    std::vector<const TLightBalNode*> pending;
    if (index.Root != index.Sentinel) pending.push_back(index.Root);
    while (!pending.empty()) {
      const TLightBalNode* node = pending.back();
      pending.pop_back();
      ++keys;
      if (node->LeftChild != index.Sentinel) pending.push_back(node->LeftChild);
      if (node->RightChild != index.Sentinel) pending.push_back(node->RightChild);
    }
    return keys;
  }
  template <typename F>
  static void ForEachMember(Node object, F&& visit) {
    for (TLightJSONbase* slot : Slots(object)) {
      if (slot == nullptr || slot->ModelClass() != TLightJSONclass::Entry) continue;
      const auto* entry = static_cast<const TLightJSONobjectmethod*>(slot);
      visit(std::u16string_view(entry->EntryName), entry->EntryValue);
    }
  }

  static void InsertElement(Node list, size_t index, Owned value) {
    auto& slots = Slots(list);
    slots.insert(slots.begin() + static_cast<ptrdiff_t>(index), nullptr);
    slots[index] = value.release();
  }
  static Owned RemoveElement(Node list, size_t index) {
    auto& slots = Slots(list);
    Owned removed(slots[index]);
    slots.erase(slots.begin() + static_cast<ptrdiff_t>(index));
    return removed;
  }
  static Owned SwapElement(Node list, size_t index, Owned value) {
    auto& slots = Slots(list);
    Owned old(slots[index]);
    slots[index] = value.release();
    return old;
  }
  static void AddMember(Node object, std::u16string_view name, Owned value) {
    if (!value) value = std::make_unique<TLightJSONnull>();
    if (static_cast<TLightJSONobject*>(object)->Add(std::u16string(name), value.get()) >= 0) value.release();
  }
  static Owned SwapMember(Node object, std::u16string_view name, Owned value) {
    TLightJSONobjectmethod* entry = EntryAt(object, PositionOf(object, name));
    Owned old(entry->EntryValue);
    entry->EntryValue = value.release();
    return old;
  }
  static Owned RemoveMember(Node object, std::u16string_view name, size_t& position) {
    position = PositionOf(object, name);
    auto& slots = Slots(object);
    std::unique_ptr<TLightJSONobjectmethod> entry(EntryAt(object, position));
    Owned value(entry->EntryValue);
    entry->EntryValue = nullptr;
    slots.erase(slots.begin() + static_cast<ptrdiff_t>(position));
    auto* members = static_cast<TLightJSONobject*>(object);
    if (members->GetUseNameIndex()) {
      // The index's own removal lowers the later positions, as the erase
      // moved them; a later member of the same name is then the first.
      TLightBalTree* index = members->GetHashTable();
      index->Delete(entry->EntryName);
      for (size_t i = position; i < slots.size(); ++i)
        if (EntryAt(object, i)->EntryName == entry->EntryName) {
          index->Insert(entry->EntryName, static_cast<int32_t>(i));
          break;
        }
    }
    return value;
  }
  static void RestoreMember(Node object, size_t position, std::u16string_view name, Owned value) {
    auto& slots = Slots(object);
    slots.insert(slots.begin() + static_cast<ptrdiff_t>(position), nullptr);
    slots[position] = TLightJSONobjectmethod::Generate(std::u16string(name), value.release());
    auto* members = static_cast<TLightJSONobject*>(object);
    if (members->GetUseNameIndex()) {
      TLightBalTree* index = members->GetHashTable();
      index->Clear();
      for (size_t i = 0; i < slots.size(); ++i) index->Insert(EntryAt(object, i)->EntryName, static_cast<int32_t>(i));
    }
  }

  // A deep copy; an absent value gives a null value. Raises EJsonPatchError
  // past kPatchMostNesting levels.
  static Owned Clone(Node value, size_t depth = 0);
  static Owned NewObject() { return std::make_unique<TLightJSONobject>(true); }
  static Owned NewArray() { return std::make_unique<TLightJSONlist>(); }
  static Owned NewString(std::u16string_view text) { return Owned(TLightJSONstring::Generate(std::u16string(text))); }

 private:
  static size_t PositionOf(Node object, std::u16string_view name) {
    return static_cast<size_t>(static_cast<TLightJSONobject*>(object)->IndexOfName(name));
  }
};

static_assert(zor_json::internal::JsonModel<LightModel>);

}  // namespace uLightJSON::internal
