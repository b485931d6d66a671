// The UTF-8 writers' shortest double text (Dragonbox's digits laid out in
// place) against the way it was first written, through std::to_chars, byte
// for byte: the light model's PutShortestDouble and the document model's
// writer, which also keeps one to four fraction digits from reading back
// as a currency past its exact range.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "docjson.h"
#include "docjson/utf8.h"
#include "json_common/internal/shortest_double.h"
#include "utf8/generated_doubles.h"

namespace {

using zor_json::internal::kShortestDoubleRoom;
using zor_json::internal::PutShortestDouble;

// The reference: to_chars' shortest form, "-0e0", and an exponent for a
// whole number from 2^63 up.
std::string ReferenceShortest(double value) {
  char text[kShortestDoubleRoom];
  if (value == 0) return std::signbit(value) ? "-0e0" : "0";
  char* end = std::to_chars(text, text + kShortestDoubleRoom, value).ptr;
  const std::string plain(text, end);
  if (std::fabs(value) >= 9223372036854775808.0 && plain.find_first_of(".e") == std::string::npos) {
    end = std::to_chars(text, text + kShortestDoubleRoom, value, std::chars_format::scientific).ptr;
  }
  return std::string(text, end);
}

// The reference for the document model: the above, with an exponent for a
// fraction of one to four digits whose ten-thousandths pass 2^53.
std::string ReferenceDocumentText(double value) {
  if (!std::isfinite(value)) return "null";
  std::string text = ReferenceShortest(value);
  const double magnitude = std::fabs(value);
  const size_t point = text.find('.');
  if (magnitude >= 9007199254740992.0 / 10000 && magnitude < 1e16 && point != std::string::npos &&
      text.size() - point <= 5 && text.find('e') == std::string::npos) {
    char scientific[kShortestDoubleRoom];
    text.assign(scientific,
                std::to_chars(scientific, scientific + kShortestDoubleRoom, value, std::chars_format::scientific).ptr);
  }
  return text;
}

std::string Shortest(double value) {
  char text[kShortestDoubleRoom];
  return std::string(text, PutShortestDouble(text, value));
}

// The generated doubles of the other number tests, and the edges where the
// digit count, the form or the exponent's width changes: powers of two and
// ten with their neighbours, whole numbers of every length, short decimals.
std::vector<double> Doubles() {
  std::vector<double> values = utf8_tests::GeneratedDoubles(2'000'000);
  const auto withNeighbours = [&](double v) {
    for (double x : {v, std::nextafter(v, 0.0), std::nextafter(v, INFINITY)}) {
      values.push_back(x);
      values.push_back(-x);
    }
  };
  for (int exponent = -1074; exponent <= 1023; ++exponent) withNeighbours(std::ldexp(1.0, exponent));
  for (int exponent = -323; exponent <= 308; ++exponent) {
    const double power = std::pow(10.0, exponent);
    for (double digit : {1.0, 1.5, 2.0, 5.0, 9.999999, 9.5}) withNeighbours(digit * power);
  }
  std::mt19937_64 random(20270103);
  for (int i = 0; i < 300'000; ++i) {
    const uint64_t bits = random();
    values.push_back(static_cast<double>(static_cast<int64_t>(bits >> (bits % 64))));  // whole, every length
    values.push_back(static_cast<double>(bits % 10'000'000) / std::pow(10.0, static_cast<double>(bits % 12)));
    values.push_back(static_cast<double>(bits % 1'000'000'000'000'000ull) / 10000.0);  // near the currency edge
    // Full-length digits with the point anywhere among them (2^-14 .. 2^56).
    values.push_back(
        std::ldexp(1.0 + static_cast<double>(bits >> 12) / 4503599627370496.0, static_cast<int>(bits % 71) - 14));
  }
  std::erase_if(values, [](double v) { return !std::isfinite(v); });
  return values;
}

TEST(ShortestDouble, MatchesToCharsForEveryDouble) {
  int wrong = 0;
  for (double value : Doubles()) {
    const std::string expected = ReferenceShortest(value);
    const std::string written = Shortest(value);
    if (written != expected && ++wrong <= 5) {
      ADD_FAILURE() << std::hexfloat << value << ": \"" << written << "\", to_chars \"" << expected << "\"";
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ShortestDouble, DocumentWriterMatchesToCharsForEveryDouble) {
  const std::vector<double> values = Doubles();
  docjson::IDocValue list = docjson::TDocValue::Make(docjson::stArray);
  std::string expected = "[";
  for (double value : values) {
    list->AsArray()->Add(docjson::IDocValue(docjson::TDocValue::Make(value)));
    expected += ReferenceDocumentText(value);
    expected += ',';
  }
  expected.back() = ']';
  const std::string written = docjson::AsJSonUtf8(list);
  ASSERT_EQ(written.size(), expected.size());
  // The first difference, if any, with the value it is in.
  const auto mismatch = std::mismatch(written.begin(), written.end(), expected.begin());
  EXPECT_TRUE(mismatch.first == written.end())
      << "near \"" << expected.substr(static_cast<size_t>(mismatch.second - expected.begin()) - 20, 40) << "\"";
}

// Fixed notation past 2^64 (which no writer asks for: they take those as
// scientific) still gives to_chars' exact digits.
TEST(ShortestDouble, FixedFormPast64BitsHasTheExactDigits) {
  for (double value :
       {18446744073709551616.0, 123456789012345678901.0, 1180591620717411303424.0, -3.6893488147419103e19}) {
    const zor_json::internal::ShortestDecimal decimal = zor_json::internal::ShortestDecimalOf(value);
    ASSERT_FALSE(decimal.ScientificIsShorter()) << value;
    char text[kShortestDoubleRoom];
    char expected[kShortestDoubleRoom];
    const std::string written(text, zor_json::internal::PutShortestDecimal(text, value, decimal, false));
    EXPECT_EQ(written, std::string(expected, std::to_chars(expected, expected + kShortestDoubleRoom, value).ptr));
  }
}

}  // namespace
