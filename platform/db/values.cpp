// Stored field values: ordering, text forms and conversions.
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/datetime.h"
#include "platform/db/internal/values.h"
#include "platform/exceptions.h"
#include "platform/strings.h"

namespace platform::internal {
namespace {

// The platform's date range: 0001-01-01 to 9999-12-31.
constexpr double kMinDateTime = -693593.0;
// Exclusive: 9999-12-31 is day 2958465, so 2958465.75, which is 18:00 on that day, still passes.
constexpr double kMaxDateTime = 2958466.0;

std::string FieldLabel(const TField& f) { return "'" + NameForMessage(f.FieldName()) + "'"; }

[[noreturn]] void NotValid(const TField& f, std::string_view text, const char* kind) {
  throw EConvertError("'" + std::string(text) + "' is not a valid " + kind + " value for field " + FieldLabel(f));
}

[[noreturn]] void OutOfRange(const TField& f, const std::string& value, int64_t lo, int64_t hi) {
  throw EDatabaseError(value + " is not a valid value for field " + FieldLabel(f) + ". The allowed range is " +
                       IntToStr(lo) + " to " + IntToStr(hi));
}

// The default covers ftInteger and ftAutoInc, both 32 bits wide. ValueToVariant relies on every
// integer type but ftLargeint staying within int32_t.
void IntegerRange(TFieldType type, int64_t& lo, int64_t& hi) {
  switch (type) {
    case ftSmallint: lo = -32768, hi = 32767; break;
    case ftWord: lo = 0, hi = 65535; break;
    case ftLargeint: lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max(); break;
    default: lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max(); break;
  }
}

// The limit counts bytes, not characters, and longer text is refused rather than cut. Memo and
// blob fields have no limit.
Value CheckedText(const TField& f, std::string_view text) {
  const bool unlimited = f.DataType() == ftMemo || f.DataType() == ftBlob;
  if (!unlimited && text.size() > static_cast<size_t>(f.Size())) {
    throw EDatabaseError("Value of " + IntToStr(static_cast<int64_t>(text.size())) + " bytes too long for field " +
                         FieldLabel(f) + " of size " + IntToStr(f.Size()));
  }
  return std::string(text);
}

// Reads `count` digits (exactly) at text[pos...]; advances pos.
bool ReadDigits(std::string_view text, size_t& pos, size_t minCount, size_t maxCount, int& value) {
  // Takes from minCount up to maxCount digits and leaves further ones unread: with a maximum of 4,
  // "20245" gives 2024, and the 5 left over makes the caller's next Expect fail.
  size_t start = pos;
  value = 0;
  while (pos < text.size() && pos - start < maxCount && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos - start >= minCount;
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

// Compares whole words without regard to case. Blanks around them are not trimmed, and `value`
// stays untouched on failure.
bool TryTextToBool(std::string_view text, bool& value) {
  std::u16string folded = FoldCase(Widen(text));
  if (folded == u"true" || folded == u"t" || folded == u"yes" || folded == u"y" || folded == u"1") {
    value = true;
    return true;
  }
  if (folded == u"false" || folded == u"f" || folded == u"no" || folded == u"n" || folded == u"0") {
    value = false;
    return true;
  }
  return false;
}

// The kind tells which alternative a Value of the field holds. kFloat and kDateTime both store a
// double, so a Value alone cannot tell a number from a date, and the conversions need the field as
// well. Types not listed, such as ftString, ftMemo and ftBlob, count as text.
ValueKind KindOf(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return ValueKind::kInteger;
    case ftFloat:
    case ftCurrency: return ValueKind::kFloat;
    case ftDate:
    case ftTime:
    case ftDateTime: return ValueKind::kDateTime;
    case ftBoolean: return ValueKind::kBoolean;
    default: return ValueKind::kText;
  }
}

// Picks the shortest form that keeps the milliseconds: midnight prints as a date alone, and
// milliseconds appear, zero-padded to three digits, only when they are not 0. TryTextToDateTime
// reads all three forms back.
std::string DateTimeToText(double value) {
  TDateFields d = DecodeDateTime(value);
  char buffer[64];
  if (d.hour == 0 && d.minute == 0 && d.second == 0 && d.millisecond == 0) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
  } else if (d.millisecond == 0) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second, d.millisecond);
  }
  return buffer;
}

