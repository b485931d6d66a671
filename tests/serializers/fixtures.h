// Datasets, lists and descriptions shared by the serializer tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/db/db.h"

namespace zorserialtest {

// A field to create: name, kind and (for strings) size.
struct FieldSpec {
  std::u16string name;
  platform::TFieldType type = platform::ftString;
  int size = 20;
};

// Owns datasets and data sources made for a test and frees them in reverse.
class DataSetPool {
 public:
  DataSetPool() = default;
  ~DataSetPool();
  DataSetPool(const DataSetPool&) = delete;
  DataSetPool& operator=(const DataSetPool&) = delete;

  // A new open client dataset with the fields, named `name`.
  platform::TClientDataSet* NewDataSet(const std::string& name, const std::vector<FieldSpec>& fields);
  // Appends and posts one row of texts (empty text: null).
  static void AddRow(platform::TDataSet* dataset, const std::vector<std::string>& values);
  platform::TDataSource* NewSource(platform::TDataSet* dataset);
  // Links `detail` to a new data source over `master`.
  void Link(platform::TClientDataSet* detail, platform::TDataSet* master, const std::u16string& indexFieldNames,
            const std::u16string& masterFields);
  // A non-owning list of data sources over the datasets, in order.
  std::unique_ptr<platform::TObjectList> ListOf(const std::vector<platform::TDataSet*>& datasets);

 private:
  std::vector<platform::TObject*> owned_;
};

// Frees what a DeSerializeTDataSourceList returned: the data sources, then
// their datasets (details first), then the list.
struct ResultDeleter {
  void operator()(platform::TObjectList* list) const;
};
using Result = std::unique_ptr<platform::TObjectList, ResultDeleter>;

// A text of everything the rebuild promises about a list: per data source in
// list order the dataset's name, its fields (name, label, size, kind), its
// master's dataset name with the index and master field names, and its rows
// as seen with the master on each of its rows in turn (for a root: all rows).
std::string Describe(platform::TObjectList* list);

// The two fixtures most tests use.
// cdsMaster (ID, NAME) with rows 1/Ann, 2/Bob, 3/Cid; cdsItems (ID, ITEM)
// linked on ID with rows for 1 (2 rows) and 3 (1 row); cdsNotes (ID, NOTE)
// linked on ID with rows for 1 and 2.
struct MasterWithTwoDetails {
  explicit MasterWithTwoDetails(DataSetPool& pool);
  platform::TClientDataSet* master;
  platform::TClientDataSet* items;
  platform::TClientDataSet* notes;
};

// Text as hexadecimal bytes, for byte-exact checks of non-ASCII text.
std::string Hex(const std::string& bytes);

}  // namespace zorserialtest
