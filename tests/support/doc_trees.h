// Document trees compared node by node: kinds, member names, and scalar
// values exactly (doubles by their bits, currencies by their ticks); and
// the shapes of their member tables (root, links, balance factors).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "docjson.h"
#include "platform/strings.h"

namespace zortest {

// An object's member names in the table's order.
inline std::vector<std::u16string> NamesOf(const docjson::IDocValue& object) {
  const docjson::IDocValue names = object->AsObject()->GetNames();
  std::vector<std::u16string> out;
  for (int32_t i = 0; i < names->AsArray()->Length(); ++i) out.push_back(names->AsArray()->GetS(i));
  return out;
}

inline void ExpectSameTree(const docjson::IDocValue& a, const docjson::IDocValue& b, const std::string& where) {
  using namespace docjson;
  ASSERT_TRUE(a && b) << where;
  ASSERT_EQ(a->GetDataType(), b->GetDataType()) << where;
  switch (a->GetDataType()) {
    case stArray: {
      TDocArray& x = *a->AsArray();
      TDocArray& y = *b->AsArray();
      ASSERT_EQ(x.Length(), y.Length()) << where;
      for (int32_t i = 0; i < x.Length(); ++i)
        ExpectSameTree(x.GetO(i), y.GetO(i), where + "[" + std::to_string(i) + "]");
      break;
    }
    case stObject: {
      const std::vector<std::u16string> names = NamesOf(a);
      ASSERT_EQ(names, NamesOf(b)) << where;
      for (const std::u16string& name : names)
        ExpectSameTree(a->AsObject()->GetO(name), b->AsObject()->GetO(name), where + "." + platform::ToUtf8(name));
      break;
    }
    case stDouble: {
      const double x = a->AsDouble(), y = b->AsDouble();
      ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0) << where << ": " << x << " and " << y;
      break;
    }
    case stCurrency: ASSERT_EQ(a->AsCurrency().ticks, b->AsCurrency().ticks) << where; break;
    case stInt: ASSERT_EQ(a->AsInteger(), b->AsInteger()) << where; break;
    case stString: ASSERT_EQ(a->AsString(), b->AsString()) << where; break;
    default: ASSERT_EQ(a->AsJSon(false, true), b->AsJSon(false, true)) << where; break;
  }
}

// Every member table below `value` as text: its entries in preorder, one
// letter each for the balance factor and which children the entry has,
// then the members' values in member order. With the names in member order
// this fixes each table's tree: root, links and factors.
inline void AppendShape(const docjson::IDocValue& value, std::string& out) {
  using namespace docjson;
  if (!value) return;
  if (TDocArray* array = value->AsArray()) {
    out += '[';
    for (int32_t i = 0; i < array->Length(); ++i) AppendShape(array->GetO(i), out);
    out += ']';
    return;
  }
  TDocTableString* table = value->AsObject();
  if (!table) return;
  out += '{';
  std::vector<const TDocAvlEntry*> pending{table->GetRoot()};
  while (!pending.empty()) {
    const TDocAvlEntry* e = pending.back();
    pending.pop_back();
    if (!e) continue;
    out += static_cast<char>('a' + (e->GetBalance() + 1) * 4 + (e->GetLess() ? 2 : 0) + (e->GetGreater() ? 1 : 0));
    pending.push_back(e->GetGreater());
    pending.push_back(e->GetLess());
  }
  out += ':';
  TDocAvlIterator cursor(*table);
  for (cursor.First(); TDocAvlEntry* e = cursor.GetIter(); cursor.Next()) AppendShape(e->GetValue(), out);
  out += '}';
}

inline std::string ShapeOf(const docjson::IDocValue& value) {
  std::string out;
  AppendShape(value, out);
  return out;
}

// Both documents' member tables have the same trees (the names are
// ExpectSameTree's to compare).
inline void ExpectSameShape(const docjson::IDocValue& a, const docjson::IDocValue& b, const std::string& where) {
  const std::string x = ShapeOf(a), y = ShapeOf(b);
  if (x == y) return;
  size_t at = 0;
  while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
  const size_t from = at < 20 ? 0 : at - 20;
  ADD_FAILURE() << where << ": the member tables' trees differ at shape letter " << at << ": ..." << x.substr(from, 40)
                << " and ..." << y.substr(from, 40);
}

}  // namespace zortest