// Accepts "2024-3-5" and "2024-3-5 7:30", the latter also with seconds and then up to three
// fraction digits; a T may stand for the blank. The year needs four digits, and anything left over
// fails.
bool TryTextToDateTime(std::string_view text, double& value) {
  size_t pos = 0;
  int year, month, day, hour = 0, minute = 0, second = 0, ms = 0;
  if (!ReadDigits(text, pos, 4, 4, year) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 1, 2, month) ||
      !Expect(text, pos, '-') || !ReadDigits(text, pos, 1, 2, day)) {
    return false;
  }
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return false;
    ++pos;
    if (!ReadDigits(text, pos, 1, 2, hour) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 1, 2, minute)) {
      return false;
    }
    if (pos < text.size()) {
      if (!Expect(text, pos, ':') || !ReadDigits(text, pos, 1, 2, second)) return false;
      if (pos < text.size()) {
        if (!Expect(text, pos, '.') || !ReadDigits(text, pos, 1, 3, ms)) return false;
      }
    }
  }
  if (pos != text.size() || hour > 23 || minute > 59 || second > 59) return false;
  double date;
  if (year < 1 || !TryEncodeDate(year, month, day, date)) return false;
  // For 1899-12-29 06:00 the date is -1 and the time 0.25, which gives -1.25 and not -0.75.
  double time = EncodeTime(hour, minute, second, ms);
  // Before 1899-12-30 the time of day counts away from the date's whole part.
  value = date < 0 ? date - time : date + time;
  return true;
}

// The index follows Value's alternatives: 0 is null, 1 an integer, 2 a double, 3 a boolean, and
// the rest a string. Null becomes empty text, which TextToValue turns back into null.
std::string ValueToText(const TField& f, const Value& v) {
  switch (v.index()) {
    case 0: return std::string();
    case 1: return IntToStr(std::get<int64_t>(v));
    case 2:
      return KindOf(f.DataType()) == ValueKind::kDateTime ? DateTimeToText(std::get<double>(v))
                                                          : FloatToStrGeneral(std::get<double>(v), 15);
    case 3: return std::get<bool>(v) ? "True" : "False";
    default: return std::get<std::string>(v);
  }
}

// Empty text is null for every kind, text fields included. Integers go on to Int64ToValue for the
// range of the type: "70000" parses, but an ftWord field refuses it.
Value TextToValue(const TField& f, std::string_view text) {
  if (text.empty()) return Value();
  ValueKind kind = KindOf(f.DataType());
  if (kind == ValueKind::kText) return CheckedText(f, text);
  switch (kind) {
    case ValueKind::kInteger: {
      int64_t n;
      if (!TryStrToInt64(text, n)) NotValid(f, text, "integer");
      return Int64ToValue(f, n);
    }
    case ValueKind::kFloat: {
      double d;
      if (!TryStrToFloat(text, d)) NotValid(f, text, "floating point");
      return Value(d);
    }
    case ValueKind::kDateTime: {
      double d;
      if (!TryTextToDateTime(text, d)) NotValid(f, text, "date and time");
      return Value(d);
    }
    case ValueKind::kBoolean: {
      bool b;
      if (!TryTextToBool(text, b)) NotValid(f, text, "boolean");
      return Value(b);
    }
    default: return Value();
  }
}

// What is stored follows the field, not the argument: 2 becomes 2.0 in a float field, day 2 in a
// date field, true in a boolean field and "2" in a text field.
Value Int64ToValue(const TField& f, int64_t v) {
  switch (KindOf(f.DataType())) {
    case ValueKind::kInteger: {
      int64_t lo, hi;
      IntegerRange(f.DataType(), lo, hi);
      if (v < lo || v > hi) OutOfRange(f, IntToStr(v), lo, hi);
      return Value(v);
    }
    case ValueKind::kFloat: return Value(static_cast<double>(v));
    case ValueKind::kDateTime: return DateTimeToValue(f, static_cast<double>(v));
    case ValueKind::kBoolean: return Value(v != 0);
    default: return CheckedText(f, IntToStr(v));
  }
}

