/*
 * Builds in-memory datasets for the serializer tests and turns deserialized lists into plain text
 * that can be compared. A DataSetPool owns every dataset and data source it makes, while the lists
 * it hands out only refer to them. Lists that come from a deserializer are freed through
 * ResultDeleter instead. Describe walks such a list and nests detail rows under their master row,
 * so two results with the same text have the same fields, links and rows.
 */
#include "serializers/fixtures.h"

#include <cstdio>

#include "platform/strings.h"
#include "zorSerializerCore.h"

namespace zorserialtest {

// Deletes in reverse order of creation, so a source goes before the dataset it was made for.
DataSetPool::~DataSetPool() {
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) delete *it;
}

platform::TClientDataSet* DataSetPool::NewDataSet(const std::string& name, const std::vector<FieldSpec>& fields) {
  auto* dataset = new platform::TClientDataSet(nullptr);
  // Created without an owner, so this entry is what gets the dataset deleted, even if a later step
  // throws.
  owned_.push_back(dataset);
  dataset->SetName(name);
  for (const FieldSpec& wanted : fields) {
    platform::TField* field = nullptr;
    switch (wanted.type) {
      case platform::ftString: field = new platform::TStringField(nullptr); break;
      case platform::ftInteger: field = new platform::TIntegerField(nullptr); break;
      case platform::ftLargeint: field = new platform::TLargeintField(nullptr); break;
      case platform::ftFloat: field = new platform::TFloatField(nullptr); break;
      case platform::ftDateTime: field = new platform::TDateTimeField(nullptr); break;
      case platform::ftBoolean: field = new platform::TBooleanField(nullptr); break;
      // Types not listed fall back to a string field, but without the requested size, which is set
      // only for ftString.
      default: field = new platform::TStringField(nullptr); break;
    }
    field->SetFieldName(wanted.name);
    if (wanted.type == platform::ftString) field->SetSize(wanted.size);
    field->SetDataSet(dataset);
  }
  // Must follow the loop: the dataset takes its structure from the fields attached so far.
  dataset->CreateDataSet();
  return dataset;
}

// Values go to the fields by position and are converted from text by each field. A shorter list
// leaves the remaining fields unset; a longer one would index past the last field.
void DataSetPool::AddRow(platform::TDataSet* dataset, const std::vector<std::string>& values) {
  dataset->Append();
  for (std::size_t i = 0; i < values.size(); ++i) dataset->Fields()[static_cast<int>(i)]->SetAsString(values[i]);
  dataset->Post();
}

platform::TDataSource* DataSetPool::NewSource(platform::TDataSet* dataset) {
  auto* source = new platform::TDataSource(nullptr);
  owned_.push_back(source);
  source->SetDataSet(dataset);
  return source;
}

// Makes detail follow master: it then shows only the rows whose index fields equal the master
// fields of the current master row. The source in between belongs to the pool.
void DataSetPool::Link(platform::TClientDataSet* detail, platform::TDataSet* master,
                       const std::u16string& indexFieldNames, const std::u16string& masterFields) {
  detail->SetDataSource(NewSource(master));
  detail->SetIndexFieldNames(indexFieldNames);
  detail->SetMasterFields(masterFields);
}

std::unique_ptr<platform::TObjectList> DataSetPool::ListOf(const std::vector<platform::TDataSet*>& datasets) {
  // False means the list does not own its items; the sources stay with the pool, so the list must
  // not be used after the pool is gone.
  auto list = std::make_unique<platform::TObjectList>(false);
  for (platform::TDataSet* dataset : datasets) list->Add(NewSource(dataset));
  return list;
}

void ResultDeleter::operator()(platform::TObjectList* list) const { zorSerializerCore::FreeTDataSourceList(list); }

namespace {

// Moves the cursor of the dataset. The details follow the current row, so they are fetched and
// described before Next; for the master row with ID 1 that gives pen and ink under cdsItems.
void DescribeRows(platform::TDataSet* dataset, const std::string& indent, std::string& out) {
  dataset->First();
  while (!dataset->Eof()) {
    out += indent + "row";
    for (int i = 0; i < dataset->FieldCount(); ++i) out += " " + dataset->Fields()[i]->AsString() + ";";
    out += "\n";
    platform::TList details;
    dataset->GetDetailDataSets(details);
    for (int j = 0; j < details.Count(); ++j) {
      auto* detail = static_cast<platform::TDataSet*>(details[j]);
      out += indent + "  " + detail->Name() + ":\n";
      DescribeRows(detail, indent + "    ", out);
    }
    dataset->Next();
  }
}

}  // namespace

std::string Describe(platform::TObjectList* list) {
  std::string out;
  for (int i = 0; i < list->Count(); ++i) {
    auto* dataset = static_cast<platform::TDataSource*>(list->Items(i))->DataSet();
    out += "dataset " + dataset->Name() + "\n";
    for (int f = 0; f < dataset->FieldCount(); ++f) {
      const platform::TField* field = dataset->Fields()[f];
      out += "  field " + platform::ToUtf8(field->FieldName()) + " label " + platform::ToUtf8(field->DisplayLabel()) +
             " component " + field->Name() + " size " + platform::IntToStr(field->Size()) + " " +
             platform::FieldTypeName(field->DataType()) + " width " + platform::IntToStr(field->DisplayWidth()) + "\n";
    }
    // A dataset with a master prints only its link. Its own rows depend on where the master stands
    // and already appear below the master's rows. The cast requires that linked datasets are
    // client datasets.
    if (platform::TDataSource* master = dataset->GetDataSource()) {
      const auto* client = static_cast<const platform::TClientDataSet*>(dataset);
      out += "  master " + master->DataSet()->Name() + " index " + platform::ToUtf8(client->IndexFieldNames()) +
             " fields " + platform::ToUtf8(client->MasterFields()) + "\n";
    } else {
      DescribeRows(dataset, "  ", out);
    }
  }
  return out;
}

// The rows cover the different detail counts: ID 1 has two items and one note, ID 2 only a note,
// ID 3 only an item. They are added before linking, while the details are still independent of the
// master's current row.
MasterWithTwoDetails::MasterWithTwoDetails(DataSetPool& pool) {
  master = pool.NewDataSet("cdsMaster", {{u"ID", platform::ftString, 4}, {u"NAME", platform::ftString, 10}});
  items = pool.NewDataSet("cdsItems", {{u"ID", platform::ftString, 4}, {u"ITEM", platform::ftString, 10}});
  notes = pool.NewDataSet("cdsNotes", {{u"ID", platform::ftString, 4}, {u"NOTE", platform::ftString, 10}});
  for (const auto& row : {std::vector<std::string>{"1", "Ann"}, {"2", "Bob"}, {"3", "Cid"}}) {
    DataSetPool::AddRow(master, row);
  }
  for (const auto& row : {std::vector<std::string>{"1", "pen"}, {"1", "ink"}, {"3", "cup"}}) {
    DataSetPool::AddRow(items, row);
  }
  for (const auto& row : {std::vector<std::string>{"1", "first"}, {"2", "second"}}) DataSetPool::AddRow(notes, row);
  pool.Link(items, master, u"ID", u"ID");
  pool.Link(notes, master, u"ID", u"ID");
}

std::string Hex(const std::string& bytes) {
  std::string out;
  // Room for two digits and the terminating zero.
  char buffer[4];
  // Unsigned, so that byte E9 prints as E9; a negative char would be widened to FFFFFFE9.
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X", c);
    out += buffer;
  }
  return out;
}

}  // namespace zorserialtest
