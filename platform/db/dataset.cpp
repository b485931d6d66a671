// TDataSet: opening and closing, the cursor, editing and locating.
#include "platform/db/dataset.h"

#include <algorithm>
#include <exception>

#include "platform/db/internal/engine.h"
#include "platform/exceptions.h"
#include "platform/strings.h"

namespace platform {

using internal::Record;
using internal::Value;

// --- Impl basics ----------------------------------------------------------------

TDataSet::Impl::Impl(TDataSet& owner) : ds(owner) {}

// Builds the prefix for error texts: nothing for an unnamed dataset, otherwise the name, a colon
// and a space, so a dataset named Orders gives "Orders: ".
std::string TDataSet::Impl::DataSetLabel() const { return ds.Name().empty() ? std::string() : ds.Name() + ": "; }

// Does not return. Callers rely on that: Delete, for instance, uses its record pointer right after
// a null test that ends here.
void TDataSet::Impl::Fail(const std::string& message) const { throw EDatabaseError(DataSetLabel() + message); }

void TDataSet::Impl::CheckActive() const {
  if (!ds.Active()) Fail("Cannot perform this operation on a closed dataset");
}

void TDataSet::Impl::CheckInactive(const char* operation) const {
  if (ds.Active()) Fail(std::string(operation) + ": cannot perform this operation on an open dataset");
}

// Tests for an open dataset first, so that a closed one is reported as closed rather than as not
// being edited.
void TDataSet::Impl::CheckEditing() const {
  CheckActive();
  if (ds.state_ != dsEdit && ds.state_ != dsInsert) Fail("Dataset not in edit or insert mode");
}

// Null when the cursor is -1 or lies outside the view. Edit takes that as "no row here" and turns
// into Insert, and Insert takes it as "place the row at the end".
Record* TDataSet::Impl::CurrentRecord() const {
  return cursor >= 0 && cursor < static_cast<int>(view.size()) ? view[static_cast<size_t>(cursor)] : nullptr;
}

// Reads the edit buffer while a row is being edited or inserted, so callers see unposted values,
// and the stored row otherwise. With no current row, or a field index out of range such as -1, the
// result is the shared null, which is static so that the returned reference stays valid.
const Value& TDataSet::Impl::CurrentValue(int field) const {
  static const Value kNull;
  CheckActive();
  const std::vector<Value>* values = nullptr;
  if (ds.state_ == dsEdit || ds.state_ == dsInsert) {
    values = &buffer;
  } else if (Record* r = CurrentRecord()) {
    values = &r->values;
  }
  if (values == nullptr || field < 0 || static_cast<size_t>(field) >= values->size()) return kNull;
  return (*values)[static_cast<size_t>(field)];
}

// Writes to the buffer only; the stored row keeps its old values until Post. Details are notified
// on each change, not just when the row is posted.
void TDataSet::Impl::SetCurrentValue(int field, Value value) {
  CheckEditing();
  buffer[static_cast<size_t>(field)] = std::move(value);
  ds.modified_ = true;
  NotifyDetails();
}

// Settles a pending edit before the cursor or the view changes: a modified buffer is posted, an
// untouched one dropped. Post can throw, for example on an empty required field, and the caller's
// own step then does not happen.
void TDataSet::Impl::CheckBrowseMode() {
  if (ds.state_ != dsEdit && ds.state_ != dsInsert) return;
  if (ds.modified_) {
    ds.Post();
  } else {
    ds.Cancel();
  }
}

// Resets the edit state without notifying anyone. The state changes only from edit or insert, so
// Close and the destructor can call it in any state, and Post uses it to finish once the row is
// stored.
void TDataSet::Impl::CancelEdit() {
  if (ds.state_ == dsEdit || ds.state_ == dsInsert) ds.state_ = dsBrowse;
  editing = nullptr;
  insert_before = nullptr;
  insert_view_pos = -1;
  buffer.clear();
  ds.modified_ = false;
}

void TDataSet::Impl::NewRecordBuffer() {
  buffer.assign(static_cast<size_t>(ds.FieldCount()), Value());
  ds.modified_ = false;
}

// --- TDataSet -------------------------------------------------------------------

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>(*this)) {}

