/*
 * Converts between calendar fields and a day count whose fraction is the time of day, and reads or
 * formats the local time. Encoding and decoding share two integer conversions counted from
 * 1970-01-01, which kUnixEpochDay shifts to the platform's day 0. Below zero the fraction counts
 * away from zero, so the integer part alone names the day, and encoder and decoder must agree on
 * that. Now and Date ask a replaceable clock first, which is shared between threads under one
 * mutex.
 */
#include "platform/datetime.h"

#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/exceptions.h"

namespace platform {
namespace {

std::mutex clock_mutex;
std::function<TDateTime()> test_clock;

// Days from 1970-01-01 to y-m-d (Howard Hinnant's civil calendar algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is taken to start in March, so January and February count with the year before and a
  // leap day falls at the very end: 2024-02-29 becomes year 2023, day-of-year 365.
  y -= m <= 2;
  // An era is 400 years or 146097 days. Integer division truncates toward zero, so negative years
  // are shifted by 399 first to round down: year -1 gives era -1, and yoe stays within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

constexpr int64_t kUnixEpochDay = 25569;  // 1970-01-01 as a day number

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  // The month is checked before the day, because DaysInMonth indexes its table with month - 1. On
  // failure value is left as it was.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  value = static_cast<TDateTime>(DaysFromCivil(year, month, day) + kUnixEpochDay);
  return true;
}

int64_t EncodeDayNumber(int year, int month, int day) {
  TDateTime value = 0;
  if (!TryEncodeDate(year, month, day, value)) throw EConvertError("Invalid argument to date encode");
  return static_cast<int64_t>(value);
}

TDateTime EncodeDate(int year, int month, int day) { return static_cast<TDateTime>(EncodeDayNumber(year, month, day)); }

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    throw EConvertError("Invalid argument to time encode");
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

TDateTime EncodeDateTime(const TDateFields& f) {
  TDateTime date = EncodeDate(f.year, f.month, f.day);
  TDateTime time = EncodeTime(f.hour, f.minute, f.second, f.millisecond);
  // Before the epoch day the fraction counts away from zero, as the platform does.
  return date < 0 ? date - time : date + time;
}

void DecodeDayNumber(int64_t dayNumber, int& year, int& month, int& day) {
  CivilFromDays(dayNumber - kUnixEpochDay, year, month, day);
}

TDateFields DecodeDateTime(TDateTime value) {
  TDateFields f;
  double whole = std::trunc(value);
  // The distance from the integer part, taken without its sign, is the time of day: 2.25 and -2.25
  // both give 21600000 ms, which is 06:00.
  int64_t ms = static_cast<int64_t>(std::llround(std::fabs(value - whole) * 86400000.0));
  int64_t day = static_cast<int64_t>(whole);
  if (ms >= 86400000) {
    ms -= 86400000;
    day += value < 0 ? -1 : 1;
  }
  DecodeDayNumber(day, f.year, f.month, f.day);
  f.hour = static_cast<int>(ms / 3600000);
  f.minute = static_cast<int>(ms / 60000 % 60);
  f.second = static_cast<int>(ms / 1000 % 60);
  f.millisecond = static_cast<int>(ms % 1000);
  return f;
}

int DayOfWeek(TDateTime value) {
  // The remainder of a negative day is negative in C++, so 7 is added before the final modulo. Day
  // 2, 1900-01-01, gives (2 + 13) % 7 = 1, a Monday, returned as 2.
  int64_t day = static_cast<int64_t>(std::trunc(value));
  // Day 0 (1899-12-30) was a Saturday (7).
  int64_t r = ((day % 7) + 7 + 6) % 7;  // 0 = Sunday
  return static_cast<int>(r) + 1;
}

TDateTime Now() {
  {
    std::lock_guard<std::mutex> lock(clock_mutex);
    // The test clock runs while clock_mutex is held, so it must not call Now, Date or ResetClock
    // itself: one thread cannot lock a std::mutex twice.
    if (test_clock) return test_clock();
  }
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local {};
  localtime_r(&ts.tv_sec, &local);
  TDateFields f;
  f.year = local.tm_year + 1900;
  f.month = local.tm_mon + 1;
  f.day = local.tm_mday;
  f.hour = local.tm_hour;
  f.minute = local.tm_min;
  // tm_sec can be 60 in a leap second, which EncodeTime would refuse with an exception.
  f.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  f.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return EncodeDateTime(f);
}

TDateTime Date() { return std::trunc(Now()); }

void SetClockForTesting(std::function<TDateTime()> clock) {
  std::lock_guard<std::mutex> lock(clock_mutex);
  test_clock = std::move(clock);
}

void ResetClock() { SetClockForTesting(nullptr); }

std::string FormatDateTime(const std::string& format, TDateTime value) {
  TDateFields f = DecodeDateTime(value);
  auto two = [](int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
  };
  std::string out;
  size_t i = 0;
  auto starts = [&](const char* token) { return format.compare(i, std::char_traits<char>::length(token), token) == 0; };
  while (i < format.size()) {
    // Longer tokens are tried before their prefixes; with yy first, yyyy would print the two-digit
    // year twice. Minutes are nn, as mm is the month.
    if (starts("yyyy")) {
      std::string y = std::to_string(f.year);
      while (y.size() < 4) y = "0" + y;
      out += y;
      i += 4;
    } else if (starts("yy")) {
      out += two(f.year % 100);
      i += 2;
    } else if (starts("mm")) {
      out += two(f.month);
      i += 2;
    } else if (starts("m")) {
      out += std::to_string(f.month);
      i += 1;
    } else if (starts("dd")) {
      out += two(f.day);
      i += 2;
    } else if (starts("d")) {
      out += std::to_string(f.day);
      i += 1;
    } else if (starts("hh")) {
      out += two(f.hour);
      i += 2;
    } else if (starts("nn")) {
      out += two(f.minute);
      i += 2;
    } else if (starts("ss")) {
      out += two(f.second);
      i += 2;
    } else if (starts("zzz")) {
      std::string z = std::to_string(f.millisecond);
      while (z.size() < 3) z = "0" + z;
      out += z;
      i += 3;
    } else {
      out += format[i++];
    }
  }
  return out;
}

}  // namespace platform
