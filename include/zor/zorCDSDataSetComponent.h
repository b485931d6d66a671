// zorCDSDataSetComponent: the dataset component over a client dataset.
//
// TzorCDSDataSetComponent creates its inner dataset itself, a
// platform::TClientDataSet, and implements the master/detail and creation
// operations of its base on it. Each of them takes the inner dataset through
// GetDataSet (EzorDataSetException when there is none) and checks that it is
// a client dataset (platform::EInvalidCast when another class was set with
// SetDataSet). Index and master field names are 8-bit text in the system code
// page here and UTF-16 in the client dataset: a character the code page lacks
// becomes '?' when read through the component.
//
// Ownership: the component owns its inner dataset (it frees it when
// destroyed). The owner given to the constructor owns only the inner dataset,
// not the component; a caller that passes none owns the component and,
// through it, the dataset. When an owner frees the inner dataset first, the
// component is told and forgets it: destroying the component later frees
// nothing more, and its operations raise EzorDataSetException.
#pragma once

#include "zor_export.h"

#include <string>

#include "zorBaseDataSetComponent.h"

namespace zorCDSDataSetComponent {

class ZOR_EXPORT TzorCDSDataSetComponent : public zorBaseDataSetComponent::TzorBaseDataSetComponent {
 public:
  // A new component holding a new client dataset owned by `owner` (may be
  // null). The component itself gets no owner.
  explicit TzorCDSDataSetComponent(platform::TComponent* owner = nullptr);
  std::string ClassName() const override { return "TzorCDSDataSetComponent"; }

  platform::TDataSource* GetMasterDataSource() override;
  // Null unlinks the inner dataset from its master.
  void SetMasterDataSource(platform::TDataSource* source) override;
  std::string GetIndexFieldNames() override;
  std::string GetMasterFields() override;
  void SetIndexFieldNames(const std::string& names) override;
  void SetMasterFields(const std::string& names) override;
  // The inner client dataset's CreateDataSet and EmptyDataSet.
  void CreateDataSet() override;
  void EmptyDataSet() override;

 private:
  platform::TClientDataSet* ClientDataSet() const;
};

}  // namespace zorCDSDataSetComponent