// Cuts the links in both directions, to the sources over this dataset and to its own master
// source, so that no other object keeps a pointer to it. The fields go last.
TDataSet::~TDataSet() {
  Impl& m = *impl_;
  m.CancelEdit();
  state_ = dsInactive;
  m.view.clear();
  m.cursor = -1;
  // Data sources over this dataset forget it; their details lose their range.
  std::vector<TDataSource*> sources;
  // The lists are taken or copied into locals before the calls below, so the loops stay valid even
  // if a call changes the original lists.
  sources.swap(m.sources);
  for (TDataSource* s : sources) {
    s->dataset_ = nullptr;
    std::vector<TDataSet*> details = s->details_;
    for (TDataSet* d : details) internal::ImplAccess::Of(*d).MasterChanged(false);
  }
  if (m.master_source != nullptr) {
    auto& list = m.master_source->details_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m.master_source = nullptr;
  }
  m.index.reset();
  ++m.index_version;
  while (!fields_.fields_.empty()) {
    TField* f = fields_.fields_.back();
    // Each field is taken off the list and loses its dataset before it is deleted. Otherwise the
    // TField destructor would try to close this dataset and detach from it while it is being
    // destroyed.
    fields_.fields_.pop_back();
    f->dataset_ = nullptr;
    delete f;
  }
}

// Key fields are resolved and the filter compiled while the dataset is still inactive, so an error
// in either leaves it closed with its previous index and key fields. An open dataset is left as it
// is.
void TDataSet::Open() {
  if (Active()) return;
  Impl& m = *impl_;
  m.EnsureTable();
  m.RemapTable();
  std::vector<int> keys = m.ResolveKeyFields();
  std::unique_ptr<internal::FilterProgram> program;
  if (filtered_ && !filter_.empty()) program = internal::FilterProgram::Compile(filter_, fields_);
  m.index.reset();
  ++m.index_version;
  m.key_fields = keys;
  try {
    m.ComputeRange();
  } catch (...) {
    // The new key fields were already in place when the range failed, so they are taken back here.
    // The state has not changed yet and the dataset stays closed.
    m.key_fields.clear();
    m.ranged = false;
    throw;
  }
  state_ = dsBrowse;
  m.BuildIndex();
  m.filter = std::move(program);
  m.RebuildView(nullptr);
  m.NotifyDetails();
}

void TDataSet::Close() {
  if (!Active()) return;
  Impl& m = *impl_;
  // Closing drops a pending edit instead of posting it. The rows themselves stay in the table;
  // only the view, the index and the compiled filter go.
  m.CancelEdit();
  state_ = dsInactive;
  m.view.clear();
  m.cursor = -1;
  m.index.reset();
  ++m.index_version;
  m.filter.reset();
  m.ranged = false;
  bof_ = eof_ = true;
  m.NotifyDetails(false);
}

void TDataSet::First() {
  Impl& m = *impl_;
  m.CheckActive();
  // Settled before the cursor is set, because posting may add a row or move the cursor.
  m.CheckBrowseMode();
  m.cursor = m.view.empty() ? -1 : 0;
  bof_ = true;
  eof_ = m.view.empty();
  m.NotifyDetails();
}

void TDataSet::Last() {
  Impl& m = *impl_;
  m.CheckActive();
  m.CheckBrowseMode();
  // On an empty view this gives 0 - 1 = -1, which is the mark for no current row, so no special
  // case is needed.
  m.cursor = static_cast<int>(m.view.size()) - 1;
  eof_ = true;
  bof_ = m.view.empty();
  m.NotifyDetails();
}

// Reaching the last row does not set eof_; only a further call does. With three rows and the
// cursor at 1, the first call moves to 2 and clears both flags, and the second leaves the cursor
// at 2, sets eof_ and notifies no details, as the row is the same.
void TDataSet::Next() {
  Impl& m = *impl_;
  m.CheckActive();
  m.CheckBrowseMode();
  if (m.cursor + 1 >= static_cast<int>(m.view.size())) {
    eof_ = true;
    bof_ = bof_ || m.view.empty();
    return;
  }
  ++m.cursor;
  bof_ = eof_ = false;
  m.NotifyDetails();
}

