// Values from host values: tagged-argument lists, variants and date-times.
#include <cmath>
#include <limits>
#include <string>

#include "docjson.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/strings.h"
#include "platform/timezone.h"
#include "platform/varrec.h"

namespace platform {

// The raw pointer travels with its interface ID, which FromInterface compares before it casts the
// pointer back.
TInterfaceRef InterfaceOf<docjson::IDocValue>::Get(const docjson::IDocValue& value) noexcept {
  return {value.Get(), &docjson::IID_IDocValue};
}

}  // namespace platform

namespace docjson {
namespace {

using platform::TVarRec;

IDocValue Text(std::u16string text) { return TDocValue::Make(std::u16string_view(text)); }
IDocValue AnsiText(std::string_view text) { return Text(platform::FromAnsi(text)); }

// The integer of an address, or none for a null pointer.
IDocValue Address(const void* pointer) {
  // A null address becomes no value rather than the integer 0.
  if (!pointer) return nullptr;
  return TDocValue::Make(static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)));
}

// The value itself when the reference is to the value interface.
IDocValue FromInterface(const platform::TInterfaceRef& ref) {
  if (!ref.object || !ref.iid) return nullptr;
  // The ID match is what justifies the cast below; an object of another interface reads as none.
  if (!(*ref.iid == IID_IDocValue)) return nullptr;
  return IDocValue(const_cast<TDocValue*>(static_cast<const TDocValue*>(ref.object)));
}

// Converts one tagged argument. Null text pointers give empty text, while null addresses, variants
// and interfaces give no value. Pointers, objects and classes are kept as integer addresses and
// are not followed. A tag without a case throws.
IDocValue ValueOfRecord(const TVarRec& r) {
  switch (r.Tag()) {
    case platform::vtInteger: return TDocValue::Make(int64_t{r.Integer()});
    case platform::vtBoolean: return TDocValue::Make(r.Boolean());
    case platform::vtChar: {
      const char c = r.Char();
      // The explicit length is needed because no NUL follows this single character.
      return AnsiText(std::string_view(&c, 1));
    }
    case platform::vtExtended: return TDocValue::Make(static_cast<double>(r.Extended()));
    case platform::vtString: return AnsiText(r.ShortText());
    case platform::vtPointer:
    case platform::vtObject:
    case platform::vtClass: return Address(r.Pointer());
    case platform::vtPChar: return AnsiText(r.PChar() ? std::string_view(r.PChar()) : std::string_view());
    case platform::vtWideChar: return Text(std::u16string(1, r.WideChar()));
    case platform::vtPWideChar: return Text(r.PWideChar() ? std::u16string(r.PWideChar()) : std::u16string());
    case platform::vtAnsiString:
      return AnsiText(r.AnsiString() ? std::string_view(*r.AnsiString()) : std::string_view());
    case platform::vtCurrency: return TDocValue::Make(r.CurrencyValue());
    case platform::vtVariant: return r.VariantPtr() ? DV(*r.VariantPtr()) : nullptr;
    case platform::vtInterface: return FromInterface(r.InterfaceValue());
    case platform::vtUnicodeString: return Text(r.UnicodeString() ? *r.UnicodeString() : std::u16string());
    case platform::vtInt64: return TDocValue::Make(r.Int64());
    default: throw platform::EAssertionFailed("Assertion failure");
  }
}

// ---- Zone shift ----

constexpr int64_t kMsPerDay = 86400000;
// A tick is 100 ns, so a minute is 60 * 10,000,000 of them.
constexpr int64_t kTicksPerMinute = 600000000;
constexpr int64_t kUnixEpochDay = 25569;  // 1970-01-01 as a day number

enum class Direction { kFromUtc, kFromLocal };
// kNone means the zone has no daylight rule, so ShiftZone applies the base bias alone; kStandard
// adds the standard bias to it. kInvalid makes ShiftZone give up.
enum class ZoneState { kNone, kStandard, kDaylight, kInvalid };

// -1, 0 or 1: the clock before, at or after the transition of its month.
int CompareWithTransition(const platform::TSystemTime& clock, const platform::TSystemTime& transition) {
  if (transition.month > clock.month) return -1;
  if (transition.month < clock.month) return 1;
  int64_t day = transition.day;
  // Year 0 marks a yearly rule, where `day` is a week number from 1 to 5 and 5 means the last such
  // weekday. With another year, `day` is used as the day of the month.
  if (transition.year == 0) {
    // The first day of the month on the transition's weekday, then its week.
    const int64_t first = (int64_t{transition.dayOfWeek} - clock.dayOfWeek + clock.day + 6) % 7 + 1;
    // For a Sunday rule (0) and a clock on Wednesday (3) the 20th, (0 - 3 + 20 + 6) % 7 + 1 = 3,
    // so Sundays start on the 3rd. Week 5 then gives 3 + 28 = 31.
    day = first + 7 * (int64_t{transition.day} - 1);
    // In a 30-day month that 31 drops to 24. One step back is enough, since the largest possible
    // result is 7 + 28 = 35.
    if (day > platform::DaysInMonth(clock.year, clock.month)) day -= 7;
  }
  // The months are equal here, so day and time of day decide. Milliseconds are left out:
  // 01:59:59.999 still comes before a 02:00 transition.
  const int64_t clockSeconds = ((int64_t{clock.day} * 24 + clock.hour) * 60 + clock.minute) * 60 + clock.second;
  const int64_t transitionSeconds = ((day * 24 + transition.hour) * 60 + transition.minute) * 60;
  return clockSeconds < transitionSeconds ? -1 : clockSeconds == transitionSeconds ? 0 : 1;
}

