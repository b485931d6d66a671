// TClientDataSet: the in-memory dataset with creation, emptying, an index
// and a master/detail link.
//
// Index: IndexFieldNames (semicolon-separated field names, UTF-16) orders the
// view by those fields (ascending; strings by byte, numbers by value, nulls
// first; equal keys keep the order of posting). Unknown names raise
// EDatabaseError when the index is built (on open, or on setting it while
// open; the old value is kept then).
//
// Master/detail: with a master data source (SetDataSource) over an open
// dataset, the view holds exactly the rows whose index fields equal the
// master's current values of MasterFields, paired by position (when
// IndexFieldNames is empty, the detail uses fields named as MasterFields).
// The range follows every move and every field change of the master; a
// master without a current row gives an empty range; a master source without
// an open dataset, or empty MasterFields, gives no range (all rows). The
// master's values are converted to the detail fields' kinds; one that does
// not convert matches no row. Re-ranging costs O(log n + rows shown).
// Append and Insert fill the link fields from the master's current values.
// A link that would make a dataset its own master (directly or through a
// chain) raises EDatabaseError. Master fields that do not exist raise
// EDatabaseError when the range is computed (the detail's range is empty
// then).
//
// Ownership: the master data source is not owned. Thread contract: as TDataSet.
#pragma once

#include "zor_export.h"

#include <string>

#include "platform/db/dataset.h"

namespace platform {

class ZOR_EXPORT TClientDataSet : public TDataSet {
 public:
  explicit TClientDataSet(TComponent* owner = nullptr);
  ~TClientDataSet() override;
  std::string ClassName() const override { return "TClientDataSet"; }

  // Creates the empty in-memory table from the fields defined so far (their
  // definitions are then rebuilt from them), else from the field definitions,
  // and opens it (a definition of every kind but ftUnknown makes a field,
  // memo and blob included). Rows of an earlier table are dropped. With
  // neither fields nor definitions, or a definition of kind ftUnknown, raises
  // EDatabaseError; REQUIRES: closed.
  void CreateDataSet();
  // Removes every row (also those outside the current range and filter).
  // REQUIRES: open.
  void EmptyDataSet();

  const std::u16string& IndexFieldNames() const;
  void SetIndexFieldNames(const std::u16string& names);
  const std::u16string& MasterFields() const;
  void SetMasterFields(const std::u16string& names);

  // The master data source, or null.
  TDataSource* GetDataSource() const override;
  // Links to `source` as master (null unlinks and shows all rows again).
  void SetDataSource(TDataSource* source);
};

}  // namespace platform