void TDataSet::Prior() {
  Impl& m = *impl_;
  m.CheckActive();
  m.CheckBrowseMode();
  // Covers both the first row (0) and no row (-1): the cursor stays put and only the flags change.
  if (m.cursor <= 0) {
    bof_ = true;
    eof_ = eof_ || m.view.empty();
    return;
  }
  --m.cursor;
  bof_ = eof_ = false;
  m.NotifyDetails();
}

// Returns the signed number of rows really moved, which may fall short of the request. With five
// rows and the cursor at 3, MoveBy(3) moves to 4, then the next step leaves the cursor there and
// ends the loop, so the result is 1. From 4, MoveBy(-2) ends at 2 and returns -2.
int TDataSet::MoveBy(int distance) {
  int moved = 0;
  while (distance > 0 && !Eof()) {
    int before = impl_->cursor;
    Next();
    if (impl_->cursor == before) break;
    ++moved, --distance;
  }
  while (distance < 0 && !Bof()) {
    int before = impl_->cursor;
    Prior();
    if (impl_->cursor == before) break;
    --moved, ++distance;
  }
  return moved;
}

// Counts from 1 within the view. A closed dataset, a row still being inserted and an empty view
// all give -1.
int TDataSet::RecNo() const {
  if (!Active() || state_ == dsInsert || impl_->cursor < 0) return -1;
  return impl_->cursor + 1;
}

void TDataSet::SetRecNo(int recNo) {
  Impl& m = *impl_;
  m.CheckActive();
  m.CheckBrowseMode();
  // The range is tested after a pending edit is settled, since posting can change the number of
  // rows in the view.
  if (recNo < 1 || recNo > static_cast<int>(m.view.size())) {
    m.Fail("Record number " + IntToStr(recNo) + " out of range 1 to " + IntToStr(static_cast<int64_t>(m.view.size())));
  }
  m.cursor = recNo - 1;
  bof_ = eof_ = false;
  m.NotifyDetails();
}

// Counts the view and not the table, so rows that are not visible, such as filtered ones, are left
// out.
int TDataSet::RecordCount() const { return Active() ? static_cast<int>(impl_->view.size()) : 0; }

void TDataSet::Append() {
  Impl& m = *impl_;
  m.CheckActive();
  m.CheckBrowseMode();
  m.NewRecordBuffer();
  // A null record and position -1 together mean "at the end" when Post places the row. The cursor
  // is not moved, so Cancel goes back to the row that was current before.
  m.insert_before = nullptr;
  m.insert_view_pos = -1;
  state_ = dsInsert;
  m.FillLinkFields();
  bof_ = false;
  eof_ = true;
  m.NotifyDetails();
}

void TDataSet::Insert() {
  Impl& m = *impl_;
  m.CheckActive();
  m.CheckBrowseMode();
  m.NewRecordBuffer();
  // Read only after CheckBrowseMode, because posting the previous edit can change which row is
  // current. On an empty view both marks come out as in Append.
  m.insert_before = m.CurrentRecord();
  m.insert_view_pos = m.insert_before != nullptr ? m.cursor : -1;
  state_ = dsInsert;
  m.FillLinkFields();
  m.NotifyDetails();
}

// Works on a copy of the row's values, so cancelling only has to drop the copy. A call during an
// edit or insert changes nothing and keeps the buffer; with no current row it starts an insert.
void TDataSet::Edit() {
  Impl& m = *impl_;
  m.CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  Record* r = m.CurrentRecord();
  if (r == nullptr) {
    Insert();
    return;
  }
  m.editing = r;
  m.buffer = r->values;
  modified_ = false;
  state_ = dsEdit;
}

