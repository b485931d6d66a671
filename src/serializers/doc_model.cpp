// Reading the dataset-list document over the document model (zorSerializer2
// to zorSerializer6): the text is converted from the system code page,
// parsed with DV, and members are read by name: a missing text member reads
// as "", a missing "Size" as 0, and a missing "Type" is not "string".
// (Writing is stream_writer.cpp's.)
#include <optional>
#include <string>
#include <string_view>

#include "docjson.h"
#include "platform/exceptions.h"
#include "platform/strings.h"
#include "serializers/internal/core.h"
#include "serializers/internal/dataset_list_reader.h"
#include "serializers/internal/dataset_list_stream_reader.h"

namespace zorSerializerCore {
namespace {

using docjson::IDocValue;
using docjson::TDocValue;

struct TDocReaderModel {
  using Document = IDocValue;
  using Node = TDocValue*;                           // held by its container while the document lives
  static constexpr bool kLastDuplicateWins = true;   // a member put again replaces the value
  static constexpr bool kMissingTextIsEmpty = true;  // GetS of a missing member gives ""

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
