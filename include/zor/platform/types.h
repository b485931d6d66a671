// Small value types shared across the platform and the package.
#pragma once

#include "zor_export.h"

#include <compare>
#include <cstdint>

namespace platform {

// A fixed-point amount: a signed 64-bit count of ten-thousandths.
struct ZOR_EXPORT Currency {
  int64_t ticks = 0;  // value × 10000

  constexpr Currency() = default;
  static constexpr Currency FromTicks(int64_t ticks) {
    Currency c;
    c.ticks = ticks;
    return c;
  }
  constexpr auto operator<=>(const Currency&) const = default;
  constexpr double ToDouble() const { return static_cast<double>(ticks) / 10000.0; }
};

// Days since 1899-12-30 00:00 (local time), the fraction the time of day.
using TDateTime = double;

}  // namespace platform