void TDataSet::Post() {
  Impl& m = *impl_;
  m.CheckEditing();
  // Required fields are checked before anything is moved or linked, so after a failure the buffer
  // and the edit state are intact and the user can fill in the value and post again.
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = fields_.fields_[static_cast<size_t>(i)];
    if (f->Required() && internal::IsNull(m.buffer[static_cast<size_t>(i)])) {
      m.Fail("Field '" + internal::NameForMessage(f->FieldName()) + "' must have a value");
    }
  }
  Record* r;
  if (state_ == dsInsert) {
    auto row = std::make_unique<Record>();
    row->values = std::move(m.buffer);
    row->serial = m.next_serial++;
    // The table's links now hold the row as a raw pointer; Delete is where it is unlinked and
    // freed.
    r = row.release();
    m.table.LinkBefore(m.insert_before, r);
    if (m.index) m.index->insert(r);
    // A row that is not visible is stored in the table and the index but gets no place in the
    // view, and the cursor then stays where it was.
    if (m.Visible(r)) {
      // With an index the key decides the position, whatever Insert remembered. Without one the
      // row goes to the remembered position, or to the end for -1.
      size_t pos = m.index ? m.ViewPositionByKey(r)
                           : (m.insert_view_pos < 0 ? m.view.size() : static_cast<size_t>(m.insert_view_pos));
      m.view.insert(m.view.begin() + static_cast<std::ptrdiff_t>(pos), r);
      m.cursor = static_cast<int>(pos);
    }
  } else {
    r = m.editing;
    // The row leaves the index while it still holds its old values and returns with the new ones.
    // Changing the values first would leave it filed under a key it no longer has.
    if (m.index) m.index->erase(r);
    ++m.index_version;
    r->values = std::move(m.buffer);
    if (m.index) m.index->insert(r);
    auto at = std::find(m.view.begin(), m.view.end(), r);
    // Without an index the row returns to its old place: row 3 of a four-row view is erased,
    // leaving three, and goes back in at position 3, the end.
    size_t pos = static_cast<size_t>(at - m.view.begin());
    if (at != m.view.end()) m.view.erase(at);
    if (m.Visible(r)) {
      if (m.index) pos = m.ViewPositionByKey(r);
      pos = std::min(pos, m.view.size());
      m.view.insert(m.view.begin() + static_cast<std::ptrdiff_t>(pos), r);
      m.cursor = static_cast<int>(pos);
    }
  }
  m.CancelEdit();
  // The edited row may have dropped out of the view. If it was the last of four, the cursor is 3
  // with three rows left and moves to 2; a cursor of -1 moves to the first row if there is one.
  if (m.cursor >= static_cast<int>(m.view.size())) m.cursor = static_cast<int>(m.view.size()) - 1;
  if (m.cursor < 0 && !m.view.empty()) m.cursor = 0;
  bof_ = eof_ = m.view.empty();
  m.NotifyDetails();
}

void TDataSet::Cancel() {
  Impl& m = *impl_;
  if (state_ != dsEdit && state_ != dsInsert) return;
  // Must be read before CancelEdit, which sets the state back to browse.
  bool inserting = state_ == dsInsert;
  m.CancelEdit();
  if (inserting) {
    // Append changes the flags but not the cursor, so they are worked out again from the cursor
    // here. Cancelling an edit leaves them alone.
    bof_ = m.cursor <= 0;
    eof_ = m.view.empty();
  }
  m.NotifyDetails();
}

// During an insert this only cancels the new row, and no stored row is removed. During an edit the
// changes are dropped and the row itself is deleted.
void TDataSet::Delete() {
  Impl& m = *impl_;
  m.CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  Record* r = m.CurrentRecord();
  if (r == nullptr) m.Fail("Cannot perform this operation on an empty dataset");
  m.CancelEdit();
  // The index, the view and the table all hold the same raw pointer, so the row is taken out of
  // all three before it is freed.
  if (m.index) m.index->erase(r);
  ++m.index_version;
  m.view.erase(m.view.begin() + m.cursor);
  m.table.Unlink(r);
  delete r;
  // The cursor now stands on the row that followed the deleted one. Only after deleting the last
  // row does it step back: of three rows at cursor 2, two remain and it becomes 1; a lone row
  // leaves -1.
  if (m.cursor >= static_cast<int>(m.view.size())) m.cursor = static_cast<int>(m.view.size()) - 1;
  bof_ = eof_ = m.view.empty();
  m.NotifyDetails();
}

