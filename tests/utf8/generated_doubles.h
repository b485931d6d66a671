// Doubles from every part of the range, for the number tests of the UTF-8
// doors, and their bits.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace utf8_tests {

inline uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline double FromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Doubles from every part of the range: random bit patterns (finite),
// subnormals, whole numbers around 2^53..2^70, values near the currency
// range's edge, and the named extremes.
inline std::vector<double> GeneratedDoubles(size_t count) {
  std::mt19937_64 random(20270102);
  std::vector<double> values = {0.0,
                                -0.0,
                                0.1,
                                0.30000000000000004,
                                1.0000000000000002,
                                1e22,
                                1e23,
                                DBL_MAX,
                                -DBL_MAX,
                                std::nextafter(DBL_MAX, 0.0),
                                DBL_MIN,
                                std::nextafter(DBL_MIN, 0.0),
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                9007199254740993.0,
                                9223372036854775808.0,
                                18446744073709551616.0,
                                922337203685477.5,
                                1000000000000000.5,
                                -65.61361699999998};
  while (values.size() < count) {
    const uint64_t bits = random();
    double value;
    switch (values.size() % 4) {
      case 0:
      case 1: value = FromBits(bits); break;
      case 2: value = FromBits(bits & 0x800FFFFFFFFFFFFFull); break;  // subnormal (or zero)
      default: {
        // 2^50 .. 2^70: whole numbers past 2^53 and fractions near 10^15.
        const int exponent = 50 + static_cast<int>(bits % 21);
        value = std::ldexp(1.0 + static_cast<double>(bits >> 12) / 4503599627370496.0, exponent);
        if (bits & 1) value = -value;
      }
    }
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

}  // namespace utf8_tests
