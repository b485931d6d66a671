// The small interface through which JSON Pointer, Patch, Merge Patch and diff
// are written once for both JSON models: each model gives a traits class
// (src/docjson/internal/doc_model.h, src/uLightJSON/internal/light_model.h)
// that satisfies JsonModel, and the algorithms (json_equal.h,
// json_pointer_walk.h, json_patch_apply.h, json_merge_patch.h, json_diff.h)
// are templates over it.
//
// A Node is a plain handle to a value, owned elsewhere (its document or an
// Owned); an empty Node stands for an absent value, which both models write
// as null. An Owned holds a value nobody else owns (a reference for the
// document model, a unique pointer for the light one). Edits take the
// container's Node and hand values in and out as Owned.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zor_json::internal {

// The kinds the algorithms tell apart. kOther is a value that is no JSON
// (a method value of the document model); it equals only itself.
enum class JsonKind : uint8_t { kNull, kBoolean, kNumber, kString, kArray, kObject, kOther };

template <typename M>
concept JsonModel = requires(typename M::Node n, typename M::Owned o, std::u16string_view s, size_t i, size_t& pos) {
  // Whether an object may hold two members of one name (FindMember then
  // finds the first), and whether this one does.
  { M::kKeepsRepeatedNames } -> std::convertible_to<bool>;
  { M::HasRepeatedNames(n) } -> std::same_as<bool>;
  // Reading.
  { M::Get(o) } -> std::same_as<typename M::Node>;
  { M::KindOf(n) } -> std::same_as<JsonKind>;
  { M::BooleanOf(n) } -> std::same_as<bool>;
  { M::TextOf(n) } -> std::convertible_to<std::u16string_view>;
  { M::SameNumber(n, n) } -> std::same_as<bool>;
  { M::NumberAsDouble(n) } -> std::same_as<double>;
  { M::SameOther(n, n) } -> std::same_as<bool>;
  { M::Size(n) } -> std::same_as<size_t>;  // elements of an array, members of an object
  { M::ElementAt(n, i) } -> std::same_as<typename M::Node>;
  { M::FindMember(n, s, n) } -> std::same_as<bool>;  // true and the value when the member exists
  // M::ForEachMember(object, f) calls f(std::u16string_view name, Node value)
  // for each member in the model's order.

  // Editing a container (the name or index is known to be valid).
  M::InsertElement(n, i, std::move(o));  // before element i (i == Size: append)
  { M::RemoveElement(n, i) } -> std::same_as<typename M::Owned>;
  { M::SwapElement(n, i, std::move(o)) } -> std::same_as<typename M::Owned>;  // gives the old value
  M::AddMember(n, s, std::move(o));                                           // a name the object lacks; goes last
  { M::SwapMember(n, s, std::move(o)) } -> std::same_as<typename M::Owned>;
  { M::RemoveMember(n, s, pos) } -> std::same_as<typename M::Owned>;  // and where it stood
  M::RestoreMember(n, i, s, std::move(o));                            // puts a removed member back where it stood

  // Building.
  { M::Clone(n) } -> std::same_as<typename M::Owned>;  // a deep copy (an absent value gives null)
  { M::NewObject() } -> std::same_as<typename M::Owned>;
  { M::NewArray() } -> std::same_as<typename M::Owned>;
  { M::NewString(s) } -> std::same_as<typename M::Owned>;
};

// "a number", "an object", ...: what messages call a value of the kind.
inline const char* KindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::kNull: return "null";
    case JsonKind::kBoolean: return "a boolean";
    case JsonKind::kNumber: return "a number";
    case JsonKind::kString: return "a string";
    case JsonKind::kArray: return "an array";
    case JsonKind::kObject: return "an object";
    case JsonKind::kOther: return "a value that is not JSON";
  }
  return "a value";
}

}  // namespace zor_json::internal
