// Document trees compared node by node: kinds, member names, and scalar
// values exactly (doubles by their bits, currencies by their ticks).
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

}  // namespace zortest
