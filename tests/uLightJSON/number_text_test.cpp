// The reader's numbers against the platform's text-to-float conversion, over
// generated texts: the reader's quick conversion must give exactly the same
// 80-bit value (and the same refusals).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "uLightJSON.h"

namespace {

using namespace uLightJSON;

// The same bits (so -0 and 0 differ, and a NaN could not pass).
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// The platform's conversion decides the outcome: where it refuses a text the reader must give
// null, otherwise one bare number with the same bits. The ASSERT lines leave only this helper, so
// a caller that loops has to look for a fatal failure itself.
void ExpectAsPlatform(const std::string& text) {
  long double expected = 0;
  const bool converts = platform::TryStrToFloat(text, expected);
  std::unique_ptr<TLightJSONbase> value(TLightJSON::ParseText(text));
  if (!converts) {
    EXPECT_EQ(value, nullptr) << text;
    return;
  }
  ASSERT_NE(value, nullptr) << text;
  ASSERT_EQ(value->SelfType(), jsNumber) << text;
  const long double read = static_cast<TLightJSONnumber*>(value.get())->NumberValue;
  // The cast to double serves the message alone. It drops low mantissa bits, so a failing value
  // can print just like the expected one.
  EXPECT_TRUE(SameBits(read, expected)) << text << ": read " << static_cast<double>(read);
}

// Built as text rather than from an integer, so the count may pass what 64 bits hold. The first
// digit may be 0, hence fewer significant digits than `count`.
std::string Digits(std::mt19937_64& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + random() % 10));
  return digits;
}

// Many texts sit on either side of a limit. 18446744073709551615 is 2^64 - 1, the last integer a
// 64-bit mantissa holds before the next power of two. 1e27 is the largest power of ten exact in 80
// bits, as 5^27 fits in 64 bits and 5^28 does not.
TEST(LightNumberText, BoundariesReadAsThePlatformReadsThem) {
  const char* texts[] = {
      "0",
      "-0",
      "+0",
      "0.0",
      "-0.000",
      "0e999999",
      "-0e-999999",
      "000000000000000000000",
      "1",
      "-1",
      "+7",
      "9223372036854775807",
      "9223372036854775808",
      "-9223372036854775809",
      "18446744073709551615",
      "18446744073709551616",
      "9999999999999999999",
      "99999999999999999999",
      "1000000000000000000",
      "10000000000000000000",
      "0000000000000000001",
      "00000000000000000001",
      "1e27",
      "1e28",
      "1e-27",
      "1e-28",
      "9999999999999999999e27",
      "9999999999999999999e-27",
      "1.5e+27",
      "123.456e-25",
      "4.9406564584124654e-324",
      "2.2250738585072014e-308",
      "1.7976931348623157e308",
      "1.18973149535723176502e4932",
      "1.2e4932",
      "1e4933",
      "3.6451995318824746025e-4951",
      "1e-4952",
      "1e-99999",
      "1e99999",
      "1e100000",
      "0.1",
      "0.30000000000000004",
      "-65.613616999999977",
      "123456789012345678.9",
      "1234567890123456789.0",
      "0.0000000000000000000000001",
  };
  for (const char* text : texts) ExpectAsPlatform(text);
}

TEST(LightNumberText, GeneratedTextsReadAsThePlatformReadsThem) {
  std::mt19937_64 random(20261223);
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    switch (random() % 3) {
      case 0: break;
      case 1: text += '-'; break;
      default: text += '+'; break;
    }
    text += std::string(random() % 4 == 0 ? random() % 4 : 0, '0');
    // Up to 22 digits, while 2^64 has 20, so some integer parts alone exceed 64 bits.
    text += Digits(random, 1 + static_cast<int>(random() % 22));
    if (random() % 2)
      text += '.' + std::string(random() % 4 == 0 ? random() % 4 : 0, '0') +
              Digits(random, 1 + static_cast<int>(random() % 20));
    if (random() % 2) {
      text += random() % 2 ? 'e' : 'E';
      switch (random() % 3) {
        case 0: break;
        case 1: text += '-'; break;
        default: text += '+'; break;
      }
      // Seven in eight exponents stay below 40. The rest reach 4999, past the format's largest
      // power of ten, 4932, so overflows and underflows are drawn too.
      const int reach = random() % 8 == 0 ? 5000 : 40;
      text += std::to_string(random() % reach);
    }
    ExpectAsPlatform(text);
    // Stops after a null or wrongly typed value; a mere bit mismatch is not fatal and the loop
    // goes on.
    if (HasFatalFailure()) return;
  }
}

// With 4931 zeros after the point the value is 1e-4932, under the smallest normal 80-bit number
// (about 3.4e-4932) but well above the smallest subnormal. With 6000 zeros it rounds to zero and
// keeps its sign.
TEST(LightNumberText, TinyNumberWithoutExponentReadsAsSubnormalOrZeroNotRefused) {
  struct Case {
    std::string text;
    long double expected;
  };
  const Case cases[] = {
      {"[0." + std::string(4931, '0') + "1]", 1e-4932L},  // a subnormal of the 80-bit format
      {"[-0." + std::string(4931, '0') + "1]", -1e-4932L}, {"[0." + std::string(6000, '0') + "1]", 0.0L},
      {"[-0." + std::string(6000, '0') + "1]", -0.0L},     {"[1e-20000]", 0.0L},
      {"[18446744073709551615]", 18446744073709551615.0L},  // past 64-bit integers: exact in 80 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    for (bool utf8 : {false, true}) {
      std::unique_ptr<TLightJSONbase> value(utf8 ? ParseUtf8Text(c.text) : TLightJSON::ParseText(c.text));
      ASSERT_NE(value, nullptr);
      ASSERT_EQ(value->SelfType(), jsList);
      std::string name;
      const TLightJSONbase* element = static_cast<TLightJSONlist*>(value.get())->ForEachElement(0, name);
      ASSERT_EQ(element->SelfType(), jsNumber);
      // Comparing with == would let a lost sign pass in the rows that expect -0.0.
      EXPECT_TRUE(SameBits(static_cast<const TLightJSONnumber*>(element)->NumberValue, c.expected));
    }
  }
}

}  // namespace
