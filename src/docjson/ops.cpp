// Clone, merge and compare.
//
// Clone and Merge set the processing flag on the container they are working
// on, so a document that reaches itself stops there: Clone leaves an empty
// slot (a valueless member) for the inner reference, Merge leaves the inner
// target untouched.
#include <cmath>
#include <utility>
#include <vector>

#include "docjson.h"
#include "docjson/internal/processing_guard.h"

namespace docjson {
namespace {

using internal::ProcessingGuard;

IDocValue CloneOf(const IDocValue& value) { return value ? value->Clone() : nullptr; }

bool SameKind(const IDocValue& a, const IDocValue& b) { return a && b && a->GetDataType() == b->GetDataType(); }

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

IDocValue TDocValue::Clone() {
  switch (kind_) {
    case stNull: return nullptr;
    case stBoolean: return new TDocValue(payload_.boolean);
    case stDouble: return new TDocValue(payload_.number);
    case stCurrency: return new TDocValue(platform::Currency::FromTicks(payload_.integer));
    case stInt: return new TDocValue(payload_.integer);
    case stString: return new TDocValue(std::u16string_view(storage_.text));
    case stMethod: return new TDocValue(payload_.method);
    case stObject: {
      if (processing_) return nullptr;
      ProcessingGuard guard(*this);
      IDocValue copy = new TDocValue(stObject);
      TDocTableString* members = copy->AsObject();
      auto cursor = storage_.table.GetEnumerator();
      while (cursor->MoveNext()) {
        const TDocAvlEntry* entry = cursor->GetIter();
        members->PutO(entry->GetName(), CloneOf(entry->GetValue()));
      }
      return copy;
    }
    case stArray: {
      if (processing_) return nullptr;
      ProcessingGuard guard(*this);
      IDocValue copy = new TDocValue(stArray);
      TDocArray* elements = copy->AsArray();
      for (int32_t i = 0; i < storage_.array.Length(); ++i) elements->Add(CloneOf(storage_.array.GetO(i)));
      return copy;
    }
  }
  return nullptr;
}

void TDocValue::Merge(const IDocValue& source, bool byReference) {
  if (!ObjectIsType(source, kind_)) return;
  switch (kind_) {
    case stNull: return;
    case stBoolean: payload_.boolean = source->AsBoolean(); return;
    case stDouble: payload_.number = source->AsDouble(); return;
    case stCurrency: payload_.integer = source->AsCurrency().ticks; return;
    case stInt: payload_.integer = source->AsInteger(); return;
    case stString: storage_.text = source->AsString(); return;
    case stMethod: payload_.method = source->AsMethod(); return;
    case stObject: {
      if (processing_) return;
      ProcessingGuard guard(*this);
      // A snapshot of the source's members: the source may be this object.
      std::vector<std::pair<std::u16string, IDocValue>> incoming;
      auto cursor = source->AsObject()->GetEnumerator();
      while (cursor->MoveNext()) incoming.emplace_back(cursor->GetIter()->GetName(), cursor->GetIter()->GetValue());
      TDocTableString* members = &storage_.table;
      for (const auto& [name, value] : incoming) {
        IDocValue current = members->GetO(name);
        if (SameKind(current, value))
          current->Merge(value, false);
        else
          members->PutO(name, byReference ? value : CloneOf(value));
      }
      return;
    }
    case stArray: {
      if (processing_) return;
      ProcessingGuard guard(*this);
      const TDocArray* incoming = source->AsArray();
      const int32_t length = incoming->Length();
      for (int32_t i = 0; i < length; ++i) {
        IDocValue current = storage_.array.GetO(i);
        IDocValue value = incoming->GetO(i);
        if (SameKind(current, value))
          current->Merge(value, false);
        else
          storage_.array.PutO(i, byReference ? value : CloneOf(value));
      }
      return;
    }
  }
}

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
