// The table, the index, the master range, the view, and the notifications
// that keep details in step with their masters.
#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "platform/db/internal/engine.h"
#include "platform/exceptions.h"
#include "platform/strings.h"

namespace platform {
namespace internal {

// --- Table ------------------------------------------------------------------------

void Table::LinkBefore(Record* before, Record* row) {
  row->next = before;
  row->prev = before != nullptr ? before->prev : tail_;
  if (row->prev != nullptr) {
    row->prev->next = row;
  } else {
    head_ = row;
  }
  if (before != nullptr) {
    before->prev = row;
  } else {
    tail_ = row;
  }
  ++size_;
}

// Only takes the row out of the list. Deleting it, and dropping it from an index or view that
// still points at it, is left to the caller.
void Table::Unlink(Record* row) {
  if (row->prev != nullptr) {
    row->prev->next = row->next;
  } else {
    head_ = row->next;
  }
  if (row->next != nullptr) {
    row->next->prev = row->prev;
  } else {
    tail_ = row->prev;
  }
  row->prev = row->next = nullptr;
  --size_;
}

// Deletes the records themselves, so pointers to them in an index or view must not be followed
// afterwards.
void Table::Clear() {
  Record* r = head_;
  while (r != nullptr) {
    Record* next = r->next;
    delete r;
    r = next;
  }
  head_ = tail_ = nullptr;
  size_ = 0;
}

// --- Index order ------------------------------------------------------------------

int IndexLess::CompareKeys(const Record* a, const Record* b) const {
  for (int f : *fields) {
    int c = CompareValues(a->values[static_cast<size_t>(f)], b->values[static_cast<size_t>(f)]);
    if (c != 0) return c;
  }
  return 0;
}

// The serial breaks ties, so rows with equal keys keep one fixed order, which the binary search in
// ViewPositionByKey depends on.
bool IndexLess::operator()(const Record* a, const Record* b) const {
  int c = CompareKeys(a, b);
  return c != 0 ? c < 0 : a->serial < b->serial;
}

// The probe holds values for the first p.count key fields, and rows that agree on those are
// neither below nor above it. With keys (7,1), (7,2) and (8,1), the probe (7) matches the first
// two. p.count must not exceed the number of key fields.
bool IndexLess::operator()(const Record* a, const KeyProbe& p) const {
  for (size_t i = 0; i < p.count; ++i) {
    int c = CompareValues(a->values[static_cast<size_t>((*fields)[i])], (*p.values)[i]);
    if (c != 0) return c < 0;
  }
  return false;
}

bool IndexLess::operator()(const KeyProbe& p, const Record* b) const {
  for (size_t i = 0; i < p.count; ++i) {
    int c = CompareValues((*p.values)[i], b->values[static_cast<size_t>((*fields)[i])]);
    if (c != 0) return c < 0;
  }
  return false;
}

}  // namespace internal

using internal::ImplAccess;
using internal::Record;
using internal::Value;

// --- Table layout ---------------------------------------------------------------

namespace {

TField* NewFieldFromDef(const TFieldDef& def) {
  switch (def.dataType) {
    case ftString: {
      auto* f = new TStringField();
      if (def.size > 0) f->SetSize(def.size);
      return f;
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: return new TIntegerField(nullptr, def.dataType);
    case ftLargeint: return new TLargeintField();
    case ftFloat:
    case ftCurrency: return new TFloatField(nullptr, def.dataType);
    case ftDate:
    case ftTime:
    case ftDateTime: return new TDateTimeField(nullptr, def.dataType);
    case ftBoolean: return new TBooleanField();
    case ftMemo: return new TMemoField();
    case ftBlob: return new TBlobField();
    default: return nullptr;
  }
}

}  // namespace

void TDataSet::Impl::EnsureTable() {
  if (has_table) return;
  if (ds.FieldCount() == 0) {
    const TFieldDefs& defs = ds.field_defs_;
    if (defs.Count() == 0) Fail("Cannot create the dataset: it has neither fields nor field definitions");
    // Every definition first, so that a refused one leaves no fields behind.
    std::vector<std::unique_ptr<TField>> made;
    for (int i = 0; i < defs.Count(); ++i) {
      made.emplace_back(NewFieldFromDef(defs[i]));
      if (!made.back()) {
        Fail("Field '" + internal::NameForMessage(defs[i].name) + "' has an unsupported type (" +
             FieldTypeName(defs[i].dataType) + ")");
      }
    }
    for (int i = 0; i < defs.Count(); ++i) {
      std::unique_ptr<TField>& f = made[static_cast<size_t>(i)];
      f->SetFieldName(defs[i].name);
      f->SetRequired(defs[i].required);
      f->SetDataSet(&ds);
      f.release();  // the dataset owns it now
    }
  }
  layout.assign(ds.fields_.fields_.begin(), ds.fields_.fields_.end());
  has_table = true;
}

void TDataSet::Impl::RemapTable() {
  const std::vector<TField*>& fields = ds.fields_.fields_;
  if (std::equal(layout.begin(), layout.end(), fields.begin(), fields.end())) return;
  // from[j] is the old position of the field now at j, or -1 for a new one: a layout A, B, C
  // turned into C, A, D gives 2, 0, -1. Values of removed fields go with the old vector.
  std::vector<int> from(fields.size(), -1);
  for (size_t j = 0; j < fields.size(); ++j) {
    auto it = std::find(layout.begin(), layout.end(), fields[j]);
    if (it != layout.end()) from[j] = static_cast<int>(it - layout.begin());
  }
  for (Record* r = table.head(); r != nullptr; r = r->next) {
    std::vector<Value> values(fields.size());
    for (size_t j = 0; j < fields.size(); ++j) {
      if (from[j] >= 0) values[j] = std::move(r->values[static_cast<size_t>(from[j])]);
    }
    r->values = std::move(values);
  }
  // key_fields and the index are not adjusted here, although the positions they use may have
  // moved; Relink resolves them anew.
  layout.assign(fields.begin(), fields.end());
}

// --- Index and range ------------------------------------------------------------

std::vector<int> TDataSet::Impl::ResolveKeyFields() const {
  std::vector<std::u16string> names = internal::SplitFieldNames(index_field_names);
  // Without index fields of its own, the detail is keyed on its fields that bear the same names as
  // the master fields.
  if (names.empty() && master_source != nullptr) names = master_field_list;
  std::vector<int> keys;
  for (const std::u16string& name : names) {
    TField* f = ds.FindField(name);
    if (f == nullptr) Fail("Field '" + internal::NameForMessage(name) + "' not found");
    keys.push_back(ds.fields_.IndexOf(f));
  }
  return keys;
}

void TDataSet::Impl::BuildIndex() {
  index.reset();
  // A new version retires range_hint, an iterator into the index just destroyed.
  ++index_version;
  if (key_fields.empty()) return;
  index = std::make_unique<internal::Index>(internal::IndexLess{&key_fields});
  for (Record* r = table.head(); r != nullptr; r = r->next) index->insert(r);
}

// A null result means that the master has no current row or no such position; a null field is a
// pointer to an empty Value instead. During an edit the buffer is read, so values not yet posted
// already count. The pointer leads into the master's own storage.
const Value* TDataSet::Impl::MasterValue(const TDataSet& master, int index) {
  const Impl& mi = ImplAccess::Of(master);
  const std::vector<Value>* values = nullptr;
  if (master.state_ == dsEdit || master.state_ == dsInsert) {
    values = &mi.buffer;
  } else if (Record* r = mi.CurrentRecord()) {
    values = &r->values;
  }
  if (values == nullptr || index < 0 || static_cast<size_t>(index) >= values->size()) return nullptr;
  return &(*values)[static_cast<size_t>(index)];
}

void TDataSet::Impl::ComputeRange() {
  ranged = false;
  range_empty = false;
  range_key.clear();
  if (master_source == nullptr) return;
  TDataSet* master = master_source->dataset_;
  if (master == nullptr || !master->Active()) return;
  const std::vector<std::u16string>& names = master_field_list;
  if (names.empty()) return;
  ranged = true;
  range_empty = true;  // until every master value is in hand
  // The range is a prefix of the index key, so it may use fewer fields than the index but not
  // more. Failing after range_empty is set leaves the detail empty instead of showing every row.
  if (names.size() > key_fields.size()) {
    Fail("MasterFields names " + IntToStr(static_cast<int64_t>(names.size())) + " fields but the index has " +
         IntToStr(static_cast<int64_t>(key_fields.size())));
  }
  std::vector<Value> key;
  for (size_t i = 0; i < names.size(); ++i) {
    TField* mf = master->FindField(names[i]);
    if (mf == nullptr) Fail("Master field '" + internal::NameForMessage(names[i]) + "' not found");
    const Value* mv = MasterValue(*master, master->fields_.IndexOf(mf));
    if (mv == nullptr) return;  // no current master row: nothing belongs to it
    std::optional<Value> v = internal::CoerceValue(*mf, *mv, *ds.fields_.fields_[static_cast<size_t>(key_fields[i])]);
    if (!v) return;  // a master value the detail field cannot hold matches no row
    key.push_back(std::move(*v));
  }
  range_key = std::move(key);
  range_empty = false;
}

bool TDataSet::Impl::InRange(const Record* row) const {
  if (!ranged) return true;
  if (range_empty) return false;
  for (size_t i = 0; i < range_key.size(); ++i) {
    if (internal::CompareValues(row->values[static_cast<size_t>(key_fields[i])], range_key[i]) != 0) return false;
  }
  return true;
}

bool TDataSet::Impl::Visible(const Record* row) const {
  return InRange(row) && (filter == nullptr || filter->Matches(row->values));
}

// `keep` is only compared by address. If it is still in the view, the cursor stays on it;
// otherwise the cursor goes to the first row, or to -1 in an empty view.
void TDataSet::Impl::RebuildView(const Record* keep) {
  view.clear();
  auto add = [&](Record* r) {
    if (filter == nullptr || filter->Matches(r->values)) view.push_back(r);
  };
  if (ranged) {
    if (!range_empty && index) {
      // A master walked in key order asks for the range that follows the
      // last one: where that ended is then where this one starts, found with
      // two comparisons instead of a search of the whole index.
      const internal::KeyProbe probe{&range_key, range_key.size()};
      const internal::IndexLess& less = index->key_comp();
      auto it = index->end();
      bool found = false;
      // The version has to match before the hint is touched: whatever may invalidate that iterator
      // must also change index_version.
      if (range_hint_version == index_version) {
        it = range_hint;
        // True when the hint is the lower bound of the probe. With keys 1, 1, 2, 3 the range for 1
        // ends at the 2; a probe for 2 finds that 2 not below it and the 1 before it below, so it
        // starts there. A probe for 3 fails the first test.
        found = (it == index->end() || !less(*it, probe)) && (it == index->begin() || less(*std::prev(it), probe));
      }
      if (!found) it = index->lower_bound(probe);
      for (; it != index->end() && !less(probe, *it); ++it) add(*it);
      range_hint = it;
      range_hint_version = index_version;
    }
  } else if (index) {
    for (Record* r : *index) add(r);
  } else {
    for (Record* r = table.head(); r != nullptr; r = r->next) add(r);
  }
  auto it = keep != nullptr ? std::find(view.begin(), view.end(), keep) : view.end();
  if (it != view.end()) {
    cursor = static_cast<int>(it - view.begin());
    ds.bof_ = ds.eof_ = false;
  } else {
    cursor = view.empty() ? -1 : 0;
    ds.bof_ = true;
    ds.eof_ = view.empty();
  }
}

// The view must be in index order. `row` need not be in it: the result is the position where
// inserting it keeps that order.
size_t TDataSet::Impl::ViewPositionByKey(const Record* row) const {
  internal::IndexLess less{&key_fields};
  auto it =
      std::upper_bound(view.begin(), view.end(), row, [&](const Record* a, const Record* b) { return less(a, b); });
  return static_cast<size_t>(it - view.begin());
}

// --- Notifications --------------------------------------------------------------

void TDataSet::Impl::NotifyDetails(bool mayThrow) {
  if (std::all_of(sources.begin(), sources.end(), [](const TDataSource* s) { return s->details_.empty(); })) return;
  std::exception_ptr first;
  // Copies are walked, here and for the details, so that a change to the lists during the calls
  // does not upset the loops.
  std::vector<TDataSource*> list = sources;
  for (TDataSource* s : list) {
    std::vector<TDataSet*> details = s->details_;
    for (TDataSet* d : details) {
      try {
        ImplAccess::Of(*d).MasterChanged(mayThrow);
      } catch (...) {
        // The remaining details are still notified after a failure. The first exception is thrown
        // at the end, and later ones are dropped.
        if (!first) first = std::current_exception();
      }
    }
  }
  if (first) std::rethrow_exception(first);
}

// `reranging` stops a call that comes back to this dataset while it is still at work, such as one
// through datasets linked in a circle. The guard clears it on every exit, also on a throw.
void TDataSet::Impl::MasterChanged(bool mayThrow) {
  if (!ds.Active() || reranging) return;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  };
  reranging = true;
  Guard guard{reranging};
  // A pending edit is settled while the old range still stands. With mayThrow, an exception from
  // CheckBrowseMode leaves before the range is recomputed; without it, the edit is cancelled so
  // that the master's move can go on.
  if (ds.state_ == dsEdit || ds.state_ == dsInsert) {
    if (mayThrow) {
      CheckBrowseMode();
    } else {
      CancelEdit();
    }
  }
  try {
    ComputeRange();
  } catch (...) {
    // A failed link has left range_empty set, so this empties the view, and the details below
    // follow before the exception goes on.
    RebuildView(nullptr);
    NotifyDetails(false);
    if (mayThrow) throw;
    return;
  }
  RebuildView(nullptr);
  NotifyDetails(mayThrow);
}

// Puts the master's values into the edit buffer, pairing names with key_fields by position as
// ComputeRange does, so that the row falls into the current range. A master field that is missing,
// has no value at hand or cannot be converted is skipped without an error.
void TDataSet::Impl::FillLinkFields() {
  if (master_source == nullptr || master_source->dataset_ == nullptr || !master_source->dataset_->Active()) return;
  TDataSet* master = master_source->dataset_;
  const std::vector<std::u16string>& names = master_field_list;
  for (size_t i = 0; i < names.size() && i < key_fields.size(); ++i) {
    TField* mf = master->FindField(names[i]);
    if (mf == nullptr) continue;
    const Value* mv = MasterValue(*master, master->fields_.IndexOf(mf));
    if (mv == nullptr) continue;
    size_t target = static_cast<size_t>(key_fields[i]);
    std::optional<Value> v = internal::CoerceValue(*mf, *mv, *ds.fields_.fields_[target]);
    if (v) buffer[target] = std::move(*v);
  }
}

void TDataSet::Impl::SetMasterFieldsText(const std::u16string& names) {
  master_field_list = internal::SplitFieldNames(names);
  master_fields = names;
}

void TDataSet::Impl::Relink() {
  // Resolving throws on an unknown name, so it comes before anything is changed.
  std::vector<int> keys = ResolveKeyFields();
  const Record* keep = CurrentRecord();
  // The old index must go before key_fields changes, since its comparer points at that vector and
  // would order by the new fields.
  index.reset();
  ++index_version;
  key_fields = std::move(keys);
  BuildIndex();
  try {
    ComputeRange();
  } catch (...) {
    RebuildView(nullptr);
    NotifyDetails(false);
    throw;
  }
  RebuildView(keep);
  NotifyDetails();
}

}  // namespace platform
