// Fields of a dataset and field definitions.
//
// A TField is a component that reads and writes one column of its dataset's
// current row. Setting its DataSet appends it to that dataset's Fields after
// the fields already there; the dataset then owns it and frees it when the
// dataset is destroyed. A field freed earlier (directly or by its owner
// component) leaves its dataset's list on its own. Fields can be added to or
// taken from a dataset only while the dataset is closed (EDatabaseError).
//
// Texts: FieldName and DisplayLabel are UTF-16; AsString is 8-bit text in the
// system code page. Number text is locale-independent ('.' as separator).
// Each field kind has one text form, which it also reads:
//   string    the text itself (at most Size bytes; longer raises
//             EDatabaseError rather than losing the tail)
//   integer   decimal digits ("-42")
//   float     the general float format, 15 significant digits ("0.5",
//             "1E20"), so it reads back to 15 digits
//   date-time "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss" or "yyyy-mm-dd hh:nn:ss.zzz"
//             (the shortest of these that keeps the value to the millisecond)
//   boolean   "True" / "False"
// A null value reads as the empty text, 0, 0.0 or false; setting the empty
// text makes any field null. Text a field kind cannot read raises
// EConvertError naming the text and the field.
//
// Reading or writing a value needs an open dataset (EDatabaseError otherwise);
// writing needs the dataset in edit or insert state.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"
#include "platform/types.h"
#include "platform/variant.h"

namespace platform {

class TDataSet;

// The kind of a field's data (a subset of the platform's list).
enum TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftDate,
  ftTime,
  ftDateTime,
  ftAutoInc,
  ftLargeint,
  // Text without a size limit (a database's TEXT column), and bytes without a
  // size limit (a BLOB or bytea column). Both hold 8-bit strings; a memo's
  // text is in the system code page, a blob's bytes are kept as they are.
  ftMemo,
  ftBlob,
};

// The platform's name of a field type ("String", "Integer", ...).
ZOR_EXPORT std::string FieldTypeName(TFieldType type);

class ZOR_EXPORT TField : public TComponent {
 public:
  ~TField() override;
  std::string ClassName() const override { return "TField"; }

  TFieldType DataType() const { return data_type_; }
  const std::u16string& FieldName() const { return field_name_; }
  // REQUIRES: the dataset is closed when the field already belongs to one.
  void SetFieldName(const std::u16string& name);
  // The label; the field name while none is set.
  const std::u16string& DisplayLabel() const;
  void SetDisplayLabel(const std::u16string& label) { display_label_ = label; }
  int DisplayWidth() const { return display_width_; }
  void SetDisplayWidth(int width) { display_width_ = width; }
  // The size: the byte capacity of a string field, 0 for the other kinds
  // (memo and blob fields have no limit).
  int Size() const { return size_; }
  // REQUIRES: the dataset is closed; a negative size raises EDatabaseError.
  void SetSize(int size);
  bool Required() const { return required_; }
  void SetRequired(bool required) { required_ = required; }

  TDataSet* DataSet() const { return dataset_; }
  // Moves the field to the end of `dataset`'s fields (null detaches it).
  // REQUIRES: the old and new datasets are closed (EDatabaseError).
  void SetDataSet(TDataSet* dataset);
  // 0-based position in the dataset's fields, -1 without a dataset.
  int Index() const;

  // The value of the current row (or of the edit buffer in edit/insert).
  bool IsNull() const;
  std::string AsString() const;
  int32_t AsInteger() const;  // raises EConvertError out of 32-bit range
  int64_t AsLargeInt() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  Variant AsVariant() const;  // Null for a null value

  void SetAsString(std::string_view text);
  void SetAsInteger(int32_t value) { SetAsLargeInt(value); }
  void SetAsLargeInt(int64_t value);
  void SetAsFloat(double value);
  void SetAsBoolean(bool value);
  void SetAsDateTime(TDateTime value);
  // Empty and Null variants make the field null; others convert to the kind.
  void SetAsVariant(const Variant& value);
  void Clear();  // makes the value null

