// Number literals through the event reader come back as the double they were
// written from: a million generated doubles in their shortest form and in 17
// digits, and integers past 64 bits as the nearest double (what strtod gives).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "json/event_reader.h"

namespace {

// Reads the array text and checks each number's double against `expected`.
void ExpectDoubles(const std::string& text, const std::vector<double>& expected) {
  zor_json::EventReader reader;
  reader.Feed(text);
  reader.Finish();
  ASSERT_EQ(reader.Next(), zor_json::Event::kBeginArray);
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(reader.Next(), zor_json::Event::kNumber) << reader.Error().message;
    const double got = reader.Double();
    ASSERT_EQ(std::memcmp(&got, &expected[i], sizeof got), 0)
        << reader.Text() << " read as " << got << ", expected " << expected[i];
  }
  EXPECT_EQ(reader.Next(), zor_json::Event::kEndArray);
}

TEST(EventReaderNumbers, GeneratedDoublesReadBackExactly) {
  std::mt19937_64 rng(22);
  constexpr size_t kCount = 1000000;
  std::vector<double> values;
  values.reserve(kCount);
  while (values.size() < kCount) {
    // Every bit pattern of a finite double, and usual magnitudes too.
    const uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) continue;
    values.push_back(values.size() % 2 == 0 ? d : std::ldexp(static_cast<double>(bits >> 11), -40));
  }
  std::string shortest = "[", digits17 = "[";
  char buffer[40];
  for (const double d : values) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
    shortest.append(buffer, end).push_back(',');
    digits17.append(buffer, static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%.17g", d))).push_back(',');
  }
  shortest.back() = ']';
  digits17.back() = ']';
  ExpectDoubles(shortest, values);
  ExpectDoubles(digits17, values);
}

TEST(EventReaderNumbers, LongLiteralsReadAsTheNearestDouble) {
  std::mt19937_64 rng(8259);
  std::string text = "[";
  std::vector<double> expected;
  for (int i = 0; i < 20000; ++i) {
    // 20 to 40 digits, some with a fraction or an exponent.
    std::string literal = i % 3 == 0 ? "-" : "";
    literal += static_cast<char>('1' + rng() % 9);
    for (int n = 19 + static_cast<int>(rng() % 21); n > 0; --n) literal += static_cast<char>('0' + rng() % 10);
    if (i % 4 == 1) literal.insert(literal.size() / 2, ".");
    if (i % 4 == 2) literal += "e-" + std::to_string(rng() % 330);
    expected.push_back(std::strtod(literal.c_str(), nullptr));
    text += literal + ",";
  }
  text.back() = ']';
  ExpectDoubles(text, expected);
}

}  // namespace
