// Numbers beyond the range of the kind their text selects: an integer past
// 64 bits, a currency past its range, a magnitude below the smallest double.
// Each reads as the nearest double (never a clamped or saturated value), the
// same through every door of the parser: the fast path over whole tokens, the
// state machine fed one unit at a time, and the UTF-8 door.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "docjson.h"
#include "docjson/utf8.h"
#include "parser_test_util.h"
#include "platform/strings.h"

namespace {

using namespace docjson;

uint64_t Bits(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// The single element of `[text]` through each door, in both grammars.
void ExpectEveryDoorReads(const std::string& number, TDocType kind, double expected) {
  const std::string doc = "[" + number + "]";
  const std::u16string wide = platform::Widen(doc);
  for (bool strict : {false, true}) {
    SCOPED_TRACE(number.substr(0, 40) + (strict ? " strict" : " widened"));
    IDocValue doors[3];
    doors[0] = TDocValue::ParseString(wide.c_str(), strict, false);
    TDocTokenizer tok;
    for (size_t i = 0; i <= wide.size(); ++i) {
      doors[1] = TDocValue::ParseEx(tok, wide.c_str() + i, 1, strict, nullptr, {}, nullptr, stNull);
      if (tok.Error != teContinue) break;
    }
    doors[2] = ParseUtf8(doc, strict, false).Value;
    for (const IDocValue& parsed : doors) {
      ASSERT_TRUE(parsed);
      const IDocValue element = parsed->AsArray()->GetO(0);
      ASSERT_EQ(element->GetDataType(), kind);
      if (kind == stDouble) {
        EXPECT_EQ(Bits(element->AsDouble()), Bits(expected));
      } else if (kind == stInt) {
        EXPECT_EQ(static_cast<double>(element->AsInteger()), expected);
      }
    }
  }
}

TEST(NumberRange, IntegerBeyond64BitsReadsAsNearestDoubleNotClamped) {
  ExpectEveryDoorReads("18446744073709551615", stDouble, 18446744073709551615.0);
  ExpectEveryDoorReads("-9223372036854775809", stDouble, -9223372036854775809.0);
  ExpectEveryDoorReads("123456789012345678901234567890", stDouble, 123456789012345678901234567890.0);
  // The limits themselves are still integers.
  ExpectEveryDoorReads("9223372036854775807", stInt, 9223372036854775807.0);
  ExpectEveryDoorReads("-9223372036854775808", stInt, -9223372036854775808.0);
  const IDocValue limit = DV(u"9223372036854775807");
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->AsInteger(), INT64_MAX);
}

TEST(NumberRange, CurrencyBeyondItsRangeReadsAsDoubleNotClamped) {
  ExpectEveryDoorReads("1000000000000000.5", stDouble, 1000000000000000.5);
  ExpectEveryDoorReads("-922337203685477.5809", stDouble, -922337203685477.5809);
  ExpectEveryDoorReads("123456789012345678901234.5", stDouble, 123456789012345678901234.5);
  ExpectEveryDoorReads("922337203685477.5807", stCurrency, 0);
  const IDocValue limit = DV(u"[922337203685477.5807]");
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->AsArray()->GetO(0)->AsCurrency().ticks, INT64_MAX);
}

TEST(NumberRange, TinyNumberWithoutExponentReadsAsZeroOrSubnormalNotLargest) {
  const std::string zeros4931(4931, '0');
  ExpectEveryDoorReads("0." + zeros4931 + "1", stDouble, 0.0);
  ExpectEveryDoorReads("-0." + zeros4931 + "1", stDouble, -0.0);
  ExpectEveryDoorReads("0." + std::string(6000, '0') + "1", stDouble, 0.0);
  ExpectEveryDoorReads("1e-20000", stDouble, 0.0);
  // The nearest subnormal, with and without an exponent.
  ExpectEveryDoorReads("0." + std::string(323, '0') + "5", stDouble, 4.9406564584124654e-324);
  ExpectEveryDoorReads("3e-324", stDouble, 4.9406564584124654e-324);
  ExpectEveryDoorReads("-1e-320", stDouble, -1e-320);
  // Overflow still saturates (the package's own writer's text of the largest
  // doubles reads back finite).
  ExpectEveryDoorReads("1" + std::string(400, '0') + ".0", stDouble, DBL_MAX);
  ExpectEveryDoorReads("-1e400", stDouble, -DBL_MAX);
}

}  // namespace