namespace {

// The value a tagged argument carries, as a variant.
Variant VarRecToVariant(const TVarRec& v, size_t position) {
  // Null pointers become a null variant. Pointers, objects, classes and interfaces are accepted
  // only when null; otherwise, like unknown tags, they reach the error below.
  switch (v.Tag()) {
    case vtInteger: return Variant(v.Integer());
    case vtBoolean: return Variant(v.Boolean());
    case vtChar: return Variant(std::string(1, v.Char()));
    case vtExtended: return Variant(static_cast<double>(v.Extended()));
    case vtString: return Variant(std::string(v.ShortText()));
    case vtPChar: return v.PChar() != nullptr ? Variant(std::string(v.PChar())) : Variant::Null();
    case vtWideChar: return Variant(std::u16string(1, v.WideChar()));
    case vtPWideChar: return v.PWideChar() != nullptr ? Variant(std::u16string(v.PWideChar())) : Variant::Null();
    case vtAnsiString: return v.AnsiString() != nullptr ? Variant(*v.AnsiString()) : Variant::Null();
    case vtUnicodeString: return v.UnicodeString() != nullptr ? Variant(*v.UnicodeString()) : Variant::Null();
    case vtCurrency: return Variant(v.CurrencyValue());
    case vtVariant: return v.VariantPtr() != nullptr ? *v.VariantPtr() : Variant::Null();
    case vtInt64: return Variant(v.Int64());
    case vtPointer:
    case vtObject:
    case vtClass:
      if (v.Pointer() == nullptr) return Variant::Null();
      break;
    case vtInterface:
      if (v.InterfaceValue().object == nullptr) return Variant::Null();
      break;
    default: break;
  }
  throw EConvertError("AppendRecord: value " + IntToStr(static_cast<int64_t>(position + 1)) + " (tag " +
                      IntToStr(v.Tag()) + ") cannot be stored in a field");
}

}  // namespace

void TDataSet::AppendRecord(std::initializer_list<TVarRec> values) {
  std::vector<Variant> converted;
  converted.reserve(values.size());
  // The size before each push is the zero-based index of the value, so a bad third argument
  // arrives as 2 and is reported as value 3. All arguments are converted before a row is begun.
  for (const TVarRec& v : values) converted.push_back(VarRecToVariant(v, converted.size()));
  AppendRecord(converted);
}

void TDataSet::AppendRecord(const std::vector<Variant>& values) {
  Impl& m = *impl_;
  m.CheckActive();
  // Fewer values than fields are accepted; the fields left over are not assigned here. More are
  // refused before any pending edit is settled.
  if (values.size() > static_cast<size_t>(FieldCount())) {
    m.Fail("AppendRecord: " + IntToStr(static_cast<int64_t>(values.size())) + " values for " + IntToStr(FieldCount()) +
           " fields");
  }
  Append();
  try {
    for (size_t i = 0; i < values.size(); ++i) fields_.fields_[i]->SetAsVariant(values[i]);
    Post();
  } catch (...) {
    // Drops the half-filled row if a value or Post fails. The state is tested because Post can
    // also throw while notifying details, when the row is already stored and there is nothing to
    // cancel.
    if (state_ == dsInsert) Cancel();
    throw;
  }
}

// --- Locate ---------------------------------------------------------------------

namespace {

// One key of a Locate call, converted once and then compared with every row scanned. Text keys
// carry both text forms, and the options decide which is used.
struct LocateKey {
  int field;
  bool null = false;
  bool text = false;
  std::u16string folded;  // text keys under loCaseInsensitive
  std::string bytes;      // text keys otherwise
  Value value;            // other kinds
};

// A null key matches only null values, and a null value matches no other key. Partial matching
// applies to text alone: the key "Smi" accepts "Smith" but not "Sm".
bool MatchesKey(const LocateKey& k, const Value& v, TLocateOptions options) {
  if (k.null) return internal::IsNull(v);
  if (internal::IsNull(v)) return false;
  if (!k.text) return internal::CompareValues(v, k.value) == 0;
  const std::string* s = std::get_if<std::string>(&v);
  if (s == nullptr) return false;
  bool partial = options.Contains(loPartialKey);
  if (options.Contains(loCaseInsensitive)) {
    std::u16string folded = internal::FoldCase(FromAnsi(*s));
    return partial ? folded.compare(0, k.folded.size(), k.folded) == 0 && folded.size() >= k.folded.size()
                   : folded == k.folded;
  }
  return partial ? s->compare(0, k.bytes.size(), k.bytes) == 0 && s->size() >= k.bytes.size() : *s == k.bytes;
}

}  // namespace

