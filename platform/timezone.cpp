/*
 * Turns the C library's local time rules into a zone record with biases, names and transition
 * dates, and converts between calendar fields, 100-nanosecond ticks since 1601 and TDateTime
 * values. The record is found by probing: a year is stepped through day by day, each change of the
 * daylight flag is narrowed to its second, and the pair of changes becomes two rules. The finished
 * record is cached per TZ setting and year, unless a test source is installed, which then answers
 * instead. The conversions report bad input by returning false and leave the output as it was.
 */
#include "platform/timezone.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/datetime.h"
#include "platform/strings.h"

namespace platform {
namespace {

std::mutex seam_mutex;
std::function<bool(TTimeZoneInformation&)> test_source;
// Each thread has its own code, so SetLastError in one thread does not show in another.
thread_local uint32_t last_error = 0;

constexpr int64_t kTicksPerDay = 864000000000;
constexpr int64_t kSecondsPerDay = 86400;

int64_t DayNumber1601() {
  static const int64_t day = EncodeDayNumber(1601, 1, 1);
  return day;
}

// 0 = Sunday for a day number (day 0, 1899-12-30, was a Saturday).
int WeekdayOfDayNumber(int64_t dayNumber) { return static_cast<int>(((dayNumber % 7) + 7 + 6) % 7); }

// Offset, daylight flag and abbreviation in force at a UTC instant.
struct ZoneState {
  long offset = 0;  // seconds east of UTC
  bool daylight = false;
  std::string name;
};

// A negative tm_isdst means the library does not know, and it counts as standard time here.
bool StateAt(time_t t, ZoneState& state) {
  struct tm local {};
  if (!localtime_r(&t, &local)) return false;
  state.offset = local.tm_gmtoff;
  state.daylight = local.tm_isdst > 0;
  state.name = local.tm_zone ? local.tm_zone : "";
  return true;
}

// The first second in (from, to] whose daylight flag differs from that at `from`.
time_t FindChange(time_t from, time_t to) {
  // Bisection: `from` keeps the flag it started with while `to` stays on the far side of the
  // change. The caller must pass a span whose ends differ in the flag. A one-day span takes about
  // 17 halvings to shrink to one second.
  ZoneState start, probe;
  StateAt(from, start);
  while (to - from > 1) {
    time_t mid = from + (to - from) / 2;
    if (StateAt(mid, probe) && probe.daylight == start.daylight)
      from = mid;
    else
      to = mid;
  }
  return to;
}

// The times are UTC Unix seconds and mean something only when the matching flag is set. The state
// for the season in force on 1 January is filled in before any change is found.
struct Transitions {
  time_t toDaylight = 0, toStandard = 0;
  bool hasDaylight = false, hasStandard = false;
  ZoneState daylight, standard;
};

// The first change into and out of daylight time within the UTC year.
bool ScanYear(int year, Transitions& found) {
  // 25569 is the day number of 1970-01-01, so subtracting it gives days since the Unix epoch.
  const time_t begin = static_cast<time_t>((EncodeDayNumber(year, 1, 1) - 25569) * kSecondsPerDay);
  const time_t end = static_cast<time_t>((EncodeDayNumber(year + 1, 1, 1) - 25569) * kSecondsPerDay);
  ZoneState previous;
  if (!StateAt(begin, previous)) return false;
  (previous.daylight ? found.daylight : found.standard) = previous;
  // Only the flags at the two ends of a day are compared, and the walk stops once both changes are
  // known. They may come in either order: a zone that starts the year in daylight time finds
  // toStandard first.
  for (time_t t = begin; t < end && !(found.hasDaylight && found.hasStandard);) {
    time_t next = std::min<time_t>(t + kSecondsPerDay, end);
    ZoneState state;
    if (!StateAt(next, state)) return false;
    if (state.daylight != previous.daylight) {
      time_t change = FindChange(t, next);
      ZoneState after;
      StateAt(change, after);
      if (after.daylight && !found.hasDaylight) {
        found.hasDaylight = true;
        found.toDaylight = change;
        found.daylight = after;
      } else if (!after.daylight && !found.hasStandard) {
        found.hasStandard = true;
        found.toStandard = change;
        found.standard = after;
      }
    }
    previous = state;
    t = next;
  }
  return true;
}

TSystemTime FieldsOfUnixTime(time_t t) {
  TSystemTime st;
  // Moves the epoch from 1970 to 1601, which is 134774 days earlier, then scales seconds to ticks.
  FileTimeToSystemTime((static_cast<int64_t>(t) + (25569 - DayNumber1601()) * kSecondsPerDay) * 10000000, st);
  return st;
}

// A transition as the zone record states it: the local clock before it, as a
// recurring weekday rule, or as a fixed date when the next year's transition
// falls on the same day of the month but another weekday.
TSystemTime TransitionRule(time_t change, long offsetBefore, const TSystemTime* nextYear) {
  // Adding the offset from before the change gives the wall clock reading at which it happens. A
  // switch at 02:00 standard time therefore reads 02:00, not 03:00.
  TSystemTime at = FieldsOfUnixTime(change + offsetBefore);
  TSystemTime rule = at;
  rule.milliseconds = 0;
  if (nextYear && nextYear->month == at.month && nextYear->day == at.day && nextYear->dayOfWeek != at.dayOfWeek) {
    return rule;  // fixed date: year stays set
  }
  // Year 0 marks a recurring rule, in which `day` is the week of the month and dayOfWeek the
  // weekday. Day 10 gives (10 - 1) / 7 + 1 = 2, the second such weekday.
  rule.year = 0;
  rule.day = static_cast<uint16_t>((at.day - 1) / 7 + 1);
  // Week 5 stands for the last such weekday of the month. In a month of 31 days, day 25 gives 5
  // because 32 is past the end, while day 24 stays in week 4.
  if (at.day + 7 > DaysInMonth(at.year, at.month)) rule.day = 5;
  return rule;
}

}  // namespace

bool ReadSystemTimeZone(int year, TTimeZoneInformation& info) {
  // localtime_r need not reread TZ by itself, so the setting is loaded before the first probe.
  tzset();
  Transitions now, next;
  if (!ScanYear(year, now)) return false;
  info = TTimeZoneInformation{};
  // A year with just one change also lands here, since a rule needs both.
  if (!(now.hasDaylight && now.hasStandard)) {
    // No daylight rule this year: the offset in force now (or at the end of the year).
    ZoneState state;
    time_t t = time(nullptr);
    const time_t end = static_cast<time_t>((EncodeDayNumber(year + 1, 1, 1) - 25569) * kSecondsPerDay) - 1;
    if (FieldsOfUnixTime(t).year != year) t = end;
    if (!StateAt(t, state)) return false;
    // The bias is minutes to add to local time to get UTC, hence the changed sign: an offset of
    // +3600 seconds gives -60.
    info.bias = static_cast<int32_t>(-state.offset / 60);
    info.standardName = FromAnsi(state.name);
    return true;
  }
  // The result can be ignored: a failed scan never has both flags set, so haveNext is then false
  // and both dates become recurring rules.
  ScanYear(year + 1, next);
  info.bias = static_cast<int32_t>(-now.standard.offset / 60);
  info.standardBias = 0;
  // Relative to standard time: offsets of -14400 and -18000 seconds give -60.
  info.daylightBias = static_cast<int32_t>(-(now.daylight.offset - now.standard.offset) / 60);
  info.standardName = FromAnsi(now.standard.name);
  info.daylightName = FromAnsi(now.daylight.name);
  TSystemTime nextDaylight, nextStandard;
  if (next.hasDaylight && next.hasStandard) {
    // Each change uses the offset of the season it ends, as the calls to TransitionRule below do,
    // so that the two years' local dates can be compared.
    nextDaylight = FieldsOfUnixTime(next.toDaylight + now.standard.offset);
    nextStandard = FieldsOfUnixTime(next.toStandard + now.daylight.offset);
  }
  const bool haveNext = next.hasDaylight && next.hasStandard;
  info.daylightDate = TransitionRule(now.toDaylight, now.standard.offset, haveNext ? &nextDaylight : nullptr);
  info.standardDate = TransitionRule(now.toStandard, now.daylight.offset, haveNext ? &nextStandard : nullptr);
  return true;
}

bool GetTimeZoneInformation(TTimeZoneInformation& info) {
  {
    std::lock_guard<std::mutex> lock(seam_mutex);
    // The source runs with seam_mutex held, so it must not call back into GetTimeZoneInformation
    // or SetTimeZoneForTesting.
    if (test_source) return test_source(info);
  }
  // The C library rereads its zone data only when TZ changes, so a record
  // built for the same TZ setting and year is what a rebuild would give.
  struct Built {
    bool valid = false, hasTz = false, ok = false;
    std::string tz;
    int year = 0;
    TTimeZoneInformation info;
  };
  static std::mutex builtMutex;
  static Built built;
  const char* tz = getenv("TZ");
  const int year = FieldsOfUnixTime(time(nullptr)).year;
  std::lock_guard<std::mutex> lock(builtMutex);
  // hasTz tells an unset variable from a set one. A failed build is cached too, and is tried again
  // only after TZ or the year changes.
  if (!(built.valid && built.hasTz == (tz != nullptr) && (!tz || built.tz == tz) && built.year == year)) {
    built.ok = ReadSystemTimeZone(year, built.info);
    built.valid = true;
    built.hasTz = tz != nullptr;
    built.tz = tz ? tz : "";
    built.year = year;
  }
  if (built.ok) info = built.info;
  return built.ok;
}

void SetTimeZoneForTesting(std::function<bool(TTimeZoneInformation&)> source) {
  std::lock_guard<std::mutex> lock(seam_mutex);
  test_source = std::move(source);
}

void ResetTimeZone() { SetTimeZoneForTesting(nullptr); }

bool SystemTimeToFileTime(const TSystemTime& t, int64_t& ticks) {
  // The year limits keep the ticks from going negative or overflowing int64. dayOfWeek is neither
  // checked nor used.
  if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59 || t.milliseconds > 999)
    return false;
  int64_t days = EncodeDayNumber(t.year, t.month, t.day) - DayNumber1601();
  ticks = days * kTicksPerDay + ((t.hour * 60 + t.minute) * 60 + t.second) * int64_t{10000000} +
          t.milliseconds * int64_t{10000};
  return true;
}