Value DoubleToValue(const TField& f, double v) {
  switch (KindOf(f.DataType())) {
    case ValueKind::kInteger: {
      // nearbyint follows the current rounding mode, which by default takes halves to the even
      // neighbour: 2.5 gives 2 and 3.5 gives 4.
      double r = std::nearbyint(v);
      // Written as a negated range so that NaN fails it too. The bounds are -2^63, which int64_t
      // holds, and 2^63, which it does not, hence >= and <. Casting a value outside them would be
      // undefined.
      if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) {
        throw EConvertError("'" + FloatToStrGeneral(v) + "' is not a valid integer value for field " + FieldLabel(f));
      }
      return Int64ToValue(f, static_cast<int64_t>(r));
    }
    case ValueKind::kFloat: return Value(v);
    case ValueKind::kDateTime: return DateTimeToValue(f, v);
    case ValueKind::kBoolean: return Value(v != 0);
    default: return CheckedText(f, FloatToStrGeneral(v, 15));
  }
}

Value BoolToValue(const TField& f, bool v) {
  switch (KindOf(f.DataType())) {
    case ValueKind::kBoolean: return Value(v);
    // "False" takes 5 bytes, so a text field of size 4 accepts true and refuses false.
    case ValueKind::kText: return CheckedText(f, v ? "True" : "False");
    default: return Int64ToValue(f, v ? 1 : 0);
  }
}

// This method and DoubleToValue call each other without looping: DoubleToValue comes here only for
// a date field, which the first case settles, and the default case goes there only for fields that
// are neither date nor text.
Value DateTimeToValue(const TField& f, double v) {
  switch (KindOf(f.DataType())) {
    case ValueKind::kDateTime:
      if (!(v >= kMinDateTime && v < kMaxDateTime)) {
        throw EConvertError("'" + FloatToStrGeneral(v) + "' is not a valid date and time value for field " +
                            FieldLabel(f));
      }
      return Value(v);
    case ValueKind::kText:
      if (!(v >= kMinDateTime && v < kMaxDateTime)) {
        throw EConvertError("'" + FloatToStrGeneral(v) + "' is not a valid date and time value for field " +
                            FieldLabel(f));
      }
      return CheckedText(f, DateTimeToText(v));
    default: return DoubleToValue(f, v);
  }
}

Value VariantToValue(const TField& f, const Variant& v) {
  if (v.IsEmpty() || v.IsNull()) return Value();
  if (v.IsString()) return TextToValue(f, v.ToAnsiString());
  // A boolean stores as SetAsBoolean does (1 in a number field), not as the
  // variant's own -1.
  if (v.VarType() == varBoolean) return BoolToValue(f, v.ToBool());
  switch (KindOf(f.DataType())) {
    case ValueKind::kText: return CheckedText(f, v.ToAnsiString());
    case ValueKind::kInteger: return Int64ToValue(f, v.ToInt64());
    case ValueKind::kBoolean: return Value(v.ToBool());
    case ValueKind::kDateTime: return DateTimeToValue(f, v.ToDouble());
    default: return Value(v.ToDouble());
  }
}

Variant ValueToVariant(const TField& f, const Value& v) {
  switch (v.index()) {
    case 0: return Variant::Null();
    case 1:
      if (f.DataType() == ftLargeint) return Variant(std::get<int64_t>(v));
      // Int64ToValue holds these types to their ranges, which all lie within 32 bits, so its
      // values survive the cast.
      return Variant(static_cast<int32_t>(std::get<int64_t>(v)));
    case 2:
      if (KindOf(f.DataType()) == ValueKind::kDateTime) return Variant::Date(std::get<double>(v));
      return Variant(std::get<double>(v));
    case 3: return Variant(std::get<bool>(v));
    default: return Variant(std::get<std::string>(v));
  }
}

