// Path puts that would grow an array past the growth limit, or store at an
// index no array can hold, raise instead of allocating gigabytes or doing
// nothing.
#include <gtest/gtest.h>

#include <string>

#include "docjson.h"

using namespace docjson;

namespace {

// Restores the limit after a test that changes it.
class PathBound : public ::testing::Test {
 protected:
  void TearDown() override { SetPathGrowthLimit(1 << 24); }
};

std::string RaisedBy(const std::function<void()>& put) {
  try {
    put();
  } catch (const EDocPathError& e) {
    return e.what();
  }
  return "<nothing raised>";
}

TEST_F(PathBound, APutFarBeyondTheEndRaisesAndStoresNothing) {
  IDocValue doc = DV(u"{a:[1,2]}");
  EXPECT_EQ(RaisedBy([&] { doc->PutI(u"a[536870911]", 1); }),
            "Path put at index 536870911 would add 536870910 slots to an array of 2 (the limit is 16777216)");
  EXPECT_EQ(RaisedBy([&] { doc->ForcePath(u"a[20000000].b"); }),
            "Path put at index 20000000 would add 19999999 slots to an array of 2 (the limit is 16777216)");
  // An array target: the integer is an index into it.
  IDocValue list = DV(u"[1]");
  EXPECT_EQ(RaisedBy([&] { list->PutI(u"16777217", 1); }),
            "Path put at index 16777217 would add 16777217 slots to an array of 1 (the limit is 16777216)");
  EXPECT_EQ(doc->AsJSon(false, false), u"{\"a\":[1,2]}");
  EXPECT_EQ(list->AsJSon(false, false), u"[1]");
}

TEST_F(PathBound, AnIndexNoArrayHoldsIsAnErrorForPutsOnly) {
  IDocValue doc = DV(u"{a:[1,2]}");
  const std::string unholdable = "Path index 536870912 is beyond the largest an array holds (536870911)";
  EXPECT_EQ(RaisedBy([&] { doc->PutI(u"a[536870912]", 1); }), unholdable);
  EXPECT_EQ(RaisedBy([&] { doc->PutS(u"a[536870912]", u"x"); }), unholdable);
  EXPECT_EQ(RaisedBy([&] { doc->ForcePath(u"a[536870912].b"); }), unholdable);
  EXPECT_EQ(RaisedBy([&] { DV(u"[]")->PutI(u"536870912", 1); }), unholdable);
  // Reads and deletes reach nothing there, as before.
  EXPECT_FALSE(doc->GetO(u"a[536870912]"));
  EXPECT_FALSE(doc->Delete(u"a[536870912]"));
  EXPECT_FALSE(doc->GetO(u"a[4294967296]"));
  EXPECT_EQ(doc->AsJSon(false, false), u"{\"a\":[1,2]}");
}

TEST_F(PathBound, PutsWithinTheLimitGrowAsBefore) {
  IDocValue doc = DV(u"{a:[1,2]}");
  doc->PutI(u"a[5]", 6);
  doc->ForcePath(u"a[7].b");
  EXPECT_EQ(doc->AsJSon(false, false), u"{\"a\":[1,2,null,null,null,6,null,{\"b\":{}}]}");
}

TEST_F(PathBound, TheLimitCanBeSet) {
  EXPECT_EQ(SetPathGrowthLimit(3), 1 << 24);
  EXPECT_EQ(GetPathGrowthLimit(), 3);
  IDocValue doc = DV(u"{a:[1,2]}");
  EXPECT_EQ(RaisedBy([&] { doc->PutI(u"a[6]", 1); }),
            "Path put at index 6 would add 5 slots to an array of 2 (the limit is 3)");
  doc->PutI(u"a[4]", 5);  // three new slots
  doc->PutI(u"a[0]", 0);  // replacing adds none
  EXPECT_EQ(doc->AsJSon(false, false), u"{\"a\":[0,2,null,null,5]}");
  EXPECT_EQ(SetPathGrowthLimit(0), 3);
  EXPECT_EQ(RaisedBy([&] { doc->PutI(u"a[5]", 1); }),
            "Path put at index 5 would add 1 slots to an array of 5 (the limit is 0)");
  EXPECT_EQ(RaisedBy([] { SetPathGrowthLimit(-1); }), "Path growth limit must not be negative (-1)");
  EXPECT_EQ(GetPathGrowthLimit(), 0);
}

}  // namespace
