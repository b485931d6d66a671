// EncodeBase64 and SemanaDoMes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "platform/datetime.h"
#include "platform/strings.h"
#include "support/temp_dir.h"
#include "zorTelemetria.h"

namespace {

using zorTelemetria::TzorTelemetriaBase;

TEST(EncodeBase64, EncodesEveryTailLengthAndAllByteValues) {
  const TzorTelemetriaBase t;
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0", 1), "AA=="},
      {"\xFF", "/w=="},
      {"\xFB\xFF", "+/8="},
      {"\xFB\xEF\xBE", "++++"},
      {"\xFF\xFF\xFF", "////"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.EncodeBase64(c.in), c.out) << "input of " << c.in.size() << " bytes";
    EXPECT_EQ(t.EncodeBase64(c.in).size() % 4, 0u);
  }
}

TEST(EncodeBase64, EncodesTheSystemCodePageBytes) {
  const TzorTelemetriaBase t;
  zortest::CodePageGuard cp1252("WINDOWS-1252");
  EXPECT_EQ(t.EncodeBase64(platform::ToAnsi(u"\u00E7\u00E3o")), "5+Nv");  // E7 E3 6F
  zortest::CodePageGuard utf8("UTF-8");
  EXPECT_EQ(t.EncodeBase64(platform::ToAnsi(u"\u00E7")), "w6c=");  // C3 A7
}

// Week 1 runs to the month's first Saturday; every Sunday after the 1st
// starts the next week. Counted independently of the formula.
int WeekByCountingSundays(int year, int month, int day) {
  int week = 1;
  for (int d = 2; d <= day; ++d)
    if (platform::DayOfWeek(platform::EncodeDate(year, month, d)) == 1) ++week;
  return week;
}

TEST(SemanaDoMes, MatchesTheSundayCountForEveryFirstWeekdayAndMonthLength) {
  const TzorTelemetriaBase t;
  std::set<std::pair<int, int>> shapes;  // (first weekday, month length)
  for (int year = 2020; year < 2048; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const int first = platform::DayOfWeek(platform::EncodeDate(year, month, 1));
      const int length = platform::DaysInMonth(year, month);
      shapes.insert({first, length});
      for (int day = 1; day <= length; ++day) {
        const platform::TDateTime date = platform::EncodeDate(year, month, day) + 0.75;  // time of day ignored
        const int week = t.SemanaDoMes(date);
        ASSERT_EQ(week, WeekByCountingSundays(year, month, day)) << year << "-" << month << "-" << day;
        // 6 only on days 30/31 of a month starting on Saturday, 31 when on Friday.
        const bool six = (first == 7 && day >= 30) || (first == 6 && day == 31);
        ASSERT_EQ(week == 6, six) << year << "-" << month << "-" << day;
      }
    }
  }
  EXPECT_EQ(shapes.size(), 28u);  // every weekday with 28, 29, 30 and 31 days
}

TEST(SemanaDoMes, ChangesBetweenSaturdayAndSunday) {
  const TzorTelemetriaBase t;
  struct Case {
    int y, m, d, week;
  };
  const Case cases[] = {
      {2020, 3, 1, 1},  {2020, 3, 7, 1},  {2020, 3, 8, 2},                     // month starting on a Sunday
      {2020, 8, 1, 1},  {2020, 8, 2, 2},  {2020, 8, 30, 6}, {2020, 8, 31, 6},  // starting on a Saturday
      {2021, 1, 31, 6}, {2021, 1, 30, 5},                                      // starting on a Friday
      {2020, 9, 15, 3}, {2021, 2, 28, 5}, {2026, 2, 28, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(t.SemanaDoMes(platform::EncodeDate(c.y, c.m, c.d)), c.week) << c.y << "-" << c.m << "-" << c.d;
}

TEST(SemanaDoMes, RejectsDatesOutsideTheCalendar) {
  const TzorTelemetriaBase t;
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.0, -693594.0})
    EXPECT_THROW(t.SemanaDoMes(bad), platform::EConvertError) << bad;
  EXPECT_EQ(t.SemanaDoMes(-693593.0), 1);  // 0001-01-01
}

}  // namespace