// Null reads as 0, as it does in ValueToDouble, and as false in ValueToBool, so a caller that must
// tell them apart has to test for null first. Doubles round as in DoubleToValue.
int64_t ValueToInt64(const TField& f, const Value& v) {
  switch (v.index()) {
    case 0: return 0;
    case 1: return std::get<int64_t>(v);
    case 2: {
      double r = std::nearbyint(std::get<double>(v));
      if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) {
        throw EConvertError("'" + ValueToText(f, v) + "' is not a valid integer value for field " + FieldLabel(f));
      }
      return static_cast<int64_t>(r);
    }
    case 3: return std::get<bool>(v) ? 1 : 0;
    default: {
      int64_t n;
      const std::string& text = std::get<std::string>(v);
      if (!TryStrToInt64(text, n)) NotValid(f, text, "integer");
      return n;
    }
  }
}

double ValueToDouble(const TField& f, const Value& v) {
  switch (v.index()) {
    case 0: return 0.0;
    case 1: return static_cast<double>(std::get<int64_t>(v));
    case 2: return std::get<double>(v);
    case 3: return std::get<bool>(v) ? 1.0 : 0.0;
    default: {
      double d;
      const std::string& text = std::get<std::string>(v);
      if (!TryStrToFloat(text, d)) NotValid(f, text, "floating point");
      return d;
    }
  }
}

bool ValueToBool(const TField& f, const Value& v) {
  switch (v.index()) {
    case 0: return false;
    case 1: return std::get<int64_t>(v) != 0;
    case 2: return std::get<double>(v) != 0.0;
    case 3: return std::get<bool>(v);
    default: {
      bool b;
      const std::string& text = std::get<std::string>(v);
      if (!TryTextToBool(text, b)) NotValid(f, text, "boolean");
      return b;
    }
  }
}

// Text is parsed as a date, and the other alternatives are taken as a day count. Null gives 0.0,
// which is 1899-12-30.
double ValueToDateTime(const TField& f, const Value& v) {
  if (const std::string* text = std::get_if<std::string>(&v)) {
    double d;
    if (!TryTextToDateTime(*text, d)) NotValid(f, *text, "date and time");
    return d;
  }
  return ValueToDouble(f, v);
}

// Null gives a null Value, while nullopt means that `to` cannot hold the value; ComputeRange
// relies on the difference. Between kinds the value goes through its text, so 2.5 for an integer
// field gives nullopt and is not rounded to 2.
std::optional<Value> CoerceValue(const TField& from, const Value& v, const TField& to) {
  if (IsNull(v)) return Value();
  // Text is left out of this shortcut because two text fields can differ in size, which
  // CheckedText has to test.
  if (KindOf(from.DataType()) == KindOf(to.DataType()) && KindOf(to.DataType()) != ValueKind::kText) return v;
  try {
    return TextToValue(to, ValueToText(from, v));
  } catch (const Exception&) {
    return std::nullopt;
  }
}

std::u16string FoldCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    // Adds 0x20 to A-Z and to the Latin-1 capitals, so 0xC9 becomes 0xE9. 0xD7 is the
    // multiplication sign, not a letter. The length stays the same, which lets SameName compare
    // sizes first.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<char16_t>(c + 0x20);
  }
  return out;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x == y) continue;
    // Must fold exactly as FoldCase does. Working character by character spares the two copies
    // FoldCase would make.
    auto fold = [](char16_t c) {
      return ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) ? static_cast<char16_t>(c + 0x20) : c;
    };
    if (fold(x) != fold(y)) return false;
  }
  return true;
}

std::vector<std::u16string> SplitFieldNames(std::u16string_view names) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  // The <= lets start reach the size after a trailing semicolon, where substr still yields an
  // empty part. Empty parts are dropped: "A; B;;" gives A and B.
  while (start <= names.size()) {
    size_t end = names.find(u';', start);
    if (end == std::u16string_view::npos) end = names.size();
    std::u16string_view part = names.substr(start, end - start);
    while (!part.empty() && (part.front() == u' ' || part.front() == u'\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == u' ' || part.back() == u'\t')) part.remove_suffix(1);
    if (!part.empty()) parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

std::string NameForMessage(std::u16string_view name) { return ToAnsi(name); }

}  // namespace platform::internal
