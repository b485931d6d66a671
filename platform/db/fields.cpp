// Fields, the field collection and field definitions.
#include "platform/db/fields.h"

#include <algorithm>

#include "platform/db/internal/engine.h"
#include "platform/exceptions.h"
#include "platform/strings.h"

namespace platform {

using internal::Value;

// Types without a case of their own give "Unknown" instead of an error.
std::string FieldTypeName(TFieldType type) {
  switch (type) {
    case ftString: return "String";
    case ftSmallint: return "Smallint";
    case ftInteger: return "Integer";
    case ftWord: return "Word";
    case ftBoolean: return "Boolean";
    case ftFloat: return "Float";
    case ftCurrency: return "Currency";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftAutoInc: return "AutoInc";
    case ftLargeint: return "Largeint";
    case ftMemo: return "Memo";
    case ftBlob: return "Blob";
    default: return "Unknown";
  }
}

// --- TField -------------------------------------------------------------------

TField::TField(TComponent* owner, TFieldType type, int size) : TComponent(owner), data_type_(type), size_(size) {}

// SetDataSet throws while the dataset is open, and an exception leaving a destructor would end the
// program, so the dataset is closed first.
TField::~TField() {
  if (dataset_ != nullptr) {
    // A field cannot leave an open dataset; closing keeps the rows.
    if (dataset_->Active()) dataset_->Close();
    SetDataSet(nullptr);
  }
}

// Falls back to the field name while no label is set, so a renamed field then shows its new name.
const std::u16string& TField::DisplayLabel() const { return display_label_.empty() ? field_name_ : display_label_; }

void TField::SetFieldName(const std::u16string& name) {
  if (dataset_ != nullptr) {
    // The dataset is known to be open here, so this call throws; names are fixed while a dataset
    // is open.
    if (dataset_->Active()) dataset_->impl().CheckInactive("SetFieldName");
    TField* other = dataset_->FindField(name);
    // Finding the field itself is fine, which lets it be set again to a name that still matches
    // its own. A field without a dataset is not checked until it joins one.
    if (other != nullptr && other != this) {
      throw EDatabaseError("Duplicate field name '" + internal::NameForMessage(name) + "'");
    }
  }
  field_name_ = name;
}

// A negative size is refused even without a dataset. With one, the size can change only while it
// is closed.
void TField::SetSize(int size) {
  if (size < 0)
    throw EDatabaseError("Invalid size " + IntToStr(size) + " for field '" + internal::NameForMessage(field_name_) +
                         "'");
  if (dataset_ != nullptr) dataset_->impl().CheckInactive("SetSize");
  size_ = size;
}

// Both the old and the new dataset must be closed. All checks run before the first change, so a
// refused move leaves the field where it was.
void TField::SetDataSet(TDataSet* dataset) {
  if (dataset == dataset_) return;
  if (dataset_ != nullptr) dataset_->impl().CheckInactive("SetDataSet");
  if (dataset != nullptr) {
    dataset->impl().CheckInactive("SetDataSet");
    if (dataset->FindField(field_name_) != nullptr) {
      throw EDatabaseError("Duplicate field name '" + internal::NameForMessage(field_name_) + "'");
    }
  }
  if (dataset_ != nullptr) {
    auto& list = dataset_->fields_.fields_;
    list.erase(std::find(list.begin(), list.end(), this));
    // The column stays in the table but no longer belongs to a field.
    for (const TField*& slot : dataset_->impl().layout) {
      // Clearing the slot instead of erasing it keeps the other columns at their positions.
      if (slot == this) slot = nullptr;
    }
  }
  dataset_ = dataset;
  // A field joins at the end, so its index is the highest; fields behind one that leaves move down
  // by one.
  if (dataset_ != nullptr) dataset_->fields_.fields_.push_back(this);
}

// Searched on each call and not stored, so it stays right when fields join or leave. Without a
// dataset it is -1.
int TField::Index() const { return dataset_ == nullptr ? -1 : dataset_->fields_.IndexOf(this); }

namespace {

// Shared by all the reading methods. It throws without a dataset or on a closed one; an open
// dataset with no current row gives null. During an edit the value comes from the buffer.
const Value& ValueOf(const TField& f) {
  if (f.DataSet() == nullptr) {
    throw EDatabaseError("Field '" + internal::NameForMessage(f.FieldName()) + "' has no dataset");
  }
  return internal::ImplAccess::Of(*f.DataSet()).CurrentValue(f.Index());
}

}  // namespace

bool TField::IsNull() const { return internal::IsNull(ValueOf(*this)); }
std::string TField::AsString() const { return internal::ValueToText(*this, ValueOf(*this)); }
int32_t TField::AsInteger() const {
  int64_t v = internal::ValueToInt64(*this, ValueOf(*this));
  // A value outside 32 bits is an error and is not cut down: 3000000000 exceeds 2147483647 and
  // throws, while AsLargeInt can return it.
  if (v < INT32_MIN || v > INT32_MAX) {
    throw EConvertError("'" + IntToStr(v) + "' is not a valid integer value for field '" +
                        internal::NameForMessage(field_name_) + "'");
  }
  return static_cast<int32_t>(v);
}
int64_t TField::AsLargeInt() const { return internal::ValueToInt64(*this, ValueOf(*this)); }
double TField::AsFloat() const { return internal::ValueToDouble(*this, ValueOf(*this)); }
bool TField::AsBoolean() const { return internal::ValueToBool(*this, ValueOf(*this)); }
TDateTime TField::AsDateTime() const { return internal::ValueToDateTime(*this, ValueOf(*this)); }
Variant TField::AsVariant() const { return internal::ValueToVariant(*this, ValueOf(*this)); }

namespace {

// The value goes into the dataset's edit buffer, not into the stored row, and marks the buffer as
// modified.
void Store(TField& f, Value v) {
  if (f.DataSet() == nullptr) {
    throw EDatabaseError("Field '" + internal::NameForMessage(f.FieldName()) + "' has no dataset");
  }
  internal::ImplAccess::Of(*f.DataSet()).SetCurrentValue(f.Index(), std::move(v));
}

// Checks the dataset's state before converting, so that a closed dataset
// reports that rather than a conversion problem.
void CheckWritable(const TField& f) {
  if (f.DataSet() == nullptr) {
    throw EDatabaseError("Field '" + internal::NameForMessage(f.FieldName()) + "' has no dataset");
  }
  internal::ImplAccess::Of(*f.DataSet()).CheckEditing();
}

}  // namespace

void TField::SetAsString(std::string_view text) {
  CheckWritable(*this);
  // The conversion runs before Store is entered, so text the field cannot take throws and leaves
  // the old value in the buffer. The other setters follow the same three steps: check the state,
  // convert, store.
  Store(*this, internal::TextToValue(*this, text));
}
void TField::SetAsLargeInt(int64_t value) {
  CheckWritable(*this);
  Store(*this, internal::Int64ToValue(*this, value));
}
void TField::SetAsFloat(double value) {
  CheckWritable(*this);
  Store(*this, internal::DoubleToValue(*this, value));
}
void TField::SetAsBoolean(bool value) {
  CheckWritable(*this);
  Store(*this, internal::BoolToValue(*this, value));
}
void TField::SetAsDateTime(TDateTime value) {
  CheckWritable(*this);
  Store(*this, internal::DateTimeToValue(*this, value));
}
void TField::SetAsVariant(const Variant& value) {
  CheckWritable(*this);
  Store(*this, internal::VariantToValue(*this, value));
}
// A default Value is null. Required fields can be cleared too; it is Post that refuses to store
// them empty.
void TField::Clear() {
  CheckWritable(*this);
  Store(*this, Value());
}

// --- Field kinds --------------------------------------------------------------

TStringField::TStringField(TComponent* owner) : TField(owner, ftString, kDefaultSize) {}

namespace {

// Keeps the type if it is in the list and otherwise quietly uses the fallback, so a field class
// cannot be built with a type of another kind.
TFieldType Pick(TFieldType type, std::initializer_list<TFieldType> allowed, TFieldType fallback) {
  return std::find(allowed.begin(), allowed.end(), type) != allowed.end() ? type : fallback;
}

}  // namespace

// With ftWord the field keeps ftWord; with ftFloat, which is not in the list, it becomes
// ftInteger.
TIntegerField::TIntegerField(TComponent* owner, TFieldType type)
    : TField(owner, Pick(type, {ftInteger, ftSmallint, ftWord, ftAutoInc}, ftInteger), 0) {}
TLargeintField::TLargeintField(TComponent* owner) : TField(owner, ftLargeint, 0) {}
TFloatField::TFloatField(TComponent* owner, TFieldType type)
    : TField(owner, Pick(type, {ftFloat, ftCurrency}, ftFloat), 0) {}
TDateTimeField::TDateTimeField(TComponent* owner, TFieldType type)
    : TField(owner, Pick(type, {ftDateTime, ftDate, ftTime}, ftDateTime), 0) {}
TBooleanField::TBooleanField(TComponent* owner) : TField(owner, ftBoolean, 0) {}
TMemoField::TMemoField(TComponent* owner) : TField(owner, ftMemo, 0) {}
TBlobField::TBlobField(TComponent* owner) : TField(owner, ftBlob, 0) {}

// --- TFields ------------------------------------------------------------------

TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return fields_[static_cast<size_t>(index)];
}

