// Transition rules for zone records (platform::TTimeZoneInformation) in tests.
#pragma once

#include <cstdint>

#include "platform/timezone.h"

namespace zortest {

// A transition at `hour` on weekday `dayOfWeek` (0 = Sunday) of week `day`
// (1..5, 5 = the last) of `month`, every year; with a non-zero `year` the
// record names that year's date instead (`day` is then the day of the month).
inline platform::TSystemTime ZoneRule(uint16_t month, uint16_t dayOfWeek, uint16_t day, uint16_t hour,
                                      uint16_t year = 0) {
  platform::TSystemTime t;
  t.year = year;
  t.month = month;
  t.dayOfWeek = dayOfWeek;
  t.day = day;
  t.hour = hour;
  return t;
}

}  // namespace zortest