// Local time is UTC minus the bias, so a bias of 300 turns 12:00 into 07:00; a negated bias goes
// the other way. Returns false when the subtraction overflows or the result has no calendar form.
bool ShiftedClock(int64_t ticks, int64_t biasMinutes, platform::TSystemTime& clock) {
  int64_t shifted;
  return !__builtin_sub_overflow(ticks, biasMinutes * kTicksPerMinute, &shifted) &&
         platform::FileTimeToSystemTime(shifted, clock);
}

ZoneState StateOf(int64_t ticks, const platform::TSystemTime& given, Direction direction,
                  const platform::TTimeZoneInformation& tz) {
  if (tz.daylightDate.month == 0) return ZoneState::kNone;
  auto weekOfMonth = [](uint16_t day) { return day >= 1 && day <= 5; };
  // A daylight rule needs a standard rule to end it. The year of the standard date decides whether
  // both week numbers are checked.
  if (tz.standardDate.month == 0 ||
      (tz.standardDate.year == 0 && !(weekOfMonth(tz.standardDate.day) && weekOfMonth(tz.daylightDate.day)))) {
    platform::SetLastError(87);  // invalid parameter
    return ZoneState::kInvalid;
  }
  // Daylight time ends by the daylight clock and begins by the standard clock, so a UTC instant is
  // converted to both. A local time serves as both unchanged.
  platform::TSystemTime daylightClock = given, standardClock = given;
  if (direction == Direction::kFromUtc && !(ShiftedClock(ticks, int64_t{tz.bias} + tz.daylightBias, daylightClock) &&
                                            ShiftedClock(ticks, int64_t{tz.bias} + tz.standardBias, standardClock)))
    return ZoneState::kInvalid;
  // The start of daylight time is inclusive and its end exclusive. A local time in the hour
  // repeated at the end is still before the transition, so it counts as daylight.
  const bool beforeStandard = CompareWithTransition(daylightClock, tz.standardDate) < 0;
  const bool afterDaylight = CompareWithTransition(standardClock, tz.daylightDate) >= 0;
  // With daylight from March to November both conditions must hold. From October to April the
  // period spans the new year, so either suffices: January is before the end, and July meets
  // neither.
  const bool daylight =
      tz.daylightDate.month < tz.standardDate.month ? afterDaylight && beforeStandard : afterDaylight || beforeStandard;
  return daylight ? ZoneState::kDaylight : ZoneState::kStandard;
}

// Moves the fields between UTC and local time; leaves them unchanged when the
// zone record cannot be read, the time has no ticks, or the rules are invalid.
void ShiftZone(platform::TDateFields& fields, Direction direction) {
  platform::TTimeZoneInformation tz;
  if (!platform::GetTimeZoneInformation(tz)) return;
  // File times count from 1601, and 30827 is the last year a system time can hold.
  if (fields.year < 1601 || fields.year > 30827) return;
  platform::TSystemTime clock = platform::SystemTimeOfFields(fields);
  int64_t ticks;
  if (!platform::SystemTimeToFileTime(clock, ticks)) return;
  platform::FileTimeToSystemTime(ticks, clock);  // fills the weekday
  const ZoneState state = StateOf(ticks, clock, direction, tz);
  if (state == ZoneState::kInvalid) return;
  int64_t bias = tz.bias;
  if (state == ZoneState::kDaylight) bias += tz.daylightBias;
  if (state == ZoneState::kStandard) bias += tz.standardBias;
  platform::TSystemTime shifted;
  // `fields` is assigned only after this last check, so each early return leaves the caller's time
  // as it was.
  if (!ShiftedClock(ticks, direction == Direction::kFromUtc ? bias : -bias, shifted)) return;
  fields = platform::FieldsOfSystemTime(shifted);
}

}  // namespace

IDocValue DA(std::initializer_list<TVarRec> args) {
  IDocValue array = TDocValue::Make(stArray);
  TDocArray* elements = array->AsArray();
  for (const TVarRec& r : args) elements->Add(ValueOfRecord(r));
  return array;
}

