/*
 * Checks time zone records, conversion between calendar records, 100-nanosecond ticks and day
 * counts, and the per-thread error code. The zone tests switch the process to a named zone through
 * a scoped guard, or replace the zone source with a callback that is reset afterwards. The
 * conversion tests run values through the whole chain and back, so a fault in one step shows up as
 * a mismatch at the end.
 */
#include "platform/timezone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "platform/datetime.h"
#include "support/tz_guard.h"
#include "support/zone_rules.h"

namespace {

using namespace platform;

using zortest::ZoneRule;

// Expected record for one zone and year. Biases are minutes to add to local time to get UTC, so
// New York is 300 in winter and 300 - 60 = 240 in summer.
struct ZoneCase {
  const char* zone;
  int year;
  int32_t bias, daylightBias;
  TSystemTime daylightDate, standardDate;
  const char16_t *standardName, *daylightName;
};

// Records built from the machine's zone data for known rules.
TEST(SystemTimeZone, RecordOfKnownZones) {
  // The rule arguments are month, weekday with 0 for Sunday, week with 5 for the last, and local
  // hour: (3, 0, 5, 1) is the last Sunday of March at 01:00. Sydney's daylight time starts in
  // October and ends in April, so its start lies later in the year than its end. Zones without
  // daylight time have empty dates and an empty daylight name.
  const ZoneCase cases[] = {
      {"Europe/Lisbon", 2026, 0, -60, ZoneRule(3, 0, 5, 1), ZoneRule(10, 0, 5, 2), u"WET", u"WEST"},
      {"America/New_York", 2026, 300, -60, ZoneRule(3, 0, 2, 2), ZoneRule(11, 0, 1, 2), u"EST", u"EDT"},
      {"Australia/Sydney", 2026, -600, -60, ZoneRule(10, 0, 1, 2), ZoneRule(4, 0, 1, 3), u"AEST", u"AEDT"},
      {"America/Sao_Paulo", 2026, 180, 0, TSystemTime{}, TSystemTime{}, u"-03", u""},
      {"UTC", 2026, 0, 0, TSystemTime{}, TSystemTime{}, u"UTC", u""},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.zone);
    zortest::TzGuard tz(c.zone);
    TTimeZoneInformation info;
    ASSERT_TRUE(ReadSystemTimeZone(c.year, info));
    EXPECT_EQ(info.bias, c.bias);
    EXPECT_EQ(info.standardBias, 0);
    EXPECT_EQ(info.daylightBias, c.daylightBias);
    EXPECT_EQ(info.daylightDate, c.daylightDate);
    EXPECT_EQ(info.standardDate, c.standardDate);
    EXPECT_EQ(info.standardName, c.standardName);
    EXPECT_EQ(info.daylightName, c.daylightName);
  }
}

TEST(SystemTimeZone, SeamReplacesAndCanFail) {
  TTimeZoneInformation fixed;
  fixed.bias = -330;
  // The callback captures fixed by reference, so it must not be called once this test has ended;
  // the next SetTimeZoneForTesting call replaces it.
  SetTimeZoneForTesting([&](TTimeZoneInformation& info) {
    info = fixed;
    return true;
  });
  TTimeZoneInformation got;
  ASSERT_TRUE(GetTimeZoneInformation(got));
  EXPECT_EQ(got.bias, -330);
  SetTimeZoneForTesting([](TTimeZoneInformation&) { return false; });
  EXPECT_FALSE(GetTimeZoneInformation(got));
  // Returns to the system zone; the 180 minutes below show that the callback is no longer
  // consulted.
  ResetTimeZone();
  zortest::TzGuard tz("America/Sao_Paulo");
  ASSERT_TRUE(GetTimeZoneInformation(got));
  EXPECT_EQ(got.bias, 180);
}

TEST(FileTime, TicksAndCalendarRecords) {
  // The weekday is given as 0 although this day was a Thursday (4), so the conversion must ignore
  // that field.
  TSystemTime epoch{1970, 1, 0, 1, 0, 0, 0, 0};
  int64_t ticks = -1;
  ASSERT_TRUE(SystemTimeToFileTime(epoch, ticks));
  EXPECT_EQ(ticks, 116444736000000000);
  ASSERT_TRUE(SystemTimeToFileTime(TSystemTime{1601, 1, 0, 1, 0, 0, 0, 0}, ticks));
  EXPECT_EQ(ticks, 0);

  TSystemTime back;
  // One millisecond is 10000 ticks, and 86399999 ms is the last millisecond of the day.
  ASSERT_TRUE(FileTimeToSystemTime(116444736000000000 + 10000 * int64_t{86399999}, back));
  EXPECT_EQ(back, (TSystemTime{1970, 1, 4, 1, 23, 59, 59, 999}));  // a Thursday

  // Each record breaks one limit: a year before 1601, 29 February in a common year, month 13, day
  // 0, hour 24 and millisecond 1000.
  const TSystemTime invalid[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {2023, 2, 0, 29, 0, 0, 0, 0}, {2024, 13, 0, 1, 0, 0, 0, 0},
      {2024, 1, 0, 0, 0, 0, 0, 0},   {2024, 1, 0, 1, 24, 0, 0, 0}, {2024, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const TSystemTime& t : invalid) EXPECT_FALSE(SystemTimeToFileTime(t, ticks)) << t.year << "-" << t.month;
  EXPECT_FALSE(FileTimeToSystemTime(-1, back));
}

TEST(FileTime, DayCountRoundTripsThroughTicks) {
  // The fraction .125 moves the time of day by three hours per step, so the loop varies times as
  // well as dates.
  for (double d = EncodeDate(1601, 1, 1); d < EncodeDate(9999, 1, 1); d += 3333.125) {
    TSystemTime t;
    ASSERT_TRUE(DateTimeToSystemTime(d, t));
    // DayOfWeek counts from 1 for Sunday, the record from 0.
    EXPECT_EQ(t.dayOfWeek, DayOfWeek(d) - 1);
    int64_t ticks;
    ASSERT_TRUE(SystemTimeToFileTime(t, ticks));
    TSystemTime again;
    ASSERT_TRUE(FileTimeToSystemTime(ticks, again));
    EXPECT_EQ(again, t);
    double back = 0;
    ASSERT_TRUE(SystemTimeToDateTime(again, back));
    EXPECT_NEAR(back, d, 1e-9);
  }
  TSystemTime t;
  EXPECT_FALSE(DateTimeToSystemTime(std::nan(""), t));
  EXPECT_FALSE(DateTimeToSystemTime(1e300, t));
  EXPECT_FALSE(DateTimeToSystemTime(EncodeDate(1, 1, 1) - 2, t));
}

TEST(LastError, IsPerThread) {
  SetLastError(87);
  // Starts at 1 so that the expected 0 can only come from the new thread.
  uint32_t other = 1;
  std::thread([&] { other = GetLastError(); }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), 87u);
  SetLastError(0);
}

}  // namespace
