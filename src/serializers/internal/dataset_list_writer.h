// Writing the dataset-list document: the dataset walk, once for both JSON
// dialects. A model supplies how lists and entries are made (see
// stream_writer.cpp, which writes the text as it goes):
//
//   struct Model {
//     using List = ...;   // owning handle to a JSON list being built
//     using Entry = ...;  // owning handle to a dataset entry
//     List NewList();
//     List NewRecordList(const std::string& name);  // the Items list of the entry `name`
//     void AddFieldEntry(List& record, const std::u16string& fieldName,
//                        const std::string& value, int32_t size);
//     void AddRecord(List& records, List record);
//     Entry NewDataSetEntry(const std::string& name, List records);
//     void AddDetailEntry(List& record, Entry entry, const std::u16string& indexFieldNames,
//                         const std::u16string& masterFields);
//     void AddRootEntry(List& root, Entry entry);
//     std::string Text(List& root);  // the finished 8-bit text
//   };
//
// Handles free what they own when they go out of scope, so an error part way
// leaves nothing behind. The calls come in document order (a record's field
// entries, then its detail entries, each detail's records in full before the
// detail entry itself is added), so a model can also write the text as it goes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/classes.h"
#include "platform/db/db.h"
#include "platform/strings.h"
#include "zorSerializerCore.h"

namespace zorSerializerCore {

// The datasets of the input list, in list order. Raises EzorSerializerError
// for an item that is not a data source or has no dataset.
std::vector<platform::TDataSet*> ListedDataSets(const platform::TObjectList& list);

// Whether `dataset` is among the details of any listed dataset (itself included).
bool IsDetailOfListed(const platform::TDataSet* dataset, const std::vector<platform::TList*>& detailLists);

// The detail `detail` as the client dataset that carries its link texts.
const platform::TClientDataSet& AsDetailClientDataSet(platform::TDataSet* detail);

template <class Model>
class TDataSetListWriter {
 public:
  explicit TDataSetListWriter(Model model = Model()) : model_(std::move(model)) {}
  Model& model() { return model_; }

  std::string Write(platform::TObjectList* list) {
    if (list == nullptr || list->Count() == 0) return std::string();
    const std::vector<platform::TDataSet*> listed = ListedDataSets(*list);
    // The detail enumeration of every listed dataset, taken once up front.
    std::vector<std::unique_ptr<platform::TList>> details;
    std::vector<platform::TList*> detailLists;
    for (platform::TDataSet* dataset : listed) {
      details.push_back(std::make_unique<platform::TList>());
      dataset->GetDetailDataSets(*details.back());
      detailLists.push_back(details.back().get());
    }
    typename Model::List root = model_.NewList();
    for (platform::TDataSet* dataset : listed) {
      if (IsDetailOfListed(dataset, detailLists)) continue;
      model_.AddRootEntry(root, WriteEntry(dataset));
    }
    return model_.Text(root);
  }

 private:
  // The entry of `dataset`: one record per row of its current range, and
  // always at least one (the loop body runs before Eof is tested).
  typename Model::Entry WriteEntry(platform::TDataSet* dataset) {
    typename Model::List records = model_.NewRecordList(dataset->Name());
    const platform::TFields& fields = dataset->FieldList();
    dataset->First();
    do {
      typename Model::List record = model_.NewList();
      for (int i = 0; i < fields.Count(); ++i) {
        const platform::TField* field = fields[i];
        model_.AddFieldEntry(record, field->FieldName(), field->AsString(), field->Size());
      }
      platform::TList detailList;
      dataset->GetDetailDataSets(detailList);
      for (int j = 0; j < detailList.Count(); ++j) {
        auto* detail = static_cast<platform::TDataSet*>(detailList[j]);
        const platform::TClientDataSet& link = AsDetailClientDataSet(detail);
        typename Model::Entry entry = WriteEntry(detail);
        model_.AddDetailEntry(record, std::move(entry), link.IndexFieldNames(), link.MasterFields());
      }
      model_.AddRecord(records, std::move(record));
      dataset->Next();
    } while (!dataset->Eof());
    return model_.NewDataSetEntry(dataset->Name(), std::move(records));
  }

  Model model_;
};

}  // namespace zorSerializerCore