bool FileTimeToSystemTime(int64_t ticks, TSystemTime& t) {
  if (ticks < 0) return false;
  int64_t dayNumber = ticks / kTicksPerDay + DayNumber1601();
  // Ticks below a millisecond are cut off, not rounded.
  int64_t rest = ticks % kTicksPerDay / 10000;  // milliseconds of the day
  int year, month, day;
  DecodeDayNumber(dayNumber, year, month, day);
  t.year = static_cast<uint16_t>(year);
  t.month = static_cast<uint16_t>(month);
  t.day = static_cast<uint16_t>(day);
  t.dayOfWeek = static_cast<uint16_t>(WeekdayOfDayNumber(dayNumber));
  t.hour = static_cast<uint16_t>(rest / 3600000);
  t.minute = static_cast<uint16_t>(rest / 60000 % 60);
  t.second = static_cast<uint16_t>(rest / 1000 % 60);
  t.milliseconds = static_cast<uint16_t>(rest % 1000);
  return true;
}

bool DateTimeToSystemTime(TDateTime value, TSystemTime& t) {
  static const double kFirst = EncodeDate(1, 1, 1) - 1, kLast = EncodeDate(30827, 12, 31) + 1;
  // The bounds lie a day outside the valid range and keep NaN, infinities and far-off values away
  // from the decoder. The decoded year is therefore checked again below.
  if (!std::isfinite(value) || value <= kFirst || value >= kLast) return false;
  TDateFields f = DecodeDateTime(value);
  if (f.year < 1 || f.year > 30827) return false;
  t = SystemTimeOfFields(f);
  t.dayOfWeek = static_cast<uint16_t>(WeekdayOfDayNumber(EncodeDayNumber(f.year, f.month, f.day)));
  return true;
}

