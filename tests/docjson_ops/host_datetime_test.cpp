// JavaToHostDateTime and HostToJavaDateTime against zone records.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "docjson.h"
#include "platform/datetime.h"
#include "platform/timezone.h"
#include "support/tz_guard.h"
#include "support/zone_rules.h"

namespace {

using namespace docjson;
using platform::EncodeDate;
using platform::EncodeTime;
using platform::TSystemTime;
using platform::TTimeZoneInformation;

using zortest::ZoneRule;

TTimeZoneInformation Zone(int32_t bias, int32_t daylightBias, TSystemTime daylight, TSystemTime standard) {
  TTimeZoneInformation z;
  z.bias = bias;
  z.daylightBias = daylightBias;
  z.daylightDate = daylight;
  z.standardDate = standard;
  return z;
}

// Central European rules: last Sunday of March 02:00, last Sunday of October 03:00.
const TTimeZoneInformation kNorthern = Zone(-60, -60, ZoneRule(3, 0, 5, 2), ZoneRule(10, 0, 5, 3));

int64_t Ms(int y, int mo, int d, int h, int mi, int s = 0) {
  return (platform::EncodeDayNumber(y, mo, d) - 25569) * 86400000 + ((h * 60 + mi) * 60 + s) * int64_t{1000};
}

double Local(int y, int mo, int d, int h, int mi, int s = 0) {
  return platform::EncodeDateTime({y, mo, d, h, mi, s, 0});
}

class ZoneTest : public ::testing::Test {
 protected:
  void Use(const TTimeZoneInformation& zone) {
    platform::SetTimeZoneForTesting([zone](TTimeZoneInformation& info) {
      info = zone;
      return true;
    });
  }
  void TearDown() override { platform::ResetTimeZone(); }

  // UTC instant -> expected local clock, and back where the local time is unambiguous.
  struct Case {
    int64_t utc;
    double local;
    bool roundTrips;
  };
  void ExpectConversions(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(platform::FormatDateTime("yyyy-mm-dd hh:nn:ss", c.local));
      EXPECT_NEAR(JavaToHostDateTime(c.utc), c.local, 1e-9);
      if (c.roundTrips) {
        EXPECT_EQ(HostToJavaDateTime(c.local), c.utc);
      }
    }
  }
};

TEST_F(ZoneTest, FixedZoneWithoutDaylightRule) {
  Use(Zone(0, 0, {}, {}));
  EXPECT_EQ(JavaToHostDateTime(0), 25569.0);
  EXPECT_EQ(HostToJavaDateTime(25569.5), 43200000);
  EXPECT_EQ(HostToJavaDateTime(25569.0 + 1.0 / 86400000 * 1.4), 1);  // milliseconds kept, finer dropped
  Use(Zone(-330, -60, {}, ZoneRule(10, 0, 5, 3)));                   // no daylight rule: the bias alone
  ExpectConversions({{Ms(2026, 6, 21, 12, 0), Local(2026, 6, 21, 17, 30), true},
                     {Ms(2026, 1, 1, 20, 0), Local(2026, 1, 2, 1, 30), true}});
}

TEST_F(ZoneTest, NorthernRulesAcrossBothTransitions) {
  Use(kNorthern);
  ExpectConversions({
      {Ms(2026, 6, 21, 12, 0), Local(2026, 6, 21, 14, 0), true},  // midsummer noon
      {Ms(2026, 1, 15, 12, 0), Local(2026, 1, 15, 13, 0), true},
      {Ms(2026, 3, 29, 0, 59, 59), Local(2026, 3, 29, 1, 59, 59), true},
      {Ms(2026, 3, 29, 1, 0), Local(2026, 3, 29, 3, 0), true},
      {Ms(2026, 10, 25, 0, 59, 59), Local(2026, 10, 25, 2, 59, 59), false},  // the repeated hour
      {Ms(2026, 10, 25, 1, 0), Local(2026, 10, 25, 2, 0), false},
      {Ms(2026, 10, 25, 2, 0), Local(2026, 10, 25, 3, 0), true},
      {Ms(2025, 3, 30, 1, 0), Local(2025, 3, 30, 3, 0), true},  // the rule recurs: last Sunday of 2025
      {Ms(2025, 3, 29, 1, 0), Local(2025, 3, 29, 2, 0), true},
  });
  // Local clocks inside the repeated hour read as daylight time.
  EXPECT_EQ(HostToJavaDateTime(Local(2026, 10, 25, 2, 30)), Ms(2026, 10, 25, 0, 30));
}

TEST_F(ZoneTest, FifthWeekInAFourWeekMonthFallsOnTheFourth) {
  // February 2026 has four Sundays (1, 8, 15, 22): the "fifth" is the 22nd.
  Use(Zone(-60, -60, ZoneRule(2, 0, 5, 2), ZoneRule(10, 0, 5, 3)));
  ExpectConversions({
      {Ms(2026, 2, 22, 0, 59), Local(2026, 2, 22, 1, 59), true},
      {Ms(2026, 2, 22, 1, 0), Local(2026, 2, 22, 3, 0), true},
      {Ms(2026, 2, 15, 12, 0), Local(2026, 2, 15, 13, 0), true},
  });
}

