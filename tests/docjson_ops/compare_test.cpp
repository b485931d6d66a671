// Compare: texts when a string is involved, 64-bit integers for booleans and
// integers, 80-bit extended arithmetic otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "docjson.h"
#include "platform/strings.h"

namespace {

using namespace docjson;

// Checks how Compare orders pairs of values, with short helpers that build one value of each
// scalar kind. A table covers the pairs that have an order, and nested loops cover those that give
// cpError. The last test passes the right side as text, which is parsed before it is compared.
IDocValue B(bool v) { return new TDocValue(v); }
IDocValue I(int64_t v) { return new TDocValue(v); }
IDocValue D(double v) { return new TDocValue(v); }
IDocValue C(int64_t ticks) { return new TDocValue(platform::Currency::FromTicks(ticks)); }
IDocValue S(std::u16string v) { return new TDocValue(std::move(v)); }
void Noop(const IDocValue&, const IDocValue&, IDocValue&) {}

// Next to this value a double cannot tell neighbours apart: kMax and kMax - 1 both round to 2^63.
// Rows using it fail if the arithmetic loses precision.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

struct CompareCase {
  const char* what;
  IDocValue left, right;
  TDocCompareResult expected;
};

TEST(Compare, Table) {
  // One string is enough to compare as texts: 10 against "9" is less, because '1' comes before
  // '9'. Currency counts ten thousandths, so 15000 ticks are 1.5. The double 0.1 lies slightly
  // above a tenth, and extended precision keeps that difference from 1000 ticks. NaN on either
  // side gives cpLess, and so do two infinities, whose difference is NaN.
  const CompareCase cases[] = {
      {"int 2 = double 2.0", I(2), D(2.0), cpEqu},
      {"currency 1.5 < int 2", C(15000), I(2), cpLess},
      {"true > int 0", B(true), I(0), cpGreat},
      {"false < true", B(false), B(true), cpLess},
      {"abc < abd", S(u"abc"), S(u"abd"), cpLess},
      {"b > abc", S(u"b"), S(u"abc"), cpGreat},
      {"ab < abc", S(u"ab"), S(u"abc"), cpLess},
      {"int 10 < text 9", I(10), S(u"9"), cpLess},
      {"text 9 > int 10", S(u"9"), I(10), cpGreat},
      {"int 10 > int 9", I(10), I(9), cpGreat},
      {"max > -1", I(kMax), I(-1), cpGreat},
      {"-1 < max", I(-1), I(kMax), cpLess},
      {"max > max - 1", I(kMax), I(kMax - 1), cpGreat},
      {"min < max", I(std::numeric_limits<int64_t>::min()), I(kMax), cpLess},
      {"max < 2^63 as double", I(kMax), D(9223372036854775808.0), cpLess},
      {"currency max > max - 1", C(kMax), C(kMax - 1), cpGreat},
      {"currency 1.5 = double 1.5", C(15000), D(1.5), cpEqu},
      {"double 0.1 > currency 0.1 in extended", D(0.1), C(1000), cpGreat},
      {"currency 0.0001 < double 0.0002", C(1), D(0.0002), cpLess},
      {"NaN left", D(std::nan("")), I(1), cpLess},
      {"NaN right", I(1), D(std::nan("")), cpLess},
      {"inf - inf", D(INFINITY), D(INFINITY), cpLess},
      {"true = text true", B(true), S(u"true"), cpEqu},
      {"double 1.5 = text 1.5", D(1.5), S(u"1.5"), cpEqu},
      {"embedded NUL ends a text", S(std::u16string(u"a\0b", 3)), S(u"a"), cpEqu},
      {"units are unsigned", S(u"\uffff"), S(u"a"), cpGreat},
      {"empty < a", S(u""), S(u"a"), cpLess},
      {"equal texts", S(u"x"), S(u"x"), cpEqu},
  };
  for (const CompareCase& c : cases) EXPECT_EQ(c.left->Compare(c.right), c.expected) << c.what;
}

TEST(Compare, PairingsThatCannotBeOrdered) {
  const IDocValue scalars[] = {B(true), I(1), D(1), C(1), S(u"1")};
  // An empty pointer, a null value, an object, an array and a method.
  const IDocValue others[] = {nullptr, new TDocValue(stNull), DV(u"{}"), DV(u"[]"), new TDocValue(&Noop)};
  for (const IDocValue& s : scalars) {
    for (const IDocValue& o : others) {
      EXPECT_EQ(s->Compare(o), cpError) << platform::ToUtf8(s->AsString()) << " vs kind " << ObjectGetType(o);
      // The reverse call needs a value to be called on, so the empty pointer is tried only as the
      // right side.
      if (o) {
        EXPECT_EQ(o->Compare(s), cpError) << "kind " << ObjectGetType(o);
      }
    }
  }
  // Even containers with equal content have no order and do not count as equal.
  EXPECT_EQ(DV(u"{}")->Compare(DV(u"{}")), cpError);
}

TEST(Compare, TextForm) {
  // The text becomes a number, so the two are equal; compared as texts, "2" would come before
  // "2.0".
  EXPECT_EQ(I(2)->Compare(u"2.0"), cpEqu);
  // The inner quotes make the parsed value a string.
  EXPECT_EQ(S(u"b")->Compare(u"\"abc\""), cpGreat);
  EXPECT_EQ(I(2)->Compare(u"[1]"), cpError);
  // Text that does not parse gives the same cpError as a kind without an order.
  EXPECT_EQ(I(2)->Compare(u"{bad"), cpError);
}

}  // namespace
