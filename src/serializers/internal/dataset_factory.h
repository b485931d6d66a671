// How the rebuild creates the dataset of one dataset entry: the one point in
// which the reading modules differ (plain client dataset, TzorDataSet of
// zorDataSet2, or the inner client dataset of a TzorDataSet component of
// zorDataSet).
#pragma once

#include <memory>
#include <string>

#include "platform/db/db.h"

namespace zorSerializerCore {

// Builds one dataset: created by TDataSetFactory::NewBuilder, used for the
// steps of one entry's build, then destroyed.
//
// Ownership: the dataset returned by DataSet() belongs to the caller from the
// moment the builder exists; destroying the builder never frees it (a
// component builder detaches the dataset from its component and frees only
// the component).
class TDataSetBuilder {
 public:
  virtual ~TDataSetBuilder() = default;
  // The client dataset that the entry's data source shows.
  virtual platform::TClientDataSet* DataSet() = 0;
  // The dataset's component name (8-bit, system code page).
  virtual void SetName(const std::string& name) = 0;
  // Links the dataset as a detail of `master`, then sets its index and master
  // field names, in that order.
  virtual void LinkToMaster(platform::TDataSource* master, const std::u16string& indexFieldNames,
                            const std::u16string& masterFields) = 0;
  // Creates the empty table from the fields defined so far and opens it.
  virtual void CreateDataSet() = 0;
};

class TDataSetFactory {
 public:
  virtual ~TDataSetFactory() = default;
  // A builder over a new dataset without owner.
  virtual std::unique_ptr<TDataSetBuilder> NewBuilder() const = 0;
};

// Plain platform::TClientDataSet (zorSerializer, zorSerializer2).
const TDataSetFactory& ClientDataSetFactory();
// zorDataSet2::TzorDataSet (zorSerializer5, zorSerializer6).
const TDataSetFactory& ZorDataSet2Factory();
// The inner client dataset of a zorDataSet::TzorDataSet component, built
// through the component (zorSerializer3, zorSerializer4). The component's
// SetIndexFieldNames and SetMasterFields take 8-bit text, so characters the
// system code page lacks do not survive in those two values.
const TDataSetFactory& ZorDataSetComponentFactory();

}  // namespace zorSerializerCore