bool SystemTimeToDateTime(const TSystemTime& t, TDateTime& value) {
  // Years from 1 are accepted here, whereas SystemTimeToFileTime starts at 1601.
  if (t.year < 1 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59 || t.milliseconds > 999)
    return false;
  value = EncodeDateTime(FieldsOfSystemTime(t));
  return true;
}

// dayOfWeek is not set, because the fields carry none; DateTimeToSystemTime works it out
// afterwards.
TSystemTime SystemTimeOfFields(const TDateFields& f) {
  TSystemTime t;
  t.year = static_cast<uint16_t>(f.year);
  t.month = static_cast<uint16_t>(f.month);
  t.day = static_cast<uint16_t>(f.day);
  t.hour = static_cast<uint16_t>(f.hour);
  t.minute = static_cast<uint16_t>(f.minute);
  t.second = static_cast<uint16_t>(f.second);
  t.milliseconds = static_cast<uint16_t>(f.millisecond);
  return t;
}

TDateFields FieldsOfSystemTime(const TSystemTime& t) {
  TDateFields f;
  f.year = t.year;
  f.month = t.month;
  f.day = t.day;
  f.hour = t.hour;
  f.minute = t.minute;
  f.second = t.second;
  f.millisecond = t.milliseconds;
  return f;
}

void SetLastError(uint32_t code) { last_error = code; }
uint32_t GetLastError() { return last_error; }

}  // namespace platform