// Returns null when no name matches, for callers that treat absence as normal; FieldByName throws
// instead.
TField* TFields::FindField(std::u16string_view name) const {
  for (TField* f : fields_) {
    if (internal::SameName(f->FieldName(), name)) return f;
  }
  return nullptr;
}

TField* TFields::FieldByName(std::u16string_view name) const {
  TField* f = FindField(name);
  if (f == nullptr) throw EDatabaseError("Field '" + internal::NameForMessage(name) + "' not found");
  return f;
}

// Compares pointers, not names, so a field of another dataset gives -1 even if its name is the
// same. The result is also the field's position in a row's values and in the edit buffer.
int TFields::IndexOf(const TField* field) const {
  auto it = std::find(fields_.begin(), fields_.end(), field);
  return it == fields_.end() ? -1 : static_cast<int>(it - fields_.begin());
}

// --- TFieldDefs ---------------------------------------------------------------

void TFieldDefs::Add(const std::u16string& name, TFieldType type, int size, bool required) {
  // Name and size are both checked before the definition is added, so a refused one leaves the
  // list as it was.
  if (IndexOf(name) >= 0) throw EDatabaseError("Duplicate field name '" + internal::NameForMessage(name) + "'");
  if (size < 0)
    throw EDatabaseError("Invalid size " + IntToStr(size) + " for field '" + internal::NameForMessage(name) + "'");
  defs_.push_back(TFieldDef{name, type, size, required});
}

const TFieldDef& TFieldDefs::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return defs_[static_cast<size_t>(index)];
}

// Uses the same name comparison as FindField, so definitions and fields agree on what counts as a
// duplicate. Gives -1 when nothing matches.
int TFieldDefs::IndexOf(std::u16string_view name) const {
  for (size_t i = 0; i < defs_.size(); ++i) {
    if (internal::SameName(defs_[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace platform
