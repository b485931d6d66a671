#include "zorSerializerCore.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

namespace zorSerializerCore {

void FreeTDataSourceList(platform::TObjectList* list) noexcept {
  if (list == nullptr) return;
  for (int i = list->Count() - 1; i >= 0; --i) {
    auto* source = static_cast<platform::TDataSource*>(list->Items(i));
    platform::TDataSet* dataset = source->DataSet();
    delete source;  // a data source does not own its dataset
    delete dataset;
  }
  delete list;
}

}  // namespace zorSerializerCore
