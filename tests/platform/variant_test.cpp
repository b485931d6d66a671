#include "platform/variant.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace {

using namespace platform;

TEST(Variant, TypeCodes) {
  EXPECT_EQ(Variant().VarType(), varEmpty);
  EXPECT_EQ(Variant::Null().VarType(), varNull);
  EXPECT_EQ(Variant(int16_t{-5}).VarType(), varSmallint);
  EXPECT_EQ(Variant(5).VarType(), varInteger);
  EXPECT_EQ(Variant(uint32_t{4294967295u}).VarType(), varUInt32);
  EXPECT_EQ(Variant(2.5).VarType(), varDouble);
  EXPECT_EQ(Variant(true).VarType(), varBoolean);
  EXPECT_EQ(Variant(u"x").VarType(), varOleStr);
  EXPECT_EQ(Variant("x").VarType(), varString);
  EXPECT_EQ(Variant::Array({1, 2}).VarType(), 0x200C);
  EXPECT_EQ(Variant::Date(25569.5).VarType(), varDate);
}

TEST(Variant, Conversions) {
  EXPECT_EQ(Variant(u"2.5").ToDouble(), 2.5);
  EXPECT_EQ(Variant("42").ToInt64(), 42);
  EXPECT_EQ(Variant(2.5).ToInt64(), 2);  // half to even
  EXPECT_EQ(Variant(3.5).ToInt64(), 4);
  // True converts to -1, not 1, so code that adds or compares converted booleans depends on the
  // sign.
  EXPECT_EQ(Variant(true).ToInt64(), -1);
  // The unsigned value is widened, not reinterpreted: a signed 32-bit reading would give -1.
  EXPECT_EQ(Variant(uint32_t{4294967295u}).ToInt64(), 4294967295);
  EXPECT_EQ(Variant(2.5).ToU16String(), u"2.5");
  EXPECT_EQ(Variant(1e20).ToU16String(), u"1E20");
  EXPECT_EQ(Variant(false).ToU16String(), u"False");
  EXPECT_TRUE(Variant(u"true").ToBool());
  EXPECT_TRUE(Variant(u"3").ToBool());
  EXPECT_EQ(Variant().ToDouble(), 0);
  // Currency counts ten-thousandths: 15000 ticks are 1.5, and 1.25 becomes 12500 ticks.
  EXPECT_EQ(Variant(Currency::FromTicks(15000)).ToDouble(), 1.5);
  EXPECT_EQ(Variant(1.25).ToCurrency().ticks, 12500);
}

TEST(Variant, FailedConversionsNameBothTypes) {
  struct Case {
    Variant v;
    const char* message;
  } cases[] = {
      {Variant(u"abc"), "Could not convert variant of type (OleStr) into type (Double)"},
      {Variant::Null(), "Could not convert variant of type (Null) into type (Double)"},
  };
  for (const auto& c : cases) {
    try {
      c.v.ToDouble();
      // ADD_FAILURE records the missing exception without leaving the test, so the next case still
      // runs.
      ADD_FAILURE() << c.message;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_THROW(Variant(u"maybe").ToBool(), EConvertError);
  EXPECT_THROW(Variant::Null().ToU16String(), EConvertError);
}

TEST(Variant, Comparison) {
  EXPECT_EQ(Variant(u"string").Compare(Variant("string")), TVariantRelationship::vrEqual);
  // Case counts, and the order follows character codes: 'S' (0x53) sorts before 's' (0x73).
  EXPECT_EQ(Variant(u"String").Compare(Variant("string")), TVariantRelationship::vrLessThan);
  EXPECT_EQ(Variant(0).Compare(Variant(0.0)), TVariantRelationship::vrEqual);
  // Text against a number compares by value; as text, "10" would sort before "9".
  EXPECT_EQ(Variant(u"10").Compare(Variant(9)), TVariantRelationship::vrGreaterThan);
  // 2^62 and 2^62 + 1 round to the same double, so two integers must be compared as 64-bit
  // integers.
  EXPECT_EQ(Variant(int64_t{1} << 62).Compare(Variant((int64_t{1} << 62) + 1)), TVariantRelationship::vrLessThan);
  EXPECT_EQ(Variant::Null().Compare(Variant(1)), TVariantRelationship::vrLessThan);
  EXPECT_TRUE(Variant::Array({1, u"a"}) == Variant::Array({1, u"a"}));
}

}  // namespace
