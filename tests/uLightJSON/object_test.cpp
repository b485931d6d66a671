// Objects: members, name lookups and the name index kept in step.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/exceptions.h"
#include "uLightJSON.h"

namespace {

using namespace uLightJSON;
using platform::Variant;

// Runs the shared member tests twice, once on an object that uses its name index and once on one
// that does not, so both lookup paths must give the same answers. The test parameter goes to
// Generate, and the fixture owns the object and frees it after each test. Lookups by name return
// the member's value, while GetChild returns the entry that wraps it. The index tests further down
// build their own objects, because they inspect the index itself or compare both kinds after
// deletes.
class LightObject : public ::testing::TestWithParam<bool> {
 protected:
  LightObject() : object(TLightJSONobject::Generate(GetParam())) {}
  std::unique_ptr<TLightJSONobject> object;
};

// Bool() supplies false and true, and the lambda turns each into a readable suffix for the test
// name.
INSTANTIATE_TEST_SUITE_P(IndexedAndPlain, LightObject, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Indexed" : "Plain"; });

TEST_P(LightObject, AddAppendsMembersInOrder) {
  EXPECT_EQ(object->Add(u"n", 1.5), 0);
  EXPECT_EQ(object->Add(u"i", int32_t{3}), 1);
  EXPECT_EQ(object->Add(u"b", true), 2);
  EXPECT_EQ(object->Add(u"w", u"wide"), 3);
  EXPECT_EQ(object->Add(u"s", "narrow"), 4);
  // The cast picks the overload that takes a value pointer, and the next line passes a bare
  // nullptr. Both are refused with -1, so the count stays at 5 and the name is not added either.
  EXPECT_EQ(object->Add(u"none", static_cast<TLightJSONbase*>(nullptr)), -1);
  EXPECT_EQ(object->Add(u"none", nullptr), -1);
  EXPECT_EQ(object->GetCount(), 5);
  EXPECT_EQ(object->IndexOfName(u"none"), -1);
  EXPECT_EQ(object->GetNameOf(3), u"w");
  // Position 5 is one past the last member and gives an empty name instead of raising.
  EXPECT_EQ(object->GetNameOf(5), u"");
  EXPECT_EQ(object->GetChild(0)->SelfType(), jsBase) << "elements are member entries";
  EXPECT_EQ(object->getDouble("n"), 1.5);
  EXPECT_EQ(object->getInt("i"), 3);
  EXPECT_TRUE(object->getBoolean("b"));
  EXPECT_EQ(object->getWideString("w"), u"wide");
  EXPECT_EQ(object->getString("s"), "narrow");
  // A missing name reads as the default, whereas a member of the wrong type raises.
  EXPECT_EQ(object->getInt("missing"), 0);
  EXPECT_THROW(object->getInt("s"), platform::EInvalidCast);
  TLightJSONbase* value = object->OldGetField(u"b");
  EXPECT_EQ(object->IndexOfObject(value), 2);
  EXPECT_EQ(object->IndexOfObject(object->GetChild(2)), -1) << "the entry is not a member value";
}

TEST_P(LightObject, DuplicateNamesFindTheFirstMember) {
  object->Add(u"a", int32_t{1});
  object->Add(u"a", int32_t{2});
  EXPECT_EQ(object->GetCount(), 2);
  EXPECT_EQ(object->IndexOfName(u"a"), 0);
  EXPECT_EQ(object->OldGetField(u"a")->GetValue().ToInt32(), 1);
  // getInt(1) takes the name at position 1, which is "a", and looks that name up. The lookup finds
  // position 0, so the result is 1 and not the 2 stored at position 1.
  EXPECT_EQ(object->getInt(1), 1) << "by index reads through the name";
  EXPECT_EQ(object->GetNameOf(1), u"a");
  EXPECT_EQ(object->IndexOfName(u"A"), -1) << "names are case-sensitive";
}

TEST_P(LightObject, EmptyNameIsFoundButNotReadByIndex) {
  object->Add(u"", int32_t{5});
  object->Add(u"x", int32_t{6});
  EXPECT_EQ(object->IndexOfName(u""), 0);
  // Reading by position goes through the name, and an empty name counts as no member there. The 5
  // at position 0 can therefore be reached only by asking for the empty name.
  EXPECT_EQ(object->GetFieldByIndex(0), nullptr);
  EXPECT_EQ(object->getInt(0), 0);
  EXPECT_EQ(object->OldGetField(u"")->GetValue().ToInt32(), 5);
  std::string names;
  // ForEach passes over the member with the empty name too, so only x is visited.
  object->ForEach([&](const std::string& name, TLightJSONbase*, void*, bool&) { names += name + ";"; }, nullptr);
  EXPECT_EQ(names, "x;");
}

TEST_P(LightObject, GetFieldByKeyKind) {
  object->Add(u"x", int32_t{1});
  object->Add(u"y", int32_t{2});
  // Wide and 8-bit text keys both search by name and give the member's value, not its entry.
  EXPECT_EQ(object->GetField(Variant(u"x")), object->OldGetField(u"x"));
  EXPECT_EQ(object->GetField(Variant("y")), object->OldGetField(u"y"));
  EXPECT_EQ(object->GetField(Variant("z")), nullptr);
  EXPECT_EQ(object->GetField(Variant(int32_t{0})), object->GetChild(0)) << "a number gives the entry";
  EXPECT_EQ(object->GetField(Variant()), object.get()) << "any other key gives the object";
  EXPECT_EQ(object->GetField(Variant::Null()), object.get());
}

TEST_P(LightObject, OldSetFieldHandsBackThePreviousValue) {
  object->Add(u"a", int32_t{1});
  // The old value is taken into a unique_ptr before the set, because OldSetField does not free it
  // and it would leak otherwise.
  std::unique_ptr<TLightJSONbase> previous(object->OldGetField(u"a"));
  object->OldSetField(u"a", TLightJSONstring::Generate(u"new"));
  EXPECT_EQ(object->getWideString("a"), u"new");
  std::unique_ptr<TLightJSONbase> unused(TLightJSONnull::Generate());
  // The name is not found, so the object does not take the value and the unique_ptr must go on
  // owning it.
  object->OldSetField(u"missing", unused.get());
  EXPECT_EQ(object->GetCount(), 1) << "no member is created";

  // SetFieldByIndex also leaves the replaced value to the caller, so it is claimed here first.
  std::unique_ptr<TLightJSONbase> replaced(object->GetFieldByIndex(0));
  object->SetFieldByIndex(0, TLightJSONboolean::Generate(true));
  EXPECT_TRUE(object->getBoolean(0));
  object->SetFieldByIndex(7, unused.get());  // out of range does nothing
}

TEST_P(LightObject, ForEachGivesNamesInTheCodePageAndValues) {
  object->Add(u"one", int32_t{1});
  object->Add(u"two", int32_t{2});
  std::string seen;
  object->ForEach([&](const std::string& name, TLightJSONbase* element, void*,
                      bool&) { seen += name + "=" + std::to_string(element->GetValue().ToInt32()) + ";"; },
                  nullptr);
  EXPECT_EQ(seen, "one=1;two=2;");
}

TEST(LightObjectIndex, SetNameLeavesTheIndexUnderTheOldName) {
  std::unique_ptr<TLightJSONobject> object(TLightJSONobject::Generate(true));
  object->Add(u"old", int32_t{1});
  // The cast holds because the elements of an object are TLightJSONobjectmethod entries. SetName
  // changes the entry alone, so a lookup through the index still answers to the old name.
  static_cast<TLightJSONobjectmethod*>(object->GetChild(0))->SetName(u"new");
  EXPECT_EQ(object->IndexOfName(u"new"), -1);
  EXPECT_EQ(object->IndexOfName(u"old"), 0);
  EXPECT_EQ(object->GetNameOf(0), u"new");
  EXPECT_EQ(object->GetHashTable()->IndexOf(u"old"), 0);
}

TEST(LightObjectIndex, PlainObjectsLeaveTheirTreeEmpty) {
  std::unique_ptr<TLightJSONobject> object(TLightJSONobject::Generate(false));
  object->Add(u"a", int32_t{1});
  // A plain object still has a tree, but Add puts nothing in it, and IndexOfName finds the member
  // without its help.
  ASSERT_NE(object->GetHashTable(), nullptr);
  EXPECT_EQ(object->GetHashTable()->IndexOf(u"a"), -1);
  EXPECT_EQ(object->IndexOfName(u"a"), 0);
  EXPECT_FALSE(object->GetUseNameIndex());
}

// The index's own rule lowers every later position while the delete moves
// the last member into the freed slot; the object must still find each name
// where a linear search would.
TEST(LightObjectIndex, DeleteKeepsLookupsRight) {
  std::unique_ptr<TLightJSONobject> object(TLightJSONobject::Generate(true));
  // Each value equals its own name, so a lookup that lands on a wrong position shows up as a wrong
  // text.
  for (const char16_t* name : {u"a", u"b", u"c", u"d"}) object->Add(name, std::u16string(name));
  object->Delete(0);  // d moves to position 0
  EXPECT_EQ(object->GetNameOf(0), u"d");
  EXPECT_EQ(object->IndexOfName(u"a"), -1);
  // Only d changes place, from 3 to 0. Members b and c keep positions 1 and 2, although the index
  // would have lowered them to 0 and 1.
  EXPECT_EQ(object->IndexOfName(u"b"), 1);
  EXPECT_EQ(object->IndexOfName(u"c"), 2);
  EXPECT_EQ(object->IndexOfName(u"d"), 0);
  EXPECT_EQ(object->getWideString("b"), u"b");
  EXPECT_EQ(object->getWideString("d"), u"d");
}

TEST(LightObjectIndex, DeleteOfAFirstDuplicateFindsTheNextOne) {
  std::unique_ptr<TLightJSONobject> object(TLightJSONobject::Generate(true));
  object->Add(u"k", int32_t{1});
  object->Add(u"x", int32_t{2});
  object->Add(u"k", int32_t{3});
  object->Add(u"y", int32_t{4});
  object->Delete(0);  // y moves to 0, the second k (position 2) is now first
  EXPECT_EQ(object->IndexOfName(u"k"), 2);
  // The value 3 proves that the surviving k is the one added third.
  EXPECT_EQ(object->getInt("k"), 3);
  EXPECT_EQ(object->IndexOfName(u"y"), 0);
  object->Delete(1);  // k moves from 2 to 1
  EXPECT_EQ(object->IndexOfName(u"k"), 1);
  EXPECT_EQ(object->IndexOfName(u"x"), -1);
}

// Random adds and deletes on an indexed and a plain object side by side:
// every lookup must agree with the linear search.
TEST(LightObjectIndex, IndexedLookupsMatchLinearSearchUnderRandomDeletes) {
  // The fixed seed repeats the same sequence of steps on every run.
  std::mt19937 random(11);
  std::unique_ptr<TLightJSONobject> indexed(TLightJSONobject::Generate(true));
  std::unique_ptr<TLightJSONobject> plain(TLightJSONobject::Generate(false));
  auto name = [](unsigned k) { return u"n" + std::u16string(1, static_cast<char16_t>(u'a' + k)); };
  for (int step = 0; step < 2000; ++step) {
    // Three draws in five add a member, so the objects tend to grow. An empty object forces an
    // add, which also keeps the modulo below from dividing by zero.
    if (indexed->GetCount() == 0 || random() % 5 < 3) {
      unsigned k = random() % 12;  // few names: many duplicates
      // The step number is the value, so no two members share one and getInt shows which duplicate
      // was found.
      indexed->Add(name(k), static_cast<int32_t>(step));
      plain->Add(name(k), static_cast<int32_t>(step));
    } else {
      int32_t at = static_cast<int32_t>(random() % static_cast<unsigned>(indexed->GetCount()));
      // Both objects must delete the same position, or their contents drift apart and the
      // comparison means nothing.
      indexed->Delete(at);
      plain->Delete(at);
    }
    for (unsigned k = 0; k < 12; ++k) {
      // All twelve names are checked after each step, including absent ones, for which both sides
      // must give -1.
      ASSERT_EQ(indexed->IndexOfName(name(k)), plain->IndexOfName(name(k))) << "step " << step;
      std::string ansi = std::string("n") + static_cast<char>('a' + k);
      ASSERT_EQ(indexed->getInt(ansi), plain->getInt(ansi)) << "step " << step;
    }
  }
}

}  // namespace
