// The dataset-list document written the plain way, as a tree of the module's
// JSON model turned into text at the end: the reference the serializers'
// writer (which writes the text as it walks the rows) must match byte for
// byte. Header-only, so that the fuzz target uses it too.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "docjson.h"
#include "platform/classes.h"
#include "platform/strings.h"
#include "serializers/internal/dataset_list_writer.h"
#include "uLightJSON.h"

namespace zorserialtest {

// Over the document model: objects fill their member tables, and the text is
// the root's AsString converted to the system code page.
struct DocTreeModel {
  using List = docjson::IDocValue;
  using Entry = docjson::IDocValue;

  static docjson::IDocValue New(docjson::TDocType kind) { return docjson::IDocValue(new docjson::TDocValue(kind)); }

  List NewList() { return New(docjson::stArray); }
  List NewRecordList(const std::string&) { return New(docjson::stArray); }
  void AddFieldEntry(List& record, const std::u16string& fieldName, const std::string& value, int32_t size) {
    Entry entry = New(docjson::stObject);
    entry->AsObject()->PutS(u"Name", fieldName);
    entry->AsObject()->PutS(u"Value", platform::FromAnsi(value));
    entry->AsObject()->PutI(u"Size", size);
    entry->AsObject()->PutS(u"Type", u"string");
    record->AsArray()->Add(entry);
  }
  void AddRecord(List& records, List record) { records->AsArray()->Add(record); }
  Entry NewDataSetEntry(const std::string& name, List records) {
    Entry entry = New(docjson::stObject);
    entry->AsObject()->PutO(u"Items", records);
    entry->AsObject()->PutS(u"Name", platform::FromAnsi(name));
    return entry;
  }
  void AddDetailEntry(List& record, Entry entry, const std::u16string& indexFieldNames,
                      const std::u16string& masterFields) {
    entry->AsObject()->PutS(u"Type", u"dataset");
    entry->AsObject()->PutS(u"IndexFieldNames", indexFieldNames);
    entry->AsObject()->PutS(u"MasterFields", masterFields);
    record->AsArray()->Add(entry);
  }
  void AddRootEntry(List& root, Entry entry) { root->AsArray()->Add(entry); }
  std::string Text(List& root) {
    std::string text = platform::ToAnsi(root->AsString());
    root->AsArray()->Clear(true);
    return text;
  }
};

// Over the light model: members in the order added, the text GenerateText
// of the root (8-bit in the system code page already).
struct LightTreeModel {
  using List = std::unique_ptr<uLightJSON::TLightJSONlist>;
  using Entry = std::unique_ptr<uLightJSON::TLightJSONobject>;

  List NewList() { return List(uLightJSON::TLightJSONlist::Generate()); }
  List NewRecordList(const std::string&) { return NewList(); }
  void AddFieldEntry(List& record, const std::u16string& fieldName, const std::string& value, int32_t size) {
    Entry entry = std::make_unique<uLightJSON::TLightJSONobject>(true);
    entry->Add(u"Name", fieldName);
    entry->Add(u"Value", value);
    entry->Add(u"Size", size);
    entry->Add(u"Type", u"string");
    record->Add(entry.release());
  }
  void AddRecord(List& records, List record) { records->Add(record.release()); }
  Entry NewDataSetEntry(const std::string& name, List records) {
    Entry entry = std::make_unique<uLightJSON::TLightJSONobject>(true);
    entry->Add(u"Name", name);
    entry->Add(u"Items", records.release());
    return entry;
  }
  void AddDetailEntry(List& record, Entry entry, const std::u16string& indexFieldNames,
                      const std::u16string& masterFields) {
    entry->Add(u"Type", u"dataset");
    entry->Add(u"IndexFieldNames", indexFieldNames);
    entry->Add(u"MasterFields", masterFields);
    record->Add(entry.release());
  }
  void AddRootEntry(List& root, Entry entry) { root->Add(entry.release()); }
  std::string Text(List& root) { return uLightJSON::TLightJSON::GenerateText(root.get()); }
};

// The reference text of `list` for a module over the light model or the
// document model.
inline std::string TreeText(platform::TObjectList* list, bool light) {
  if (light) return zorSerializerCore::TDataSetListWriter<LightTreeModel>().Write(list);
  return zorSerializerCore::TDataSetListWriter<DocTreeModel>().Write(list);
}

}  // namespace zorserialtest
