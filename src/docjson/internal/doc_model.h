// The document model seen through the JsonModel interface
// (json_common/internal/json_model.h): nodes are plain value pointers (null
// for none, which reads as null), owned values counted references.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "docjson/value.h"
#include "json_common/internal/json_model.h"

namespace docjson::internal {

// Adapts document values to the static interface that generic JSON code is written against, so
// that code can read, compare and edit a document without knowing its classes. Reading goes
// through borrowed pointers: KindOf classifies a node first, and the accessor matching that kind
// may then be called. Editing passes counted references, and swaps and removals hand the displaced
// value back so that a caller can put it back later. There is no state here; everything lives in
// the nodes passed in.
struct DocModel {
  using Node = TDocValue*;
  using Owned = IDocValue;
  using JsonKind = zor_json::internal::JsonKind;
  static constexpr bool kKeepsRepeatedNames = false;
  static bool HasRepeatedNames(Node) { return false; }

  static Node Get(const Owned& value) { return value.Get(); }

  // Three stored types collapse into kNumber, so NumberAsDouble and SameNumber must look at the
  // data type again. A null pointer is answered before any dereference; the accessors below have
  // no such check.
  static JsonKind KindOf(Node value) {
    if (value == nullptr) return JsonKind::kNull;
    switch (value->GetDataType()) {
      case stNull: return JsonKind::kNull;
      case stBoolean: return JsonKind::kBoolean;
      case stDouble:
      case stCurrency:
      case stInt: return JsonKind::kNumber;
      case stString: return JsonKind::kString;
      case stArray: return JsonKind::kArray;
      case stObject: return JsonKind::kObject;
      case stMethod: return JsonKind::kOther;
    }
    return JsonKind::kOther;
  }
  static bool BooleanOf(Node value) { return value->AsBoolean(); }
  static std::u16string TextOf(Node value) { return value->AsString(); }
  // Integers beyond 2^53 may round here, which is why SameNumber does not compare integers through
  // this function.
  static double NumberAsDouble(Node value) {
    switch (value->GetDataType()) {
      case stInt: return static_cast<double>(value->AsInteger());
      case stCurrency: return value->AsCurrency().ToDouble();
      default: return value->AsDouble();
    }
  }
  // Integers and currencies compare exactly with each other; against a
  // double, an integer must be that double exactly, and a currency's
  // decimal value must read as that double.
  static bool SameNumber(Node a, Node b) {
    const TDocType ka = a->GetDataType(), kb = b->GetDataType();
    if (ka == kb) {
      if (ka == stInt) return a->AsInteger() == b->AsInteger();
      if (ka == stCurrency) return a->AsCurrency() == b->AsCurrency();
      return a->AsDouble() == b->AsDouble();
    }
    if (ka == stDouble || kb == stDouble) {
      const Node other = ka == stDouble ? b : a;
      const double number = (ka == stDouble ? a : b)->AsDouble();
      if (other->GetDataType() == stCurrency) return other->AsCurrency().ToDouble() == number;
      return IntegerIs(other->AsInteger(), number);
    }
    // An integer and a currency.
    const int64_t integer = (ka == stInt ? a : b)->AsInteger();
    // A tick is a ten-thousandth: 30000 ticks equal the integer 3, while 25000 (2.5) leave a
    // remainder and equal none. Dividing the ticks avoids the overflow that multiplying a large
    // integer by 10000 could cause.
    const int64_t ticks = (ka == stCurrency ? a : b)->AsCurrency().ticks;
    return ticks % 10000 == 0 && ticks / 10000 == integer;
  }
  static bool SameOther(Node a, Node b) { return a->AsMethod() == b->AsMethod(); }

  static size_t Size(Node value) {
    if (const TDocArray* array = value->AsArray()) return static_cast<size_t>(array->Length());
    return static_cast<size_t>(value->AsObject()->Count());
  }
  // The pointer is not counted, so it must not outlive the array's own hold on the element.
  static Node ElementAt(Node array, size_t index) { return array->AsArray()->GetO(static_cast<int32_t>(index)).Get(); }
  // The result separates a missing name (false, `value` untouched) from a member holding no value
  // (true, `value` null).
  static bool FindMember(Node object, std::u16string_view name, Node& value) {
    const TDocAvlEntry* entry = object->AsObject()->Search(name);
    if (entry == nullptr) return false;
    value = entry->GetValue().Get();
    return true;
  }
  template <typename F>
  static void ForEachMember(Node object, F&& visit) {
    TDocAvlIterator cursor(*object->AsObject());
    while (cursor.MoveNext()) {
      const TDocAvlEntry* entry = cursor.GetIter();
      visit(entry->GetName(), entry->GetValue().Get());
    }
  }

  static void InsertElement(Node array, size_t index, Owned value) {
    array->AsArray()->Insert(static_cast<int32_t>(index), value);
  }
  static Owned RemoveElement(Node array, size_t index) { return array->AsArray()->Delete(static_cast<int32_t>(index)); }
  static Owned SwapElement(Node array, size_t index, Owned value) {
    TDocArray* elements = array->AsArray();
    // Taken before the overwrite, so this reference keeps the old value alive for the caller.
    Owned old = elements->GetO(static_cast<int32_t>(index));
    elements->PutO(static_cast<int32_t>(index), std::move(value));
    return old;
  }
  // Members stand in the order of their names' hashes, wherever they are added.
  static void AddMember(Node object, std::u16string_view name, Owned value) {
    object->AsObject()->PutO(name, std::move(value));
  }
  // The name must already be present, since the entry is used unchecked. Only its value changes,
  // so the table keeps its shape.
  static Owned SwapMember(Node object, std::u16string_view name, Owned value) {
    TDocAvlEntry* entry = object->AsObject()->Search(name);
    Owned old = entry->GetValue();
    entry->SetValue(std::move(value));
    return old;
  }
  // The position is a constant 0, because RestoreMember ignores it: hash order alone decides where
  // a member returns.
  static Owned RemoveMember(Node object, std::u16string_view name, size_t& position) {
    position = 0;
    return object->AsObject()->Delete(name);
  }
  static void RestoreMember(Node object, size_t, std::u16string_view name, Owned value) {
    object->AsObject()->PutO(name, std::move(value));
  }

  static Owned Clone(Node value) { return value ? value->Clone() : Owned(); }
  static Owned NewObject() { return Owned(TDocValue::Make(stObject)); }
  static Owned NewArray() { return Owned(TDocValue::Make(stArray)); }
  static Owned NewString(std::u16string_view text) { return Owned(TDocValue::Make(text)); }

 private:
  // The range test comes first because casting an out-of-range double to int64_t is undefined; its
  // negated form also turns NaN away.
  static bool IntegerIs(int64_t integer, double number) {
    // 2^63 is the first double past the integers; below -2^63 none is one.
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) return false;
    // Truncation rejects fractions such as 2.5. Comparing as integers keeps 9007199254740993 apart
    // from 9007199254740992.0, which converting the integer to double would make equal.
    return std::trunc(number) == number && static_cast<int64_t>(number) == integer;
  }
};

static_assert(zor_json::internal::JsonModel<DocModel>);

}  // namespace docjson::internal
