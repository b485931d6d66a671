// Private to the dataset layer: a dataset's rows, index, view, edit buffer,
// filter and links (TDataSet::Impl).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/internal/filter.h"
#include "platform/db/internal/values.h"

namespace platform::internal {

// One row: its values (one per field of the table's layout) and its place in
// the natural order. `serial` orders rows of equal key by posting.
struct Record {
  std::vector<Value> values;
  Record* prev = nullptr;
  Record* next = nullptr;
  uint64_t serial = 0;
};

// The rows in natural order; owns them.
class Table {
 public:
  Table() = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() { Clear(); }
  // Takes ownership of `row` and links it before `before` (null: at the end).
  void LinkBefore(Record* before, Record* row);
  // Unlinks `row` and gives ownership back to the caller.
  void Unlink(Record* row);
  void Clear();
  Record* head() const { return head_; }
  size_t size() const { return size_; }

 private:
  Record* head_ = nullptr;
  Record* tail_ = nullptr;
  size_t size_ = 0;
};

// A key probe: the first `count` index fields must equal `values`.
struct KeyProbe {
  const std::vector<Value>* values;
  size_t count;
};

// Orders rows by the index fields, then by serial (so every row has one
// place); compares a row with a probe on the probe's leading fields only.
struct IndexLess {
  using is_transparent = void;
  const std::vector<int>* fields;
  bool operator()(const Record* a, const Record* b) const;
  bool operator()(const Record* a, const KeyProbe& p) const;
  bool operator()(const KeyProbe& p, const Record* b) const;
  int CompareKeys(const Record* a, const Record* b) const;
};

using Index = std::set<Record*, IndexLess>;

}  // namespace platform::internal

namespace platform {

// Hidden: the public TDataSet exports its members, and this one is not public.
struct ZOR_NO_EXPORT TDataSet::Impl {
  explicit Impl(TDataSet& owner);

  TDataSet& ds;

  // --- Storage --------------------------------------------------------------
  bool has_table = false;
  internal::Table table;
  // The field each column of the table holds (null for a column whose field
  // left the dataset); compared with the fields on Open to remap the rows.
  std::vector<const TField*> layout;
  uint64_t next_serial = 1;

  // --- Index and master link (set through TClientDataSet) -------------------
  std::u16string index_field_names;
  std::u16string master_fields;
  std::vector<std::u16string> master_field_list;  // master_fields split, kept in step
  TDataSource* master_source = nullptr;
  std::vector<int> key_fields;             // resolved index (or link) fields, when open
  std::unique_ptr<internal::Index> index;  // present while open with key fields
  // Counts the changes that can invalidate an iterator of the index (erase,
  // clear, rebuild); the range hint is used only while it has not moved.
  uint64_t index_version = 0;
  // Where the last computed range ended in the index (the next range starts
  // there when the master moves on in key order).
  internal::Index::iterator range_hint;
  uint64_t range_hint_version = ~uint64_t{0};
  bool ranged = false;
  bool range_empty = false;
  std::vector<internal::Value> range_key;
  bool reranging = false;

  // Data sources over this dataset, in the order they were attached.
  std::vector<TDataSource*> sources;

  // --- View and cursor ------------------------------------------------------
  std::vector<internal::Record*> view;
  int cursor = -1;

  // --- Filter -----------------------------------------------------------------
  std::unique_ptr<internal::FilterProgram> filter;  // compiled while applied

  // --- Edit buffer -----------------------------------------------------------
  std::vector<internal::Value> buffer;
  internal::Record* editing = nullptr;        // the row being edited (dsEdit)
  internal::Record* insert_before = nullptr;  // Insert: the row it goes before
  int insert_view_pos = -1;                   // Insert: its place in the view; -1 appends

  // --- Operations (dataset.cpp, view.cpp) -----------------------------------
  void CheckActive() const;
  void CheckInactive(const char* operation) const;
  void CheckEditing() const;
  [[noreturn]] void Fail(const std::string& message) const;
  std::string DataSetLabel() const;

  internal::Record* CurrentRecord() const;
  const internal::Value& CurrentValue(int field) const;
  void SetCurrentValue(int field, internal::Value value);

  // Posts a pending edit that has changes, cancels one that has none.
  void CheckBrowseMode();
  void CancelEdit();
  void NewRecordBuffer();

  // Builds the table from the fields or definitions (Open without a table).
  void EnsureTable();
  void RemapTable();
  std::vector<int> ResolveKeyFields() const;
  // Builds the index over key_fields (none when key_fields is empty).
  void BuildIndex();
  // Computes the master range (may raise; leaves an empty range then).
  void ComputeRange();
  bool InRange(const internal::Record* row) const;
  bool Visible(const internal::Record* row) const;
  // Rebuilds the view; keeps `keep` current when it is visible, else First.
  void RebuildView(const internal::Record* keep);
  // Where `row` goes in a key-ordered view.
  size_t ViewPositionByKey(const internal::Record* row) const;
  // Tells every detail that this dataset changed row, values or state.
  void NotifyDetails(bool mayThrow = true);
  // Re-ranges after a change of the master (mayThrow false: cancel, never raise).
  void MasterChanged(bool mayThrow);
  void FillLinkFields();
  void SetMasterFieldsText(const std::u16string& names);
  // Re-resolves the key fields and rebuilds index, range and view after a
  // change of IndexFieldNames, MasterFields or the master source (open only).
  void Relink();
  // The current value of field `index` of `master`'s current row, or null
  // when it has none.
  static const internal::Value* MasterValue(const TDataSet& master, int index);
};

}  // namespace platform

namespace platform::internal {

// How the layer's own files reach a dataset's internals.
struct ImplAccess {
  static TDataSet::Impl& Of(const TDataSet& ds) { return *ds.impl_; }
  static TDataSetState& State(TDataSet& ds) { return ds.state_; }
};

}  // namespace platform::internal