// Scans the view from its first row and stops at the first match, so rows outside the view are not
// found. When nothing matches, the cursor and flags are not moved by the search.
bool TDataSet::Locate(std::u16string_view keyFields, const Variant& keyValues, TLocateOptions options) {
  Impl& m = *impl_;
  m.CheckActive();
  std::vector<std::u16string> names = internal::SplitFieldNames(keyFields);
  if (names.empty()) m.Fail("Locate: no key fields given");
  std::vector<Variant> values;
  // A single value is treated as a list of one, so one key field needs no array.
  if (keyValues.IsArray()) {
    values = keyValues.Items();
  } else {
    values.push_back(keyValues);
  }
  if (values.size() != names.size()) {
    m.Fail("Locate: " + IntToStr(static_cast<int64_t>(names.size())) + " key fields but " +
           IntToStr(static_cast<int64_t>(values.size())) + " key values");
  }
  std::vector<LocateKey> keys;
  for (size_t i = 0; i < names.size(); ++i) {
    TField* f = FieldByName(names[i]);
    LocateKey k;
    k.field = fields_.IndexOf(f);
    const Variant& v = values[i];
    if (v.IsEmpty() || v.IsNull()) {
      k.null = true;
    } else if (internal::KindOf(f->DataType()) == internal::ValueKind::kText) {
      k.text = true;
      try {
        k.bytes = v.ToAnsiString();
      } catch (const EConvertError&) {
        // A key with no ANSI form counts as not found instead of an error. This returns before a
        // pending edit is settled, so the edit goes on.
        return false;
      }
      k.folded = internal::FoldCase(FromAnsi(k.bytes));
    } else {
      try {
        k.value = internal::VariantToValue(*f, v);
      } catch (const Exception&) {
        return false;  // a key its field cannot hold matches no row
      }
      if (internal::IsNull(k.value)) k.null = true;
    }
    keys.push_back(std::move(k));
  }
  // Must come before the scan, since posting can add, move or remove rows in the view.
  m.CheckBrowseMode();
  for (size_t row = 0; row < m.view.size(); ++row) {
    const std::vector<Value>& rv = m.view[row]->values;
    bool all = std::all_of(keys.begin(), keys.end(), [&](const LocateKey& k) {
      return MatchesKey(k, rv[static_cast<size_t>(k.field)], options);
    });
    if (all) {
      m.cursor = static_cast<int>(row);
      bof_ = eof_ = false;
      m.NotifyDetails();
      return true;
    }
  }
  return false;
}

// --- Filter ---------------------------------------------------------------------

void TDataSet::SetFilter(const std::u16string& filter) {
  if (filter == filter_) return;
  Impl& m = *impl_;
  // The new text is compiled before it replaces the old, so a syntax error leaves the previous
  // filter in force. A pending edit has been settled by then.
  if (Active() && filtered_) {
    m.CheckBrowseMode();
    std::unique_ptr<internal::FilterProgram> program;
    if (!filter.empty()) program = internal::FilterProgram::Compile(filter, fields_);
    filter_ = filter;
    m.filter = std::move(program);
    m.RebuildView(m.CurrentRecord());
    m.NotifyDetails();
  } else {
    // The text is only stored here. A mistake in it shows up when Open or SetFiltered compiles it.
    filter_ = filter;
  }
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  Impl& m = *impl_;
  if (Active()) {
    m.CheckBrowseMode();
    std::unique_ptr<internal::FilterProgram> program;
    // Compiled before filtered_ changes, so a bad expression leaves filtering off. Switching off
    // installs no program at all.
    if (filtered && !filter_.empty()) program = internal::FilterProgram::Compile(filter_, fields_);
    filtered_ = filtered;
    m.filter = std::move(program);
    m.RebuildView(m.CurrentRecord());
    m.NotifyDetails();
  } else {
    filtered_ = filtered;
  }
}

// --- Details --------------------------------------------------------------------

void TDataSet::GetDetailDataSets(TList& list) const {
  // Adds to the list without clearing it. Within each source the details come out in the reverse
  // of their stored order.
  for (const TDataSource* s : impl_->sources) {
    for (auto it = s->details_.rbegin(); it != s->details_.rend(); ++it) list.Add(*it);
  }
}

}  // namespace platform
