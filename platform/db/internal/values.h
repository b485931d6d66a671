// Private to the dataset layer: the stored form of field values and the
// conversions between it, texts and variants.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/db/fields.h"
#include "platform/variant.h"

namespace platform::internal {

// A stored value: null, or the one kind its field's type holds (integers as
// int64_t, floats and date-times as double, booleans, 8-bit text).
using Value = std::variant<std::monostate, int64_t, double, bool, std::string>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Orders two values of one field: null first, numbers by value (NaN last),
// false before true, text by unsigned byte. Returns <0, 0 or >0. Inline: it
// is the index's inner loop.
inline int CompareValues(const Value& a, const Value& b) {
  if (a.index() != b.index()) {
    // Mixed kinds only meet when one side is null; keep a total order anyway.
    return a.index() < b.index() ? -1 : 1;
  }
  switch (a.index()) {
    case 0: return 0;
    case 1: {
      int64_t x = std::get<int64_t>(a), y = std::get<int64_t>(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 2: {
      double x = std::get<double>(a), y = std::get<double>(b);
      bool nx = std::isnan(x), ny = std::isnan(y);
      if (nx || ny) return nx == ny ? 0 : (nx ? 1 : -1);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 3: return static_cast<int>(std::get<bool>(a)) - static_cast<int>(std::get<bool>(b));
    default: {
      int c = std::get<std::string>(a).compare(std::get<std::string>(b));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
}

// What kind of value a field type stores.
enum class ValueKind { kText, kInteger, kFloat, kDateTime, kBoolean };
ValueKind KindOf(TFieldType type);

// Conversions for field `f` (its type and name give the rules and the
// messages). The *ToValue forms raise EConvertError for text or variants the
// kind cannot read, EDatabaseError for values out of the field's range or size.
std::string ValueToText(const TField& f, const Value& v);
Value TextToValue(const TField& f, std::string_view text);
Value VariantToValue(const TField& f, const Variant& v);
Variant ValueToVariant(const TField& f, const Value& v);
Value Int64ToValue(const TField& f, int64_t v);
Value DoubleToValue(const TField& f, double v);
Value BoolToValue(const TField& f, bool v);
Value DateTimeToValue(const TField& f, double v);
int64_t ValueToInt64(const TField& f, const Value& v);
double ValueToDouble(const TField& f, const Value& v);
bool ValueToBool(const TField& f, const Value& v);
double ValueToDateTime(const TField& f, const Value& v);
// `v` (a value of field `from`) as a value of field `to`, or nothing when it
// does not convert.
std::optional<Value> CoerceValue(const TField& from, const Value& v, const TField& to);

// The boolean texts a field reads: true/false, t/f, yes/no, y/n, 1/0, in any
// case.
bool TryTextToBool(std::string_view text, bool& value);
// The date-time text form and its reader.
std::string DateTimeToText(double value);
bool TryTextToDateTime(std::string_view text, double& value);

// Case folding for ASCII and Latin-1 letters, used for field names and
// case-insensitive matching.
std::u16string FoldCase(std::u16string_view text);
bool SameName(std::u16string_view a, std::u16string_view b);
// Splits "A; B;C" at semicolons, trimming blanks; empty parts are dropped.
std::vector<std::u16string> SplitFieldNames(std::u16string_view names);
// A UTF-16 name as 8-bit text for messages.
std::string NameForMessage(std::u16string_view name);

}  // namespace platform::internal
