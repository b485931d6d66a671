// Objects: member entries, name lookups and the upkeep of the name index.
#include <memory>

#include "platform/strings.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/elements.h"

namespace uLightJSON {

namespace {

// The member entry at a slot, or nullptr (an empty slot, or a value that
// SetChild put there).
TLightJSONobjectmethod* AsEntry(TLightJSONbase* element) {
  if (element == nullptr || element->ModelClass() != TLightJSONclass::Entry) return nullptr;
  return static_cast<TLightJSONobjectmethod*>(element);
}

}  // namespace

TLightJSONobject::TLightJSONobject(bool useNameIndex)
    : TLightJSONcustomlist(TLightJSONclass::Object), NameIndex(&IndexStorage), UseNameIndex(useNameIndex) {}

TLightJSONobject::~TLightJSONobject() {
  // Members first; the index (IndexStorage) goes after this body.
  internal::FreeValues(Elements);
}

int32_t TLightJSONobject::Add(const std::u16string& name, TLightJSONbase* value) {
  if (value == nullptr) return -1;
  int32_t position = _Add(TLightJSONobjectmethod::Generate(name, value));
  if (UseNameIndex) NameIndex->Insert(name, position);
  return position;
}

int32_t TLightJSONobject::Add(const std::u16string& name, double value) {
  return Add(name, TLightJSONnumber::Generate(value));
}
int32_t TLightJSONobject::Add(const std::u16string& name, int32_t value) {
  return Add(name, TLightJSONnumber::Generate(value));
}
int32_t TLightJSONobject::Add(const std::u16string& name, bool value) {
  return Add(name, TLightJSONboolean::Generate(value));
}
int32_t TLightJSONobject::Add(const std::u16string& name, const std::u16string& value) {
  return Add(name, TLightJSONstring::Generate(value));
}
int32_t TLightJSONobject::Add(const std::u16string& name, const std::string& value) {
  return Add(name, TLightJSONstring::Generate(platform::FromAnsi(value)));
}

void TLightJSONobject::Delete(int32_t index) {
  if (index < 0 || index >= GetCount()) return;
  const int32_t formerLast = GetCount() - 1;
  _Delete(index);
  if (UseNameIndex) ReindexAfterDelete(index, formerLast);
}

// _Delete freed the member at `index` and moved the one at `formerLast` into
// its slot; no other position changed. The tree's own Delete would instead
// lower every later position, which is wrong for an unordered delete, so the
// index is mended here: keys that pointed at the freed member move to the
// next member of that name (or leave the index), the moved member's key
// follows it, and a moved member that now comes first for its name takes
// over the key.
void TLightJSONobject::ReindexAfterDelete(int32_t index, int32_t formerLast) {
  const bool moved = index < formerLast;
  std::vector<TLightBalNode*> orphans;
  NameIndex->ForEachNode([&](TLightBalNode& node) {
    if (node.Position == index)
      orphans.push_back(&node);
    else if (moved && node.Position == formerLast)
      node.Position = index;
  });
  std::vector<std::u16string> vanished;
  for (TLightBalNode* node : orphans) {
    int32_t first = -1;
    for (int32_t i = 0; i < GetCount() && first < 0; ++i)
      if (const auto* entry = AsEntry(Elements[static_cast<size_t>(i)]); entry && entry->EntryName == node->Key)
        first = i;
    if (first >= 0)
      node->Position = first;
    else
      vanished.push_back(node->Key);
  }
  for (const std::u16string& key : vanished) NameIndex->RemoveKeepingPositions(key);
  if (moved) {
    if (const auto* entry = AsEntry(Elements[static_cast<size_t>(index)])) {
      TLightBalNode* node = NameIndex->Find(entry->EntryName);
      if (node && node->Position > index) node->Position = index;
    }
  }
}

int32_t TLightJSONobject::IndexOfName(std::u16string_view name) const {
  if (UseNameIndex) return NameIndex->IndexOf(name);
  for (size_t i = 0; i < Elements.size(); ++i)
    if (const auto* entry = AsEntry(Elements[i]); entry && entry->EntryName == name) return static_cast<int32_t>(i);
  return -1;
}

int32_t TLightJSONobject::IndexOfObject(const TLightJSONbase* value) const {
  for (size_t i = 0; i < Elements.size(); ++i)
    if (const auto* entry = AsEntry(Elements[i]); entry && entry->EntryValue == value) return static_cast<int32_t>(i);
  return -1;
}

TLightJSONbase* TLightJSONobject::OldGetField(std::u16string_view name) const {
  const auto* entry = AsEntry(GetChild(IndexOfName(name)));
  return entry ? entry->EntryValue : nullptr;
}

void TLightJSONobject::OldSetField(std::u16string_view name, TLightJSONbase* value) {
  auto* entry = AsEntry(GetChild(IndexOfName(name)));
  if (entry) entry->EntryValue = value;  // the previous value passes to the caller
}

bool TLightJSONobject::ReplaceField(std::u16string_view name, TLightJSONbase* value) {
  auto* entry = AsEntry(GetChild(IndexOfName(name)));
  if (!entry || !value) return false;
  if (entry->EntryValue != value) {
    std::unique_ptr<TLightJSONbase> replaced(entry->EntryValue);
    entry->EntryValue = value;
  }
  return true;
}

std::u16string TLightJSONobject::GetNameOf(int32_t index) const {
  const auto* entry = AsEntry(GetChild(index));
  return entry ? entry->EntryName : std::u16string();
}

TLightJSONbase* TLightJSONobject::GetFieldByIndex(int32_t index) const {
  std::u16string name = GetNameOf(index);
  return name.empty() ? nullptr : OldGetField(name);
}

void TLightJSONobject::SetFieldByIndex(int32_t index, TLightJSONbase* value) {
  std::u16string name = GetNameOf(index);
  if (!name.empty()) OldSetField(name, value);
}

TLightJSONbase* TLightJSONobject::GetField(const platform::Variant& key) {
  if (key.IsString()) return OldGetField(key.ToU16String());
  return TLightJSONcustomlist::GetField(key);
}

TLightJSONbase* TLightJSONobject::ForEachElement(int32_t index, std::string& name) {
  name = platform::ToAnsi(GetNameOf(index));
  return GetFieldByIndex(index);
}

int32_t TLightJSONobject::PositionOfAnsiName(const std::string& name) const {
  return IndexOfName(platform::FromAnsi(name));
}

}  // namespace uLightJSON
