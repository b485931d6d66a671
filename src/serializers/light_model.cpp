// Reading the dataset-list document over the light JSON model
// (zorSerializer): the 8-bit text is parsed unconverted (strings are decoded
// as UTF-8) and every member is read through OldGetField and a variant
// conversion; a member the document lacks, or one whose value does not
// convert, gives no value to read. (Writing is stream_writer.cpp's.)
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "serializers/internal/core.h"
#include "serializers/internal/dataset_list_reader.h"
#include "serializers/internal/dataset_list_stream_reader.h"
#include "uLightJSON.h"

namespace zorSerializerCore {
namespace {

using uLightJSON::TLightJSONbase;
using uLightJSON::TLightJSONobject;
using uLightJSON::TLightJSONstring;

struct TLightReaderModel {
  using Document = std::unique_ptr<TLightJSONbase>;
  using Node = const TLightJSONbase*;
  static constexpr bool kLastDuplicateWins = false;   // OldGetField finds the first
  static constexpr bool kMissingTextIsEmpty = false;  // no value to read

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
