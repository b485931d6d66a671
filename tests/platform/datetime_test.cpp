/*
 * Checks the conversions between calendar dates, day numbers and text. A date-time is one number:
 * whole days counted from 1899-12-30, plus the time of day as a fraction. The last test replaces
 * the shared clock and has to put it back.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace {

using namespace platform;

TEST(DateTime, DayNumbersAndFields) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1970, 1, 1), 25569);
  EXPECT_EQ(EncodeDate(2000, 2, 29), 36585);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  TDateFields f = DecodeDateTime(EncodeDate(2026, 12, 22) + EncodeTime(13, 45, 30, 250));
  EXPECT_EQ(f.year, 2026);
  EXPECT_EQ(f.month, 12);
  EXPECT_EQ(f.day, 22);
  EXPECT_EQ(f.hour, 13);
  EXPECT_EQ(f.minute, 45);
  EXPECT_EQ(f.second, 30);
  EXPECT_EQ(f.millisecond, 250);
  // The range starts before 0001-01-01 (day -693593), so the round trip covers years below 1 as
  // well.
  for (int64_t d = -800000; d < 800000; d += 997) {
    int y, m, day;
    DecodeDayNumber(d, y, m, day);
    EXPECT_EQ(EncodeDayNumber(y, m, day), d);
  }
}

TEST(DateTime, WeekdaysAndMonthLengths) {
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 20)), 1);  // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 22)), 3);  // Tuesday
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  // 1900 divides by 100 but not by 400, so it is no leap year; 2000 is.
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

TEST(DateTime, ClockSeamAndFormatting) {
  // The added 0.5 is noon, which Date() must cut off.
  SetClockForTesting([] { return EncodeDate(2026, 3, 5) + 0.5; });
  EXPECT_EQ(Date(), EncodeDate(2026, 3, 5));
  EXPECT_EQ(FormatDateTime("yyyy-mm", Now()), "2026-03");
  EXPECT_EQ(FormatDateTime("dd/mm/yy hh:nn:ss.zzz", Now()), "05/03/26 12:00:00.000");
  ResetClock();
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

}  // namespace
