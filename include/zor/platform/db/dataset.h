// TDataSet: an in-memory table of rows with fields, a cursor, editing,
// filtering, locating, and the master/detail links a client dataset exposes.
//
// Storage: rows live in memory in the dataset. Close keeps them (Open shows
// them again); EmptyDataSet of a client dataset removes them. Open on a
// dataset that never had a table builds an empty one from its fields (or,
// without fields, from its field definitions).
//
// The view: the rows the cursor walks are the table's rows in natural order
// (the order of appending; Insert puts a row before the current one), or in
// the order of the client dataset's IndexFieldNames when set; restricted to
// the master's range for a linked detail, and to the rows that match Filter
// while Filtered. RecNo, RecordCount, Eof, Locate... all work on the view.
//
// Cursor rules: First sets Bof; Next past the last row sets Eof and stays on
// the last row; Prior before the first sets Bof; Last sets Eof. On an empty
// view Eof and Bof are both true right after Open or First.
//
// Editing: Append/Insert/Edit enter insert or edit state with a buffer that
// the fields read and write; Post stores it, Cancel drops it. A cursor move,
// Append, Insert or a change of the master row posts a pending edit that has
// changes and cancels one that has none. Close cancels it.
//
// Errors: misuse raises EDatabaseError with a message that names the dataset
// ("Cannot perform this operation on a closed dataset", "Dataset not in edit
// or insert mode", ...). An operation that raises leaves the dataset as it
// was before the call, except where its comment says otherwise.
//
// Ownership: the dataset owns its fields and field definitions. Data sources
// over it and details linked to it are told when it is freed (they are not
// freed). Thread contract: one thread at a time.
#pragma once

#include "zor_export.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"
#include "platform/db/fields.h"
#include "platform/variant.h"
#include "platform/varrec.h"

namespace platform {

class TDataSource;
namespace internal {
struct ImplAccess;
}

// The states of a dataset. This layer enters dsInactive, dsBrowse, dsEdit and
// dsInsert (and dsOpening while opening); the others are the platform's
// remaining names, never entered here.
enum TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening,
};

enum TLocateOption { loCaseInsensitive, loPartialKey };

// A set of locate options: TLocateOptions{loCaseInsensitive, loPartialKey}.
class ZOR_EXPORT TLocateOptions {
 public:
  TLocateOptions() = default;
  TLocateOptions(std::initializer_list<TLocateOption> options) {
    for (TLocateOption o : options) bits_ |= 1u << o;
  }
  bool Contains(TLocateOption option) const { return (bits_ & (1u << option)) != 0; }

 private:
  unsigned bits_ = 0;
};

