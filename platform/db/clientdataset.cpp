// TClientDataSet: creation, emptying, the index and the master link.
#include "platform/db/clientdataset.h"

#include <algorithm>

#include "platform/db/internal/engine.h"
#include "platform/exceptions.h"

namespace platform {

// Builds an empty table from existing fields or field definitions, empties it again, and changes
// the sort key and the link to a master dataset. The shared state lives in the object behind
// impl(). The setters share one pattern: on an open dataset the new key setup is resolved first,
// the old value comes back if that throws, and Relink then applies the change, while a closed
// dataset stores the value without resolving it.
TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::CreateDataSet() {
  Impl& m = impl();
  m.CheckInactive("CreateDataSet");
  // Existing fields win over FieldDefs: the definitions are rebuilt from them, with a size passed
  // on for ftString and 0 for other types.
  if (FieldCount() > 0) {
    TFieldDefs defs;
    for (int i = 0; i < FieldCount(); ++i) {
      const TField* f = Fields()[i];
      defs.Add(f->FieldName(), f->DataType(), f->DataType() == ftString ? f->Size() : 0, f->Required());
    }
    SetFieldDefs(defs);
  } else if (FieldDefs().Count() == 0) {
    m.Fail("CreateDataSet: the dataset has neither fields nor field definitions");
  }
  m.table.Clear();
  m.layout.clear();
  m.has_table = false;
  Open();
}

void TClientDataSet::EmptyDataSet() {
  Impl& m = impl();
  m.CheckActive();
  // The pending edit, view, cursor and index are reset before the rows go, so none of them still
  // refers to a cleared row.
  m.CancelEdit();
  m.view.clear();
  m.cursor = -1;
  if (m.index) m.index->clear();
  ++m.index_version;
  m.table.Clear();
  m.RebuildView(nullptr);
  m.NotifyDetails();
}

const std::u16string& TClientDataSet::IndexFieldNames() const { return impl().index_field_names; }

const std::u16string& TClientDataSet::MasterFields() const { return impl().master_fields; }

TDataSource* TClientDataSet::GetDataSource() const { return impl().master_source; }

void TClientDataSet::SetIndexFieldNames(const std::u16string& names) {
  Impl& m = impl();
  if (!Active()) {
    m.index_field_names = names;
    return;
  }
  m.CheckBrowseMode();
  std::u16string old = m.index_field_names;
  m.index_field_names = names;
  try {
    m.ResolveKeyFields();
  } catch (...) {
    m.index_field_names = old;
    throw;
  }
  m.Relink();
}

void TClientDataSet::SetMasterFields(const std::u16string& names) {
  Impl& m = impl();
  if (!Active()) {
    m.SetMasterFieldsText(names);
    return;
  }
  m.CheckBrowseMode();
  std::u16string old = m.master_fields;
  m.SetMasterFieldsText(names);
  try {
    m.ResolveKeyFields();
  } catch (...) {
    m.SetMasterFieldsText(old);
    throw;
  }
  m.Relink();
}

void TClientDataSet::SetDataSource(TDataSource* source) {
  Impl& m = impl();
  if (source == m.master_source) return;
  // Walk up the chain of masters from the new source: meeting this dataset
  // would make it its own master.
  for (TDataSource* s = source; s != nullptr;) {
    TDataSet* master = s->dataset_;
    if (master == nullptr) break;
    if (master == this) m.Fail("Circular datalinks are not allowed");
    s = internal::ImplAccess::Of(*master).master_source;
  }
  if (Active()) {
    m.CheckBrowseMode();
    // The new source is put in place just for the check. The old one returns even on success,
    // because the code below needs it to leave the old source's details_ list.
    TDataSource* old = m.master_source;
    m.master_source = source;
    try {
      m.ResolveKeyFields();
    } catch (...) {
      m.master_source = old;
      throw;
    }
    m.master_source = old;
  }
  if (m.master_source != nullptr) {
    auto& list = m.master_source->details_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  m.master_source = source;
  if (source != nullptr) source->details_.push_back(this);
  if (Active()) m.Relink();
}

}  // namespace platform
