// Comparing values, and the text forms of Merge and Compare.
#include <cmath>

#include "docjson.h"

namespace docjson {
namespace {

bool IsScalar(TDocType kind) {
  return kind == stBoolean || kind == stDouble || kind == stCurrency || kind == stInt || kind == stString;
}

// Code-unit order of two texts, each ending at its end or at its first NUL.
TDocCompareResult CompareTexts(const std::u16string& a, const std::u16string& b) {
  for (size_t i = 0;; ++i) {
    const char16_t x = i < a.size() ? a[i] : u'\0';
    const char16_t y = i < b.size() ? b[i] : u'\0';
    if (x != y) return x < y ? cpLess : cpGreat;
    if (x == u'\0') return cpEqu;
  }
}

// The number a scalar stands for (a boolean 0 or 1, a currency its amount).
long double NumberOf(const TDocValue& v) {
  switch (v.GetDataType()) {
    case stBoolean: return v.AsBoolean() ? 1 : 0;
    case stInt: return static_cast<long double>(v.AsInteger());
    case stCurrency: return static_cast<long double>(v.AsCurrency().ticks) / 10000;
    default: return v.AsDouble();
  }
}

// A currency in ten-thousandths, any other number scaled by 10000 to match.
long double ScaledNumberOf(const TDocValue& v) {
  if (v.IsType(stCurrency)) return static_cast<long double>(v.AsCurrency().ticks);
  return NumberOf(v) * 10000;
}

}  // namespace

void TDocValue::Merge(const std::u16string& text) {
  // The parsed value is new, so sharing it costs nothing.
  Merge(ParseString(text.c_str(), false, true), true);
}

TDocCompareResult TDocValue::Compare(const IDocValue& other) {
  const TDocType otherKind = ObjectGetType(other);
  if (!IsScalar(kind_) || !IsScalar(otherKind)) return cpError;
  if (kind_ == stString || otherKind == stString) return CompareTexts(AsString(), other->AsString());
  auto integral = [](TDocType k) { return k == stBoolean || k == stInt; };
  if (integral(kind_) && integral(otherKind)) {
    const int64_t a = AsInteger(), b = other->AsInteger();
    return a < b ? cpLess : a == b ? cpEqu : cpGreat;
  }
  long double difference;
  if (kind_ == stCurrency || otherKind == stCurrency)
    difference = (ScaledNumberOf(*this) - ScaledNumberOf(*other)) / 10000;
  else
    difference = NumberOf(*this) - NumberOf(*other);
  if (std::isnan(difference)) return cpLess;
  return difference < 0 ? cpLess : difference == 0 ? cpEqu : cpGreat;
}

TDocCompareResult TDocValue::Compare(const std::u16string& text) {
  IDocValue parsed = ParseString(text.c_str(), false, true);
  if (!parsed) return cpError;
  return Compare(parsed);
}

}  // namespace docjson
