// TDataSource: the link object between a dataset and what follows it (the
// details that use it as their master data source).
//
// A data source does not own its dataset: freeing it leaves the dataset alone
// (its details are unlinked and show all their rows). Freeing the dataset
// first sets the data source's DataSet to null. Thread contract: as TDataSet.
#pragma once

#include "zor_export.h"

#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/db/dataset.h"

namespace platform {

class ZOR_EXPORT TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* owner = nullptr);
  ~TDataSource() override;
  std::string ClassName() const override { return "TDataSource"; }

  TDataSet* DataSet() const { return dataset_; }
  // Points the source at `dataset` (may be null); the details re-range.
  // A dataset that is itself linked, directly or through a chain, as a detail
  // of this source raises EDatabaseError (a circular link).
  void SetDataSet(TDataSet* dataset);
  // The dataset's state, dsInactive without one.
  TDataSetState State() const { return dataset_ ? dataset_->State() : dsInactive; }

 private:
  friend class TDataSet;
  friend class TClientDataSet;
  friend struct TDataSet::Impl;
  TDataSet* dataset_ = nullptr;
  std::vector<TDataSet*> details_;  // in the order they were linked
};

}  // namespace platform
