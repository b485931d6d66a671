// TDataSource: the link between a dataset and its details.
#include "platform/db/datasource.h"

#include <algorithm>
#include <exception>

#include "platform/db/internal/engine.h"
#include "platform/exceptions.h"

namespace platform {

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

// Detaches from the dataset above, then from the details below. Each detail loses its master
// pointer before it is told of the change, so it cannot reach this source.
TDataSource::~TDataSource() {
  if (dataset_ != nullptr) {
    auto& list = internal::ImplAccess::Of(*dataset_).sources;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    dataset_ = nullptr;
  }
  std::vector<TDataSet*> details;
  details.swap(details_);
  for (TDataSet* d : details) {
    TDataSet::Impl& di = internal::ImplAccess::Of(*d);
    di.master_source = nullptr;
    di.MasterChanged(false);
  }
}

void TDataSource::SetDataSet(TDataSet* dataset) {
  if (dataset == dataset_) return;
  // The new dataset must not be downstream of this source.
  for (TDataSet* x = dataset; x != nullptr;) {
    TDataSource* up = internal::ImplAccess::Of(*x).master_source;
    if (up == nullptr) break;
    // Walks up from the new dataset through its masters. If B is a detail of this source, setting
    // B as its dataset finds this source at the first step and throws before any link has changed.
    if (up == this) throw EDatabaseError("Circular datalinks are not allowed");
    x = up->dataset_;
  }
  if (dataset_ != nullptr) {
    auto& list = internal::ImplAccess::Of(*dataset_).sources;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  dataset_ = dataset;
  if (dataset_ != nullptr) internal::ImplAccess::Of(*dataset_).sources.push_back(this);
  // A failing detail does not keep the others from being told. The first error is rethrown at the
  // end, with the new link already in place.
  std::exception_ptr first;
  std::vector<TDataSet*> details = details_;
  for (TDataSet* d : details) {
    try {
      internal::ImplAccess::Of(*d).MasterChanged(true);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace platform
