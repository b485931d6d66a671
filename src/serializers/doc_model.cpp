// The dataset-list document over the document model (zorSerializer2 to
// zorSerializer6).
//
// Objects are built with their member tables (plain member names), so the
// text lists members in the table's hash order. The text is the root's
// AsString (compact, minimal escaping) converted to the system code page,
// written a record of a root entry at a time (TRootRecordText). Reading converts the text from the system code page,
// parses it with DV and reads members by name: a missing text member reads as "", a missing "Size" as 0, and a missing
// "Type" is not "string".
#include <optional>
#include <string>
#include <string_view>

#include "docjson.h"
#include "platform/exceptions.h"
#include "platform/strings.h"
#include "serializers/internal/core.h"
#include "serializers/internal/dataset_list_reader.h"
#include "serializers/internal/dataset_list_stream_reader.h"
#include "serializers/internal/dataset_list_writer.h"

namespace zorSerializerCore {
namespace {

using docjson::IDocValue;
using docjson::TDocValue;

IDocValue NewValue(docjson::TDocType kind) { return IDocValue(new TDocValue(kind)); }

struct TDocWriterModel {
  // An array value, or none for the two lists written as text as they fill:
  // the root and the records of a root entry.
  using List = IDocValue;
  using Entry = IDocValue;  // an object value, or none for a root entry

  List NewList() { return text_.StartRoot() ? IDocValue() : NewValue(docjson::stArray); }

  List NewRecordList(const std::string& name) {
    if (!text_.EnterEntry()) return NewValue(docjson::stArray);
    // A root entry: its text around the records, from the entry itself with
    // an empty "Items".
    IDocValue entry = NewValue(docjson::stObject);
    entry->AsObject()->PutO(u"Items", NewValue(docjson::stArray));
    entry->AsObject()->PutS(u"Name", platform::FromAnsi(name));
    text_.OpenEntry(platform::ToAnsi(entry->AsString()));
    return IDocValue();
  }

  void AddFieldEntry(List& record, const std::u16string& fieldName, const std::string& value, int32_t size) {
    IDocValue entry = NewValue(docjson::stObject);
    docjson::TDocTableString& members = *entry->AsObject();
    members.PutS(u"Name", fieldName);
    members.PutS(u"Value", platform::FromAnsi(value));
    members.PutI(u"Size", size);
    members.PutS(u"Type", u"string");
    record->AsArray()->Add(entry);
  }

  void AddRecord(List& records, List record) {
    if (records) {
      records->AsArray()->Add(record);
      return;
    }
    text_.AddRecord(platform::ToAnsi(record->AsString()));
  }  // a root entry's record is released here

  Entry NewDataSetEntry(const std::string& name, List records) {
    if (text_.LeaveEntry()) {
      text_.CloseEntry();
      return IDocValue();
    }
    IDocValue entry = NewValue(docjson::stObject);
    entry->AsObject()->PutO(u"Items", records);
    entry->AsObject()->PutS(u"Name", platform::FromAnsi(name));
    return entry;
  }

  void AddDetailEntry(List& record, Entry entry, const std::u16string& indexFieldNames,
                      const std::u16string& masterFields) {
    docjson::TDocTableString& members = *entry->AsObject();
    members.PutS(u"Type", u"dataset");
    members.PutS(u"IndexFieldNames", indexFieldNames);
    members.PutS(u"MasterFields", masterFields);
    record->AsArray()->Add(entry);
  }

  void AddRootEntry(List&, Entry) {}  // written already

  std::string Text(List&) { return text_.Finish(); }

 private:
  TRootRecordText text_;
};

struct TDocReaderModel {
  using Document = IDocValue;
  using Node = TDocValue*;                          // held by its container while the document lives
  static constexpr bool kLastDuplicateWins = true;  // a member put again replaces the value

  static bool Parse(const std::string& text, Document& document) {
    document = docjson::DV(platform::FromAnsi(text));
    return static_cast<bool>(document);
  }
  static Node Root(const Document& document) { return document.Get(); }
  static bool IsList(Node node) { return node != nullptr && node->GetDataType() == docjson::stArray; }
  static bool IsObject(Node node) { return node != nullptr && node->GetDataType() == docjson::stObject; }
  static int Count(Node list) { return list->AsArray()->Length(); }
  static Node Child(Node list, int index) { return list->AsArray()->GetO(index).Get(); }

  static std::optional<Node> FindList(Node object, std::u16string_view name) {
    Node member = object->AsObject()->GetO(name).Get();
    if (!IsList(member)) return std::nullopt;
    return member;
  }
  static std::optional<std::u16string> FindText(Node object, std::u16string_view name) {
    return object->AsObject()->GetS(name);
  }
  static std::optional<int64_t> FindInteger(Node object, std::u16string_view name) {
    return object->AsObject()->GetI(name);
  }
  static std::optional<bool> IsFieldEntry(Node object) { return object->AsObject()->GetS(u"Type") == u"string"; }
  static bool HasMember(Node object, std::u16string_view name) {
    return static_cast<bool>(object->AsObject()->GetO(name));
  }
};

}  // namespace

std::string SerializeWithDocModel(platform::TObjectList* list) {
  return TDataSetListWriter<TDocWriterModel>().Write(list);
}

platform::TObjectList* DeSerializeWithDocModel(const std::string& text, const TDataSetFactory& factory) {
  return ReadTextByRecords<TDocReaderModel>(text, factory);
}

platform::TObjectList* ReadTreeWithDocModel(const std::string& text, const TDataSetFactory& factory) {
  return TDataSetListReader<TDocReaderModel>(factory).Read(text);
}

platform::TObjectList* ReadStreamWithDocModel(platform::TStream& stream, const TDataSetFactory& factory,
                                              int32_t pieceSize) {
  return TDataSetListStreamReader<TDocReaderModel>(factory, stream, pieceSize).Read();
}

}  // namespace zorSerializerCore
