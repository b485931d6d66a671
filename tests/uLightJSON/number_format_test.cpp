// The writers' number text against the platform's general format with 15
// digits: the integer paths must give exactly the platform's text, ties and
// the values they hand on included.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>

#include "platform/strings.h"
#include "uLightJSON/internal/number_format.h"

namespace {

using uLightJSON::internal::FormatNumber;
using uLightJSON::internal::IsFiniteNumber;
using uLightJSON::internal::kNumberTextRoom;

std::string Formatted(long double value) {
  char out[kNumberTextRoom + 16];
  return std::string(out, FormatNumber(value, out));
}

::testing::AssertionResult AsPlatform(long double value) {
  const std::string expected = platform::FloatToStrGeneral(value, 15);
  const std::string written = Formatted(value);
  if (written == expected) return ::testing::AssertionSuccess();
  char exact[64];
  std::snprintf(exact, sizeof exact, "%.21Lg", value);
  return ::testing::AssertionFailure() << exact << ": wrote " << written << ", the platform " << expected;
}

TEST(LightNumberFormat, BoundariesAndTies) {
  const long double cases[] = {
      0.0L, -0.0L, 1, -1, 9, 10, 99999999, 100000000, 123456789, 999999999999999.0L, 1e15L, 1e15L + 1,
      // Ties at the fifteenth digit round half to even.
      123456789012345.5L, 123456789012344.5L, 999999999999999.5L, 999999999999999.4L, 1234567890123455.0L,
      1234567890123445.0L, 9999999999999995.0L, 99999999999999950000.0L,
      // The edges of the integer paths: 2^49 .. 2^64, with and without fraction bits.
      562949953421312.25L, 1125899906842624.5L, 1125899906842625.0L, 9223372036854775807.0L, 9223372036854775808.0L,
      18446744073709551615.0L, 18446744073709551616.0L, 1e19L, 1e20L,
      // The small end: 2^-16, 2^-17 and the fixed/scientific switch.
      0.0000152587890625L, 0.00000762939453125L, 0.00001L, 0.0000099999999999999999L, 0.000009999999999999995L, 0.1L,
      1.0L / 3, 2.0L / 3, -65.613616999999977L, 0.30000000000000004L, 1.5e-7L, 1e-300L, 1e4000L, LDBL_MIN, LDBL_MAX,
      LDBL_TRUE_MIN, DBL_MIN, DBL_MAX, DBL_TRUE_MIN};
  for (long double value : cases) {
    EXPECT_TRUE(AsPlatform(value));
    EXPECT_TRUE(AsPlatform(-value));
  }
}

TEST(LightNumberFormat, NonFiniteValuesAreTold) {
  EXPECT_FALSE(IsFiniteNumber(std::numeric_limits<long double>::quiet_NaN()));
  EXPECT_FALSE(IsFiniteNumber(std::numeric_limits<long double>::infinity()));
  EXPECT_FALSE(IsFiniteNumber(-std::numeric_limits<long double>::infinity()));
  EXPECT_TRUE(IsFiniteNumber(LDBL_MAX));
  EXPECT_TRUE(IsFiniteNumber(LDBL_TRUE_MIN));
  EXPECT_TRUE(IsFiniteNumber(0.0L));
}

// Millions of values over every path: random 64-bit mantissas across the
// binary exponents the paths split at, decimal texts of up to 20 digits
// (as documents hold them), near-halves and exact halves of integers, and
// large integers with a few fraction bits.
TEST(LightNumberFormat, GeneratedValuesAsThePlatformWritesThem) {
  std::mt19937_64 random(20261223);
  std::uniform_real_distribution<double> unit(1.0, 10.0);
  for (int i = 0; i < 2000000; ++i) {
    long double value = 0;
    switch (i % 6) {
      case 0:
        value = std::ldexp(static_cast<long double>(random() | (uint64_t{1} << 63)),
                           static_cast<int>(random() % 160) - 63 - 60);
        break;
      case 1: value = unit(random) * std::pow(10.0L, static_cast<int>(random() % 50) - 20); break;
      case 2: {
        std::string text(1, static_cast<char>('1' + random() % 9));
        for (int digits = static_cast<int>(random() % 20); digits > 0; --digits)
          text.push_back(static_cast<char>('0' + random() % 10));
        text.insert(1 + random() % text.size(), ".");
        value = platform::StrToFloat(text + "0e" + std::to_string(static_cast<int>(random() % 50) - 25));
        break;
      }
      case 3: value = static_cast<long double>(random() % 20000000000000000ULL) + (random() % 2 ? 0.5L : 0.0L); break;
      case 4: value = std::ldexp(static_cast<long double>(random()), -static_cast<int>(random() % 16)); break;
      default: {
        std::string text = std::to_string(random() % 180) + "." + std::to_string(random() % 1000000000000000000ULL);
        value = platform::StrToFloat(text);
        break;
      }
    }
    if (random() % 2) value = -value;
    ASSERT_TRUE(AsPlatform(value)) << "case " << i % 6;
  }
}

}  // namespace
