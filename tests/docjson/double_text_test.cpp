// The writer's fast double text against the exact 15-digit path, over
// random bit patterns, random short decimals and the edges where the
// rounding or the layout changes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "docjson/internal/double_text.h"

namespace {

using docjson::internal::DoubleText;
using docjson::internal::DoubleTextExact;
using docjson::internal::kDoubleTextSize;

// Compares both paths for one double (the fast one also as UTF-16 units,
// as the writer puts it); returns false (and records why) on a mismatch.
bool SameText(double value) {
  char fast[kDoubleTextSize];
  char exact[kDoubleTextSize];
  const std::string a(fast, static_cast<size_t>(DoubleText(value, fast)));
  const std::string b(exact, static_cast<size_t>(DoubleTextExact(value, exact)));
  char16_t units[kDoubleTextSize];
  const std::u16string c(units, static_cast<size_t>(DoubleText(value, units)));
  if (a == b && c == std::u16string(b.begin(), b.end())) return true;
  ADD_FAILURE() << "for " << std::hexfloat << value << ": fast \"" << a << "\", exact \"" << b << "\"";
  return false;
}

// Stops a sweep after a few reported mismatches.
template <typename Next>
void Sweep(int count, Next next) {
  int failures = 0;
  for (int i = 0; i < count && failures < 5; ++i) failures += SameText(next()) ? 0 : 1;
}

TEST(DocDoubleText, MatchesTheExactPathOnRandomBitPatterns) {
  std::mt19937_64 rng(20261222);
  Sweep(2'000'000, [&] {
    for (;;) {
      const uint64_t bits = rng();
      double value;
      std::memcpy(&value, &bits, sizeof value);
      if (std::isfinite(value)) return value;
    }
  });
}

TEST(DocDoubleText, MatchesTheExactPathOnRandomDoublesOfCommonMagnitudes) {
  // Binary exponents from 2^-50 to 2^145: the magnitudes the direct path takes, and a little beyond.
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<int> exponent(-50, 145);
  Sweep(2'000'000, [&] {
    const uint64_t bits = (rng() & 0x800FFFFFFFFFFFFFull) | (static_cast<uint64_t>(exponent(rng) + 1023) << 52);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  });
}

TEST(DocDoubleText, MatchesTheExactPathOnShortDecimalsOfEveryExponent) {
  // Decimals of 1 to 17 digits, as parsed text, like the numbers of real documents.
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> digitCount(1, 17);
  std::uniform_int_distribution<int> exponent(-330, 310);
  Sweep(1'000'000, [&] {
    std::string text;
    const int n = digitCount(rng);
    for (int i = 0; i < n; ++i) text += static_cast<char>('0' + (i == 0 ? 1 + rng() % 9 : rng() % 10));
    text += "e" + std::to_string(exponent(rng));
    return std::strtod(text.c_str(), nullptr);
  });
}

TEST(DocDoubleText, MatchesTheExactPathAtTheEdges) {
  std::vector<double> values = {
      DBL_MIN,   -DBL_MIN,  DBL_MAX,   -DBL_MAX,           DBL_TRUE_MIN,        std::nextafter(DBL_MIN, 0.0),
      0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 9007199254740993.0, 123456789012345678.0};
  for (int k = -325; k <= 309; ++k) {
    // Around each power of ten: where the layout switches and where 999…9 carries.
    const double p = std::pow(10.0, k);
    double below = p, above = p;
    for (int step = 0; step < 4; ++step) {
      values.insert(values.end(), {below, above, -below, -above});
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, HUGE_VAL);
    }
    // Decimals whose 16th digit is 5: the exact path decides those.
    for (const char* mantissa : {"1.000000000000005", "9.999999999999995", "1.234567890123455", "5.000000000000050"})
      values.push_back(std::strtod((std::string(mantissa) + "e" + std::to_string(k)).c_str(), nullptr));
  }
  for (int k = 0; k < 64; ++k) values.push_back(std::ldexp(1.0, k * 17 - 540));  // powers of two
  int failures = 0;
  for (double v : values) {
    if (failures >= 5) break;
    failures += SameText(v) ? 0 : 1;
  }
}

TEST(DocDoubleText, LaysOutLikePercentG) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1.5, "1.5"},
      {1e20, "1e+20"},
      {-0.0001, "-0.0001"},
      {0.00001, "1e-05"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1e+15"},
      {0.30000000000000004, "0.3"},
      {1e-300, "1e-300"},
      {-65.613616999999977, "-65.613617"},
  };
  for (const Case& c : cases) {
    char out[kDoubleTextSize];
    EXPECT_EQ(std::string(out, static_cast<size_t>(DoubleText(c.value, out))), c.text) << c.value;
  }
}

}  // namespace
