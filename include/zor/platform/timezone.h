// The time-zone record of the zone in force, calendar records, 100-ns ticks
// and the thread's last-error code.
//
// TTimeZoneInformation mirrors the operating system's zone record: a bias in
// minutes (UTC = local time + bias), and two transitions (to standard time
// and to daylight time), each with its extra bias. A transition date with
// month 0 means there is no such transition. Year 0 means a recurring rule:
// day is the week of the month (1 to 4, 5 = the last) and dayOfWeek the
// weekday (0 = Sunday); any other year means the transition falls on that
// day of the month every year. Transition times are given in the local
// clock in force just before the transition.
//
// GetTimeZoneInformation gives, on every call, the record of the system's
// own time-zone data for the zone in force (the TZ variable, else
// /etc/localtime): the transitions of the current year and their offsets.
// The record is rebuilt whenever TZ or the year differs from the last call
// (the C library itself rereads its zone data only when TZ changes), so a
// change of zone takes effect at the next call. Tests replace it through
// SetTimeZoneForTesting.
//
// Thread contract: GetTimeZoneInformation calls tzset(); do not change TZ
// on another thread meanwhile. The test seam is guarded by a mutex.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <functional>
#include <string>

#include "platform/datetime.h"
#include "platform/types.h"

namespace platform {

// A calendar record. dayOfWeek: 0 = Sunday … 6 = Saturday.
struct ZOR_EXPORT TSystemTime {
  uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
  uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
  friend bool operator==(const TSystemTime&, const TSystemTime&) = default;
};

struct ZOR_EXPORT TTimeZoneInformation {
  int32_t bias = 0;  // minutes; UTC = local + bias
  std::u16string standardName;
  TSystemTime standardDate;  // month 0: no transition
  int32_t standardBias = 0;
  std::u16string daylightName;
  TSystemTime daylightDate;  // month 0: no daylight rule
  int32_t daylightBias = 0;
};

// Fills `info` with the record of the zone in force; false when it cannot
// be read (then `info` is unspecified). Goes through the test seam when one
// is installed.
ZOR_EXPORT bool GetTimeZoneInformation(TTimeZoneInformation& info);
// Builds the record from the system's time-zone data, bypassing the seam,
// for the transitions of `year`.
ZOR_EXPORT bool ReadSystemTimeZone(int year, TTimeZoneInformation& info);
// The seam: `source` fills the record or returns false ("cannot be read").
ZOR_EXPORT void SetTimeZoneForTesting(std::function<bool(TTimeZoneInformation&)> source);
ZOR_EXPORT void ResetTimeZone();

// 100-ns ticks since 1601-01-01 00:00 (the operating system's file time).
// False for an invalid calendar time (year outside 1601..30827, a field out
// of range, a day the month lacks); dayOfWeek is not checked.
ZOR_EXPORT bool SystemTimeToFileTime(const TSystemTime& time, int64_t& ticks);
// False for negative ticks; fills dayOfWeek.
ZOR_EXPORT bool FileTimeToSystemTime(int64_t ticks, TSystemTime& time);

// Day-count date-time <-> calendar record (proleptic Gregorian, the time
// rounded to the millisecond). False when the value lies outside the years
// 1 to 30827 or is not a number, or the record is not a valid date and time.
ZOR_EXPORT bool DateTimeToSystemTime(TDateTime value, TSystemTime& time);
ZOR_EXPORT bool SystemTimeToDateTime(const TSystemTime& time, TDateTime& value);

// Field-by-field copies between the two calendar records, unchecked (the
// caller keeps the fields in range; dayOfWeek becomes 0 one way, is dropped
// the other).
ZOR_EXPORT TSystemTime SystemTimeOfFields(const TDateFields& fields);
ZOR_EXPORT TDateFields FieldsOfSystemTime(const TSystemTime& time);

// The calling thread's last-error code (0 at thread start).
ZOR_EXPORT void SetLastError(uint32_t code);
ZOR_EXPORT uint32_t GetLastError();

}  // namespace platform
