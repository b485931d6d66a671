// The non-template pieces of the dataset walk and the rebuild: the listed
// datasets, the build arena and error positions.
#include <string>
#include <vector>

#include "platform/strings.h"
#include "serializers/internal/dataset_list_reader.h"
#include "serializers/internal/dataset_list_writer.h"

namespace zorSerializerCore {

std::vector<platform::TDataSet*> ListedDataSets(const platform::TObjectList& list) {
  std::vector<platform::TDataSet*> datasets;
  datasets.reserve(list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    auto* source = dynamic_cast<platform::TDataSource*>(list[i]);
    if (source == nullptr) {
      throw EzorSerializerError("Cannot serialize the list: item " + platform::IntToStr(i) + " is not a data source");
    }
    if (source->DataSet() == nullptr) {
      throw EzorSerializerError("Cannot serialize the list: the data source at item " + platform::IntToStr(i) +
                                " has no dataset");
    }
    datasets.push_back(source->DataSet());
  }
  return datasets;
}

bool IsDetailOfListed(const platform::TDataSet* dataset, const std::vector<platform::TList*>& detailLists) {
  for (const platform::TList* details : detailLists) {
    if (details->IndexOf(dataset) >= 0) return true;
  }
  return false;
}

const platform::TClientDataSet& AsDetailClientDataSet(platform::TDataSet* detail) {
  const auto* client = dynamic_cast<const platform::TClientDataSet*>(detail);
  if (client == nullptr) {
    throw EzorSerializerError("Cannot serialize the detail dataset '" + detail->Name() +
                              "': it is not a client dataset");
  }
  return *client;
}

TBuildArena::TBuildArena(platform::TObjectList& result) : result_(result) {}

TBuildArena::~TBuildArena() {
  if (committed_) return;
  result_.Clear();  // the list does not own its items
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) delete *it;
}

void TBuildArena::AdoptDataSet(platform::TDataSet* dataset) {
  try {
    created_.push_back(dataset);
  } catch (...) {
    delete dataset;
    throw;
  }
}

platform::TDataSource* TBuildArena::AddDataSource(platform::TDataSet* dataset) {
  created_.reserve(created_.size() + 1);
  auto* source = new platform::TDataSource(nullptr);
  created_.push_back(source);  // cannot throw after the reserve
  source->SetDataSet(dataset);
  result_.Add(source);
  return source;
}

void TDocumentPosition::Fail(const std::string& what) const {
  std::string where;
  for (const auto& [step, index] : steps_) {
    if (!where.empty()) where += ", ";
    where += step;
    where += ' ';
    where += platform::IntToStr(index);
  }
  if (where.empty()) throw EzorSerializerError("Invalid dataset list: " + what);
  throw EzorSerializerError("Invalid dataset list at " + where + ": " + what);
}

std::string QuotedMember(std::u16string_view name) { return "\"" + platform::ToUtf8(name) + "\""; }

}  // namespace zorSerializerCore