// Builds an object from alternating names and values. DA converts the whole list first, so a name
// may be any kind of argument and is used through its text.
IDocValue DV(std::initializer_list<TVarRec> args) {
  IDocValue items = DA(args);
  IDocValue object = TDocValue::Make(stObject);
  TDocArray* elements = items->AsArray();
  TDocTableString* members = object->AsObject();
  // A last name without a value is dropped: five arguments give the pairs (0, 1) and (2, 3), and k
  // = 2 fails because 5 < 5 is false.
  for (int32_t k = 0; 2 * k + 1 < elements->Length(); ++k) {
    IDocValue name = elements->GetO(2 * k);
    members->PutO(name ? name->AsString() : u"null", elements->GetO(2 * k + 1));
  }
  return object;
}

IDocValue DV(const platform::Variant& value) {
  using namespace platform;
  const uint16_t code = value.VarType();
  switch (code) {
    case varEmpty:
    case varNull: return nullptr;
    // Integers are cut to their own width before widening, so the declared type decides the sign:
    // a low byte of 0xFF reads as -1 for varShortInt and 255 for varByte.
    case varSmallint: return TDocValue::Make(int64_t{static_cast<int16_t>(value.RawInt())});
    case varInteger: return TDocValue::Make(int64_t{static_cast<int32_t>(value.RawInt())});
    case varShortInt: return TDocValue::Make(int64_t{static_cast<int8_t>(value.RawInt())});
    case varInt64: return TDocValue::Make(value.RawInt());
    case varByte: return TDocValue::Make(int64_t{static_cast<uint8_t>(value.RawUInt())});
    case varWord: return TDocValue::Make(int64_t{static_cast<uint16_t>(value.RawUInt())});
    case varUInt32: return TDocValue::Make(int64_t{static_cast<uint32_t>(value.RawUInt())});
    case varSingle: return TDocValue::Make(static_cast<double>(static_cast<float>(value.RawFloat())));
    case varDouble: return TDocValue::Make(value.RawFloat());
    case varCurrency: return TDocValue::Make(Currency::FromTicks(value.RawInt()));
    // A date is stored as an integer, the UTC milliseconds since 1970, and not as text.
    case varDate: return TDocValue::Make(HostToJavaDateTime(value.RawFloat()));
    case varOleStr: return Text(value.RawText16());
    case varBoolean: return TDocValue::Make(static_cast<uint16_t>(value.RawInt()) != 0);
    case varString: return AnsiText(value.RawText8());
    default: throw Exception("Unsuported variant data type: " + std::to_string(code));
  }
}

platform::TDateTime JavaToHostDateTime(int64_t milliseconds) {
  // Whole days and the time of day, exactly, flooring for instants before 1970.
  int64_t day = milliseconds / kMsPerDay;
  int64_t rest = milliseconds % kMsPerDay;
  // Division truncates toward zero, so -1 ms first gives day 0 and rest -1. The correction makes
  // it day -1 and rest 86399999, which is 23:59:59.999 on 1969-12-31.
  if (rest < 0) {
    rest += kMsPerDay;
    --day;
  }
  platform::TDateFields fields;
  platform::DecodeDayNumber(day + kUnixEpochDay, fields.year, fields.month, fields.day);
  fields.hour = static_cast<int>(rest / 3600000);
  fields.minute = static_cast<int>(rest / 60000 % 60);
  fields.second = static_cast<int>(rest / 1000 % 60);
  fields.millisecond = static_cast<int>(rest % 1000);
  ShiftZone(fields, Direction::kFromUtc);
  return platform::EncodeDateTime(fields);
}

// Takes a local date-time and returns UTC milliseconds since 1970. NaN gives 0.
int64_t HostToJavaDateTime(platform::TDateTime value) {
  if (std::isnan(value)) return 0;
  // Infinities also come this way. No zone shift is applied here. Below the bound, day * kMsPerDay
  // stays near 8.64e17 and cannot overflow.
  if (!(std::fabs(value) < 1e10)) {
    // Beyond any calendar: plain arithmetic, saturated.
    const long double ms = (static_cast<long double>(value) - kUnixEpochDay) * kMsPerDay;
    // The limits lie just inside the 64-bit range, so the rounding below never receives a value it
    // cannot represent.
    if (ms >= 9.2e18L) return std::numeric_limits<int64_t>::max();
    if (ms <= -9.2e18L) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::llrint(ms));
  }
  platform::TDateFields fields = platform::DecodeDateTime(value);
  ShiftZone(fields, Direction::kFromLocal);
  // Working from whole fields keeps the result exact to the millisecond: with no zone shift,
  // 25569.5 decodes to day 0 at 12:00 and gives 43200000.
  const int64_t day = platform::EncodeDayNumber(fields.year, fields.month, fields.day) - kUnixEpochDay;
  return day * kMsPerDay + ((int64_t{fields.hour} * 60 + fields.minute) * 60 + fields.second) * 1000 +
         fields.millisecond;
}

}  // namespace docjson
