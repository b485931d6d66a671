// A record parsed into a TRecordTape, seen as the source that filling reads
// (TDataSetListReader::FillRecords and Widen): a root entry whose "Items"
// holds that one record, with the tape's records, elements and members
// below it. It answers only what filling asks: "Items" lists and the
// "Name" and "Value" texts, ASCII as the tape holds them. A text member an
// element lacks reads as the model reads it (Model::kMissingTextIsEmpty).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "serializers/internal/record_tape.h"

namespace zorSerializerCore {

template <class Model>
struct TTapeModel {
  struct Node {
    enum TKind { kEntry, kRecords, kRecord, kObject };
    const TRecordTape* tape = nullptr;
    TKind kind = kEntry;
    const TRecordTape::TRecord* record = nullptr;  // kRecord; kRecords of the root entry: its one record
    const TRecordTape::TObject* object = nullptr;  // kObject; kRecords of an element: the element
  };

  // The root entry of the tape's record.
  static Node Root(const TRecordTape& tape) { return Node{&tape, Node::kEntry}; }

  static bool IsList(const Node& node) { return node.kind == Node::kRecords || node.kind == Node::kRecord; }
  static bool IsObject(const Node& node) { return node.kind == Node::kEntry || node.kind == Node::kObject; }
  static int Count(const Node& node) {
    if (node.kind == Node::kRecord) return static_cast<int>(node.record->elementCount);
    return node.object != nullptr ? static_cast<int>(node.object->recordCount) : 1;
  }
  static Node Child(const Node& node, int index) {
    const auto at = static_cast<std::size_t>(index);
    if (node.kind == Node::kRecord)
      return Node{node.tape, Node::kObject, nullptr, &node.tape->Element(*node.record, at)};
    const TRecordTape::TRecord* record = node.object != nullptr ? &node.tape->Record(*node.object, at) : node.record;
    return Node{node.tape, Node::kRecord, record, nullptr};
  }

  static std::optional<Node> FindList(const Node& node, std::u16string_view name) {
    if (name != u"Items") return std::nullopt;
    if (node.kind == Node::kEntry) return Node{node.tape, Node::kRecords, &node.tape->Top(), nullptr};
    if (node.kind != Node::kObject || !node.object->Has(TRecordTape::kItems)) return std::nullopt;
    return Node{node.tape, Node::kRecords, nullptr, node.object};
  }

  static std::optional<std::string_view> FindText(const Node& node, std::u16string_view name) {
    if (node.kind == Node::kObject) {
      if (name == u"Name" && node.object->Has(TRecordTape::kName)) return node.object->name;
      if (name == u"Value" && node.object->Has(TRecordTape::kValue)) return node.object->value;
    }
    if (Model::kMissingTextIsEmpty) return std::string_view();
    return std::nullopt;
  }
};

}  // namespace zorSerializerCore