class ZOR_EXPORT TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* owner = nullptr);
  // Closes, detaches data sources and details, frees the fields.
  ~TDataSet() override;
  std::string ClassName() const override { return "TDataSet"; }

  // --- Fields -------------------------------------------------------------
  TFields& Fields() { return fields_; }
  const TFields& Fields() const { return fields_; }
  // The flat list of all fields; there are no nested fields in this layer,
  // so it holds the same fields as Fields, in the same order.
  const TFields& FieldList() const { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  // Raises EDatabaseError "Field 'X' not found" when there is none.
  TField* FieldByName(std::u16string_view name) const { return fields_.FieldByName(name); }
  TField* FindField(std::u16string_view name) const { return fields_.FindField(name); }
  TFieldDefs& FieldDefs() { return field_defs_; }
  const TFieldDefs& FieldDefs() const { return field_defs_; }
  // Replaces the field definitions with a copy of `defs`.
  void SetFieldDefs(const TFieldDefs& defs) { field_defs_ = defs; }

  // --- Opening ------------------------------------------------------------
  // Opens (no effect when open). Without a table, builds an empty one from
  // the fields, else from the field definitions (creating fields the dataset
  // owns); with neither raises EDatabaseError. Raises for a bad Filter while
  // Filtered, or link fields of a detail that do not exist; stays closed then.
  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  TDataSetState State() const { return state_; }

  // --- Cursor (raise EDatabaseError on a closed dataset) ------------------
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves `distance` rows (negative: back); returns the rows moved.
  int MoveBy(int distance);
  bool Eof() const { return !Active() || eof_; }
  bool Bof() const { return !Active() || bof_; }
  // 1-based position in the view; -1 with no current row (closed, empty,
  // insert state).
  int RecNo() const;
  // REQUIRES: 1 <= recNo <= RecordCount(); otherwise raises EDatabaseError.
  void SetRecNo(int recNo);
  // Rows in the view (0 when closed).
  int RecordCount() const;
  bool IsEmpty() const { return RecordCount() == 0 && state_ != dsInsert; }

  // --- Editing (raise EDatabaseError on a closed dataset) -----------------
  void Append();
  void Insert();
  // Edit on an empty view inserts, as the platform does.
  void Edit();
  // Stores the buffer. A required field left null raises EDatabaseError and
  // keeps the state. After Post the cursor is on the posted row if the view
  // shows it.
  void Post();
  void Cancel();
  // Deletes the current row (cancels an insert); an empty view raises.
  void Delete();
  // Appends a row with `values` for the first fields in order and posts it:
  // AppendRecord({1, "Ann", true}). Texts are 8-bit in the system code page
  // (const char*, std::string, char) or UTF-16 (const char16_t*,
  // std::u16string, char16_t); a null pointer, a Null or Empty variant make
  // the field null. More values than fields raises EDatabaseError; a kind a
  // field cannot hold (an object, a class, an interface, a non-null pointer)
  // raises EConvertError; on any error the row is cancelled and nothing is
  // added.
  void AppendRecord(std::initializer_list<TVarRec> values);
  void AppendRecord(const std::vector<Variant>& values);
  // Whether the pending edit has changes.
  bool Modified() const { return modified_; }

  // --- Search and filter --------------------------------------------------
  // Finds the first row of the view whose `keyFields` (semicolon-separated)
  // equal `keyValues` (one value, or a variant array with one per field) and
  // makes it current. loCaseInsensitive and loPartialKey (a prefix match)
  // apply to string fields. A key value that does not convert to its field's
  // kind matches nothing. Returns false and leaves the cursor alone when no
  // row matches. Unknown fields or a value count that differs from the field
  // count raise EDatabaseError.
  bool Locate(std::u16string_view keyFields, const Variant& keyValues, TLocateOptions options = {});

  // The filter expression. Grammar (keywords in any case):
  //   expr       := term { OR term }
  //   term       := factor { AND factor }
  //   factor     := NOT factor | '(' expr ')' | comparison
  //   comparison := operand ( '=' | '<>' | '<' | '<=' | '>' | '>=' ) operand
  //               | operand IS [NOT] NULL
  //   operand    := field name | [field name with any characters]
  //               | 'string literal' ('' for a quote) | [-]number
  //               | TRUE | FALSE (the texts 'True' and 'False')
  // Field names may also stand in double quotes.
  // A field compared with a number compares numerically (a string field whose
  // text is not a number matches nothing); with a string literal it compares
  // its text, case-sensitively. A null field satisfies only IS NULL.
  // A malformed expression or unknown field raises EDatabaseError
  // ("Filter error at position N: ...") when the filter is applied (setting
  // Filter or Filtered on an open dataset, or opening); the filter then stays
  // as it was.
  const std::u16string& Filter() const { return filter_; }
  void SetFilter(const std::u16string& filter);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);

  // --- Master/detail ------------------------------------------------------
  // Adds to `list` the datasets linked as details to this one through any
  // data source over it. Order: data sources in the order they were attached
  // to this dataset; for each, its details from the most recently linked to
  // the earliest. (A reader that links details in reverse document order thus
  // gets them back in document order.)
  virtual void GetDetailDataSets(TList& list) const;
  // The master data source (null for a plain dataset).
  virtual TDataSource* GetDataSource() const { return nullptr; }

 protected:
  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  friend class TField;
  friend class TDataSource;
  friend struct Impl;
  friend struct internal::ImplAccess;

  TFields fields_;
  TFieldDefs field_defs_;
  TDataSetState state_ = dsInactive;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  std::u16string filter_;
  bool filtered_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
