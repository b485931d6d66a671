// The element block: growth, insert, delete, pack, typed access.
#include <gtest/gtest.h>

#include "doc_test_util.h"
#include "platform/exceptions.h"

using namespace docjson;
using docjson_test::Compact;
using docjson_test::NewArray;
using docjson_test::RefCount;
using docjson_test::Utf8;

namespace {

IDocValue Int(int64_t v) { return new TDocValue(v); }

TEST(DocArrayGrowth, FollowsTheDoublingRule) {
  struct Case {
    const char* label;
    int32_t index;  // one PutO on a fresh block
    int32_t capacity;
    int32_t length;
  };
  const Case cases[] = {
      {"first slot", 0, 32, 1},
      {"last of the first block", 31, 32, 32},
      {"one past doubles", 32, 64, 33},
      {"last of the doubled block", 63, 64, 64},
      {"beyond double jumps to exactly index + 1", 100, 101, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TDocArray a;
    EXPECT_EQ(a.Capacity(), 32);
    EXPECT_EQ(a.Length(), 0);
    a.PutI(c.index, 7);
    EXPECT_EQ(a.Capacity(), c.capacity);
    EXPECT_EQ(a.Length(), c.length);
    EXPECT_EQ(a.GetI(c.index), 7);
    if (c.index > 0) {
      EXPECT_FALSE(a.GetO(c.index - 1));  // skipped slots are empty
    }
  }
}

// A fresh array allocates its first block only when a slot is stored; until
// then it must act exactly like a block of 32 empty slots.
TEST(DocArrayGrowth, AFreshArrayActsAsThirtyTwoEmptySlots) {
  TDocArray a;
  EXPECT_FALSE(a.GetO(0));
  EXPECT_FALSE(a.Delete(0));
  a.Clear(true);
  a.Pack(true);
  a.Expand(31);
  EXPECT_EQ(a.Capacity(), 32);
  EXPECT_EQ(a.Length(), 0);
  TDocArray inserted;
  inserted.Insert(0, Int(5));
  EXPECT_EQ(inserted.Length(), 1);
  EXPECT_EQ(inserted.GetI(0), 5);
  TDocArray expanded;
  expanded.Expand(40);  // grows straight from the unallocated block
  EXPECT_EQ(expanded.Capacity(), 64);
  EXPECT_EQ(expanded.Length(), 0);
  expanded.PutI(63, 1);
  EXPECT_FALSE(expanded.GetO(62));
  EXPECT_EQ(Compact(DV(u"{\"a\":[],\"b\":[[]]}")), "{\"b\":[[]],\"a\":[]}");
}

// Short arrays: inserting and storing around every length the first block
// passes through keeps every element and the capacity at 32.
TEST(DocArrayGrowth, ShortArraysKeepTheirElementsAtEveryLength) {
  for (int32_t n = 1; n <= 31; ++n) {
    SCOPED_TRACE(n);
    TDocArray a;
    for (int32_t i = 0; i < n; ++i) a.Add(Int(i));
    a.Insert(1, Int(-1));
    ASSERT_EQ(a.Length(), n + 1);
    EXPECT_EQ(a.Capacity(), 32);
    EXPECT_EQ(a.GetI(0), 0);
    EXPECT_EQ(a.GetI(1), -1);
    for (int32_t i = 1; i < n; ++i) EXPECT_EQ(a.GetI(i + 1), i);
    EXPECT_FALSE(a.GetO(n + 1));
    a.PutI(n + 3, 9);  // skips two slots
    EXPECT_EQ(a.Length(), n + 4);
    EXPECT_FALSE(a.GetO(n + 2));
    EXPECT_EQ(a.GetI(n + 3), 9);
    EXPECT_EQ(a.Capacity(), n + 3 < 32 ? 32 : 64);
  }
}

TEST(DocArrayGrowth, SuccessiveAddsReturnTheirIndexAndTheThirtyThirdDoubles) {
  TDocArray a;
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(a.Add(Int(i)), i);
  EXPECT_EQ(a.Capacity(), 32);
  EXPECT_EQ(a.Add(Int(32)), 32);
  EXPECT_EQ(a.Capacity(), 64);
  for (int32_t i = 0; i < 33; ++i) EXPECT_EQ(a.GetI(i), i);
}

TEST(DocArrayInsert, ShiftsTheTailAndGrowsAFullBlock) {
  TDocArray a;
  for (int32_t i = 0; i < 32; ++i) a.Add(Int(i));
  a.Insert(0, Int(-1));
  EXPECT_EQ(a.Capacity(), 64);
  EXPECT_EQ(a.Length(), 33);
  EXPECT_EQ(a.GetI(0), -1);
  EXPECT_EQ(a.GetI(1), 0);
  EXPECT_EQ(a.GetI(32), 31);

  IDocValue small = NewArray();
  TDocArray& b = *small->AsArray();
  b.Add(Int(1));
  b.Insert(4, Int(5));   // beyond the end: empty elements in between
  b.Insert(-1, Int(9));  // negative: nothing
  b.Insert(1, Int(2));
  EXPECT_EQ(Compact(small), "[1,2,null,null,null,5]");
}

TEST(DocArrayDelete, HandsOverTheReferenceAndRefusesBadIndexes) {
  TDocArray a;
  IDocValue first = Int(10);
  a.Add(first);
  a.Add(Int(20));
  a.Add(Int(30));
  EXPECT_FALSE(a.Delete(-1));
  EXPECT_FALSE(a.Delete(3));
  EXPECT_EQ(a.Length(), 3);
  EXPECT_EQ(a.Delete(2)->AsInteger(), 30);  // the last element
  IDocValue removed = a.Delete(0);
  EXPECT_EQ(removed, first);
  EXPECT_EQ(RefCount(first), 2);  // ours and the removed result, none in the array
  EXPECT_EQ(a.Length(), 1);
  EXPECT_EQ(a.GetI(0), 20);
  EXPECT_FALSE(a.GetO(1));
  EXPECT_EQ(a.Capacity(), 32);  // never shrinks
}

TEST(DocArrayPack, KeepsTheFilledSlotsInOrder) {
  TDocArray a;
  a.Pack();  // empty: nothing to do
  EXPECT_EQ(a.Length(), 0);
  IDocValue first = Int(1);
  a.Add(first);
  a.Add(nullptr);
  a.Add(nullptr);
  a.Add(Int(2));
  a.Add(nullptr);
  a.Pack();
  EXPECT_EQ(a.Length(), 2);
  EXPECT_EQ(a.GetI(0), 1);
  EXPECT_EQ(a.GetI(1), 2);
  EXPECT_FALSE(a.GetO(2));
  EXPECT_EQ(RefCount(first), 2);  // moved, not counted again
}

TEST(DocArrayAccess, EmptySlotsAndTheEndGiveDefaults) {
  TDocArray a;
  a.PutS(1, u"x");
  a.PutM(2, [](const IDocValue&, const IDocValue&, IDocValue&) {});
  for (int32_t index : {0, 5, -3}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(a.GetO(index));
    EXPECT_EQ(a.GetN(index)->GetDataType(), stNull);
    EXPECT_EQ(Utf8(a.GetS(index)), "");
    EXPECT_EQ(a.GetI(index), 0);
    EXPECT_FALSE(a.GetB(index));
    EXPECT_EQ(a.GetM(index), nullptr);
  }
  EXPECT_EQ(a.GetM(1), nullptr);  // not a method value
  EXPECT_NE(a.GetM(2), nullptr);
  a.PutN(0, nullptr);
  EXPECT_EQ(a.GetO(0)->GetDataType(), stNull);
}

TEST(DocArrayAccess, TypedPuttersCreateTheirKinds) {
  IDocValue v = NewArray();
  TDocArray& a = *v->AsArray();
  a.PutB(0, true);
  a.PutI(1, -5);
  a.PutD(2, 0.5);
  a.PutC(3, platform::Currency::FromTicks(15000));
  a.PutS(4, u"s");
  EXPECT_EQ(Compact(v), "[true,-5,0.5,1.5,\"s\"]");
  EXPECT_EQ(a.GetC(3).ticks, 15000);
  EXPECT_EQ(a.GetD(2), 0.5);
}

TEST(DocArrayAccess, ReplacingASlotDropsTheOldReference) {
  TDocArray a;
  IDocValue oldValue = Int(1);
  a.PutO(0, oldValue);
  a.PutI(0, 2);
  EXPECT_EQ(RefCount(oldValue), 1);
  a.PutO(0, a.GetO(0));  // the same value again stays alive
  EXPECT_EQ(a.GetI(0), 2);
}

TEST(DocArrayAccess, NegativeStoreIndexRaisesInsteadOfCorrupting) {
  TDocArray a;
  EXPECT_THROW(a.PutI(-1, 5), platform::EListError);
  EXPECT_THROW(a.Expand(-2), platform::EListError);
  EXPECT_EQ(a.Length(), 0);
}

TEST(DocArrayClear, ClearAllOnAnArrayHoldingItselfFinishes) {
  IDocValue v = NewArray();
  IDocValue child = NewArray();
  child->AsArray()->Add(Int(1));
  v->AsArray()->Add(v);
  v->AsArray()->Add(child);
  v->Clear(true);
  EXPECT_EQ(v->AsArray()->Length(), 0);
  EXPECT_EQ(child->AsArray()->Length(), 0);
  EXPECT_EQ(RefCount(v), 1);
  EXPECT_EQ(v->AsArray()->Capacity(), 32);
}

}  // namespace
