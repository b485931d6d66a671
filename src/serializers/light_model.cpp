// The dataset-list document over the light JSON model (zorSerializer).
//
// Members are written in the order they are added ("Name" before "Items" in
// a dataset entry); the text is TLightJSON::GenerateText of the root, already
// 8-bit in the system code page, written a record of a root entry at a time
// (TRootRecordText). Reading parses the 8-bit text unconverted
// (strings are decoded as UTF-8) and reads every member through OldGetField
// and a variant conversion; a member the document lacks, or one whose value
// does not convert, gives no value to read.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "serializers/internal/core.h"
#include "serializers/internal/dataset_list_reader.h"
#include "serializers/internal/dataset_list_stream_reader.h"
#include "serializers/internal/dataset_list_writer.h"
#include "uLightJSON.h"

namespace zorSerializerCore {
namespace {

using uLightJSON::TLightJSONbase;
using uLightJSON::TLightJSONlist;
using uLightJSON::TLightJSONobject;
using uLightJSON::TLightJSONstring;

// Hands `value` to `container` (which then owns it); if Add raises, the
// handle still owns it and frees it.
template <class Container, class Value>
Value* AddOwned(Container& container, std::unique_ptr<Value>& value) {
  Value* raw = value.get();
  if (container.Add(raw) >= 0) value.release();
  return raw;
}

struct TLightWriterModel {
  // A list, or none for the two lists written as text as they fill: the root
  // and the records of a root entry.
  using List = std::unique_ptr<TLightJSONlist>;
  using Entry = std::unique_ptr<TLightJSONobject>;  // none for a root entry

  List NewList() { return text_.StartRoot() ? List() : List(TLightJSONlist::Generate()); }

  List NewRecordList(const std::string& name) {
    if (!text_.EnterEntry()) return List(TLightJSONlist::Generate());
    // A root entry: its text around the records, from the entry itself with
    // an empty "Items".
    Entry entry = NewEntry(name, List(TLightJSONlist::Generate()));
    text_.OpenEntry(uLightJSON::TLightJSON::GenerateText(entry.get()));
    return List();
  }

  void AddFieldEntry(List& record, const std::u16string& fieldName, const std::string& value, int32_t size) {
    auto owned = std::make_unique<TLightJSONobject>(true);
    TLightJSONobject* entry = AddOwned(*record, owned);
    entry->Add(u"Name", fieldName);
    entry->Add(u"Value", value);  // 8-bit, converted from the system code page
    entry->Add(u"Size", size);
    entry->Add(u"Type", u"string");
  }

  void AddRecord(List& records, List record) {
    if (records) {
      AddOwned(*records, record);
      return;
    }
    text_.AddRecord(uLightJSON::TLightJSON::GenerateText(record.get()));
  }  // a root entry's record is freed here

  Entry NewDataSetEntry(const std::string& name, List records) {
    if (text_.LeaveEntry()) {
      text_.CloseEntry();
      return Entry();
    }
    return NewEntry(name, std::move(records));
  }

  void AddDetailEntry(List& record, Entry entry, const std::u16string& indexFieldNames,
                      const std::u16string& masterFields) {
    entry->Add(u"Type", u"dataset");
    entry->Add(u"IndexFieldNames", indexFieldNames);
    entry->Add(u"MasterFields", masterFields);
    AddOwned(*record, entry);
  }

  void AddRootEntry(List&, Entry) {}  // written already

  std::string Text(List&) { return text_.Finish(); }

 private:
  static Entry NewEntry(const std::string& name, List records) {
    auto entry = std::make_unique<TLightJSONobject>(true);
    entry->Add(u"Name", name);  // 8-bit, converted from the system code page
    TLightJSONlist* raw = records.get();
    if (entry->Add(u"Items", raw) >= 0) records.release();
    return entry;
  }

  TRootRecordText text_;
};

struct TLightReaderModel {
  using Document = std::unique_ptr<TLightJSONbase>;
  using Node = const TLightJSONbase*;
  static constexpr bool kLastDuplicateWins = false;  // OldGetField finds the first

  static bool Parse(const std::string& text, Document& document) {
    document.reset(uLightJSON::TLightJSON::ParseText(text));
    return document != nullptr;
  }
  static Node Root(const Document& document) { return document.get(); }
  static bool IsList(Node node) { return node != nullptr && node->SelfType() == uLightJSON::jsList; }
  static bool IsObject(Node node) { return node != nullptr && node->SelfType() == uLightJSON::jsObject; }
  static int Count(Node list) { return list->GetCount(); }
  static Node Child(Node list, int index) { return list->GetChild(index); }

  static std::optional<Node> FindList(Node object, std::u16string_view name) {
    Node member = Member(object, name);
    if (!IsList(member)) return std::nullopt;
    return member;
  }

  static std::optional<std::u16string> FindText(Node object, std::u16string_view name) {
    Node member = Member(object, name);
    if (member == nullptr) return std::nullopt;
    // A string's variant converts to its own text: taken without the variant.
    if (member->SelfType() == uLightJSON::jsString) return static_cast<const TLightJSONstring*>(member)->TextValue;
    try {
      return member->GetValue().ToU16String();
    } catch (const platform::EConvertError&) {
      return std::nullopt;  // a list, an object or null: no text to read
    }
  }

  // Compared with the integer 0 first; only a value other than 0 is converted.
  static std::optional<int64_t> FindInteger(Node object, std::u16string_view name) {
    Node member = Member(object, name);
    if (member == nullptr) return std::nullopt;
    const platform::Variant value = member->GetValue();
    try {
      if (value == platform::Variant(int32_t{0})) return 0;
      return value.ToInt64();
    } catch (const platform::EConvertError&) {
      return std::nullopt;
    }
  }

  // "Type" compared as a variant with the 8-bit text "string", case-sensitively.
  static std::optional<bool> IsFieldEntry(Node object) {
    Node type = Member(object, u"Type");
    if (type == nullptr) return std::nullopt;
    try {
      return type->GetValue() == platform::Variant(std::string("string"));
    } catch (const platform::EConvertError&) {
      return false;  // a value that cannot be compared with a text is not "string"
    }
  }

  static bool HasMember(Node object, std::u16string_view name) { return Member(object, name) != nullptr; }

 private:
  static Node Member(Node object, std::u16string_view name) {
    return static_cast<const TLightJSONobject*>(object)->OldGetField(name);
  }
};

}  // namespace

std::string SerializeWithLightModel(platform::TObjectList* list) {
  return TDataSetListWriter<TLightWriterModel>().Write(list);
}

platform::TObjectList* DeSerializeWithLightModel(const std::string& text, const TDataSetFactory& factory) {
  return ReadTextByRecords<TLightReaderModel>(text, factory);
}

platform::TObjectList* ReadTreeWithLightModel(const std::string& text, const TDataSetFactory& factory) {
  return TDataSetListReader<TLightReaderModel>(factory).Read(text);
}

platform::TObjectList* ReadStreamWithLightModel(platform::TStream& stream, const TDataSetFactory& factory,
                                                int32_t pieceSize) {
  return TDataSetListStreamReader<TLightReaderModel>(factory, stream, pieceSize).Read();
}

}  // namespace zorSerializerCore