TEST_F(ZoneTest, SouthernRulesSpanTheTurnOfTheYear) {
  // Daylight from the third Sunday of October to the third Sunday of February, at 00:00.
  Use(Zone(180, -60, ZoneRule(10, 0, 3, 0), ZoneRule(2, 0, 3, 0)));
  ExpectConversions({
      {Ms(2026, 1, 10, 12, 0), Local(2026, 1, 10, 10, 0), true},
      {Ms(2026, 6, 10, 12, 0), Local(2026, 6, 10, 9, 0), true},
      {Ms(2026, 12, 31, 12, 0), Local(2026, 12, 31, 10, 0), true},
      {Ms(2026, 10, 18, 3, 0), Local(2026, 10, 18, 1, 0), true},  // 00:00 standard became 01:00
  });
}

TEST_F(ZoneTest, FixedDateRules) {
  // Daylight every year from 1 April 00:00 to 30 September 00:00 (a fixed day, whatever the weekday).
  Use(Zone(-120, -60, ZoneRule(4, 0, 1, 0, 2000), ZoneRule(9, 0, 30, 0, 2000)));
  ExpectConversions({
      {Ms(2026, 3, 31, 12, 0), Local(2026, 3, 31, 14, 0), true},
      {Ms(2026, 3, 31, 22, 0), Local(2026, 4, 1, 1, 0), true},
      {Ms(2031, 5, 15, 12, 0), Local(2031, 5, 15, 15, 0), true},
      {Ms(2026, 9, 30, 12, 0), Local(2026, 9, 30, 14, 0), true},
  });
}

TEST_F(ZoneTest, WithoutUsableRulesTheTimeIsNotShifted) {
  const TTimeZoneInformation invalid[] = {
      Zone(-60, -60, ZoneRule(3, 0, 5, 2), {}),                     // no standard transition
      Zone(-60, -60, ZoneRule(3, 0, 5, 2), ZoneRule(10, 0, 6, 3)),  // week 6
      Zone(-60, -60, ZoneRule(3, 0, 0, 2), ZoneRule(10, 0, 5, 3)),  // week 0
  };
  for (const TTimeZoneInformation& zone : invalid) {
    Use(zone);
    platform::SetLastError(0);
    EXPECT_EQ(JavaToHostDateTime(Ms(2026, 6, 1, 12, 0)), Local(2026, 6, 1, 12, 0));
    EXPECT_EQ(platform::GetLastError(), 87u);
    EXPECT_EQ(HostToJavaDateTime(Local(2026, 6, 1, 12, 0)), Ms(2026, 6, 1, 12, 0));
  }
  platform::SetTimeZoneForTesting([](TTimeZoneInformation&) { return false; });
  EXPECT_EQ(JavaToHostDateTime(0), 25569.0);
  Use(kNorthern);
  // Before 1601 there are no ticks: unshifted.
  EXPECT_EQ(JavaToHostDateTime(Ms(1500, 7, 1, 12, 0)), Local(1500, 7, 1, 12, 0));
}

TEST_F(ZoneTest, DaysBeforeTheDayCountEpochAndOutOfRangeValues) {
  Use(Zone(0, 0, {}, {}));
  // 1899-12-29 06:00 is -1.25 as a day count (the fraction counts away from zero).
  const int64_t ms = Ms(1899, 12, 29, 6, 0);
  EXPECT_DOUBLE_EQ(JavaToHostDateTime(ms), -1.25);
  EXPECT_EQ(HostToJavaDateTime(-1.25), ms);
  EXPECT_EQ(HostToJavaDateTime(std::nan("")), 0);
  EXPECT_EQ(HostToJavaDateTime(std::numeric_limits<double>::infinity()), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(HostToJavaDateTime(-1e300), std::numeric_limits<int64_t>::min());
  // The extremes of the millisecond range convert without failing, and back.
  for (int64_t extreme : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
    const double d = JavaToHostDateTime(extreme);
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_NEAR(static_cast<double>(HostToJavaDateTime(d)), static_cast<double>(extreme), 1e7);
  }
}

// The machine's own zone data, selected through TZ: the conversion agrees with
// the C library's local time, and unambiguous local times round-trip.
TEST(SystemZone, AgreesWithTheCLibraryAndRoundTrips) {
  for (const char* name : {"Europe/Lisbon", "America/Sao_Paulo", "America/New_York", "Australia/Sydney",
                           "Europe/Dublin", "Australia/Lord_Howe", "Asia/Kolkata", "Africa/Casablanca"}) {
    SCOPED_TRACE(name);
    zortest::TzGuard tz(name);
    struct tm now {};
    time_t t = time(nullptr);
    gmtime_r(&t, &now);
    const int year = now.tm_year + 1900;  // the record holds this year's rules
    for (int64_t day = 0; day < 365; day += 3) {
      const int64_t utc = Ms(year, 1, 1, 0, 0) + day * 86400000 + 11 * 3600000 + 1234;
      const time_t seconds = static_cast<time_t>(utc / 1000);
      struct tm local {};
      localtime_r(&seconds, &local);
      const double expected =
          Local(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec) +
          EncodeTime(0, 0, 0, 234);
      EXPECT_NEAR(JavaToHostDateTime(utc), expected, 1e-9) << "day " << day;
      EXPECT_EQ(HostToJavaDateTime(expected), utc) << "day " << day;
    }
  }
}

}  // namespace