 protected:
  TField(TComponent* owner, TFieldType type, int size);

 private:
  friend class TDataSet;
  TDataSet* dataset_ = nullptr;
  TFieldType data_type_;
  std::u16string field_name_;
  std::u16string display_label_;
  int display_width_ = 10;
  int size_;
  bool required_ = false;
};

// Text up to Size bytes (default size 20).
class ZOR_EXPORT TStringField : public TField {
 public:
  static constexpr int kDefaultSize = 20;
  explicit TStringField(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TStringField"; }
};

// A 32-bit integer (ftInteger; also ftSmallint, ftWord and ftAutoInc).
class ZOR_EXPORT TIntegerField : public TField {
 public:
  explicit TIntegerField(TComponent* owner = nullptr, TFieldType type = ftInteger);
  std::string ClassName() const override { return "TIntegerField"; }
};

// A 64-bit integer (ftLargeint).
class ZOR_EXPORT TLargeintField : public TField {
 public:
  explicit TLargeintField(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TLargeintField"; }
};

// A double (ftFloat; also ftCurrency, held as a double).
class ZOR_EXPORT TFloatField : public TField {
 public:
  explicit TFloatField(TComponent* owner = nullptr, TFieldType type = ftFloat);
  std::string ClassName() const override { return "TFloatField"; }
};

// A date-time (ftDateTime; also ftDate and ftTime, same storage and text).
class ZOR_EXPORT TDateTimeField : public TField {
 public:
  explicit TDateTimeField(TComponent* owner = nullptr, TFieldType type = ftDateTime);
  std::string ClassName() const override { return "TDateTimeField"; }
};

class ZOR_EXPORT TBooleanField : public TField {
 public:
  explicit TBooleanField(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TBooleanField"; }
};

// Text of any length (ftMemo); Size is 0 and sets no limit.
class ZOR_EXPORT TMemoField : public TField {
 public:
  explicit TMemoField(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TMemoField"; }
};

// Bytes of any length (ftBlob); AsString gives the bytes unchanged.
class ZOR_EXPORT TBlobField : public TField {
 public:
  explicit TBlobField(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TBlobField"; }
};

// The fields of a dataset, in order. The dataset owns the collection and the
// fields in it. Name lookups are case-insensitive (ASCII and Latin-1 letters).
class ZOR_EXPORT TFields {
 public:
  int Count() const { return static_cast<int>(fields_.size()); }
  // REQUIRES: 0 <= index < Count(); otherwise raises EListError.
  TField* Fields(int index) const;
  TField* operator[](int index) const { return Fields(index); }
  TField* FindField(std::u16string_view name) const;
  // Raises EDatabaseError "Field 'X' not found" (X converted to the system
  // code page) when no field has that name.
  TField* FieldByName(std::u16string_view name) const;
  int IndexOf(const TField* field) const;

 private:
  friend class TDataSet;
  friend class TField;
  std::vector<TField*> fields_;
};

// The definition of one column: what CreateDataSet builds a field from.
struct ZOR_EXPORT TFieldDef {
  std::u16string name;
  TFieldType dataType = ftUnknown;
  int size = 0;  // string fields: 0 means the default size
  bool required = false;
};

// An ordered, copyable collection of field definitions.
class ZOR_EXPORT TFieldDefs {
 public:
  // Adds a definition. Any name is accepted (empty included); a duplicate
  // (case-insensitive) or a negative size raises EDatabaseError.
  void Add(const std::u16string& name, TFieldType type, int size = 0, bool required = false);
  int Count() const { return static_cast<int>(defs_.size()); }
  // REQUIRES: 0 <= index < Count(); otherwise raises EListError.
  const TFieldDef& Items(int index) const;
  const TFieldDef& operator[](int index) const { return Items(index); }
  int IndexOf(std::u16string_view name) const;
  void Clear() { defs_.clear(); }

 private:
  std::vector<TFieldDef> defs_;
};

}  // namespace platform
