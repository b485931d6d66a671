// Calendar arithmetic on the day-count date-time (days since 1899-12-30,
// the fraction the time of day), proleptic Gregorian, and the clock.
//
// The clock goes through a seam: tests install a fixed "now" with
// SetClockForTesting and remove it with ResetClock.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <functional>
#include <string>

#include "platform/types.h"

namespace platform {

struct ZOR_EXPORT TDateFields {
  int year = 1899, month = 12, day = 30;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

ZOR_EXPORT bool IsLeapYear(int year);
ZOR_EXPORT int DaysInMonth(int year, int month);  // REQUIRES: 1 <= month <= 12

// Day number of a date (1899-12-30 is 0); raises EConvertError for an
// invalid date. Works for any year, before 1 included (proleptic).
ZOR_EXPORT int64_t EncodeDayNumber(int year, int month, int day);
ZOR_EXPORT bool TryEncodeDate(int year, int month, int day, TDateTime& value);
ZOR_EXPORT TDateTime EncodeDate(int year, int month, int day);
ZOR_EXPORT TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
ZOR_EXPORT TDateTime EncodeDateTime(const TDateFields& fields);
// Fields of a day-count date-time, the time rounded to the millisecond.
ZOR_EXPORT TDateFields DecodeDateTime(TDateTime value);
// Fields of a day number.
ZOR_EXPORT void DecodeDayNumber(int64_t dayNumber, int& year, int& month, int& day);

// 1 = Sunday … 7 = Saturday, as the platform counts.
ZOR_EXPORT int DayOfWeek(TDateTime value);

// The local date and time now (through the clock seam), and today at 00:00.
ZOR_EXPORT TDateTime Now();
ZOR_EXPORT TDateTime Date();
// The clock seam: `clock` returns "now" as a local day-count date-time.
ZOR_EXPORT void SetClockForTesting(std::function<TDateTime()> clock);
ZOR_EXPORT void ResetClock();

// Formats with the tokens yyyy, yy, mm, m, dd, d, hh, nn, ss, zzz; other
// characters are copied. FormatDateTime("yyyy-mm", d) gives "2026-12".
ZOR_EXPORT std::string FormatDateTime(const std::string& format, TDateTime value);

}  // namespace platform
