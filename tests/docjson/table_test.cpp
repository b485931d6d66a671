// The member table: hash order, replace and delete, the AVL balance under
// random work, cursors, search relations and the find functions; tables
// built in one go exactly as successive puts would leave them, tree and all.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "doc_test_util.h"
#include "docjson/internal/table_builder.h"
#include "support/doc_trees.h"

using namespace docjson;
using docjson_test::Compact;
using docjson_test::NewObject;
using docjson_test::RefCount;
using docjson_test::Utf8;

namespace {

// Collects the names in member order. The cursor's GetIter gives null once it has moved past the
// last member, which ends the loop; an empty table therefore gives an empty list.
std::vector<std::string> Names(const TDocTableString& table) {
  std::vector<std::string> names;
  TDocAvlIterator cursor(table);
  for (cursor.First(); TDocAvlEntry* e = cursor.GetIter(); cursor.Next()) names.push_back(Utf8(e->GetName()));
  return names;
}

// The same walk from the last member to the first. Comparing it with the reverse of Names checks
// that Prior undoes Next at each step.
std::vector<std::string> NamesBackwards(const TDocTableString& table) {
  std::vector<std::string> names;
  TDocAvlIterator cursor(table);
  for (cursor.Last(); TDocAvlEntry* e = cursor.GetIter(); cursor.Prior()) names.push_back(Utf8(e->GetName()));
  return names;
}

// Checks ordering, balance factors and heights; returns the height.
int CheckSubtree(const TDocAvlEntry* e, int& count) {
  // An empty subtree has height 0, so a leaf comes out as height 1 with balance 0.
  if (!e) return 0;
  // The count is added to, not set, so a caller must start it at 0 for each tree.
  ++count;
  // A node on the less side has to compare below its parent, which in this table means a higher
  // hash, or the same hash and a smaller name.
  if (e->GetLess()) {
    EXPECT_LT(TDocAvlTree::CompareNodeNode(*e->GetLess(), *e), 0);
  }
  if (e->GetGreater()) {
    EXPECT_GT(TDocAvlTree::CompareNodeNode(*e->GetGreater(), *e), 0);
  }
  const int less = CheckSubtree(e->GetLess(), count);
  const int greater = CheckSubtree(e->GetGreater(), count);
  // The stored balance is the greater side's height minus the less side's: a node with only one
  // leaf on its greater side must hold 1, with only one on its less side -1.
  EXPECT_EQ(e->GetBalance(), greater - less) << Utf8(e->GetName());
  EXPECT_LE(std::abs(greater - less), 1);
  return 1 + std::max(less, greater);
}

void CheckTree(const TDocTableString& table) {
  int count = 0;
  CheckSubtree(table.GetRoot(), count);
  // Nodes reachable from the root must match the table's own counter; a rotation that dropped a
  // subtree, or a delete that forgot the counter, shows here.
  EXPECT_EQ(count, table.Count());
}

TEST(DocNameHash, MatchesTheDocumentedFormula) {
  EXPECT_EQ(TDocAvlEntry::Hash(u""), 0u);
  EXPECT_EQ(TDocAvlEntry::Hash(u"a"), 0x9E370062u);
  EXPECT_EQ(TDocAvlEntry::Hash(u"b"), 0x9E370063u);
  // Each step multiplies the hash so far by 129, then adds the unit and the constant 0x9E370001,
  // wrapping at 32 bits. Starting from 0, "a" gives 0x61 + 0x9E370001 = 0x9E370062, which is the
  // value that the second unit builds on.
  EXPECT_EQ(TDocAvlEntry::Hash(u"ab"), 0x9E370062u * 129u + u'b' + 0x9E370001u);
  // Every unit counts, a NUL included.
  EXPECT_NE(TDocAvlEntry::Hash(std::u16string(u"a\0b", 3)), TDocAvlEntry::Hash(u"a"));
}

TEST(DocTableOrder, MembersComeOutByDescendingHash) {
  struct Case {
    std::vector<std::u16string> inserted;
    std::vector<std::string> visited;
  };
  const Case cases[] = {
      {{u"a", u"b", u"c"}, {"c", "b", "a"}},
      {{u"c", u"a", u"b"}, {"c", "b", "a"}},
      {{u"Name", u"Size", u"Type"}, {"Type", "Size", "Name"}},
      {{u"Name", u"Type", u"Items", u"Size", u"MasterFields", u"Value", u"IndexFieldNames"},
       {"Items", "Value", "IndexFieldNames", "MasterFields", "Type", "Size", "Name"}},
  };
  // The first two cases insert the same names in different orders and expect one result, so member
  // order depends on the names alone and not on insertion.
  for (const Case& c : cases) {
    IDocValue o = NewObject();
    for (const auto& name : c.inserted) o->AsObject()->PutI(name, 1);
    EXPECT_EQ(Names(*o->AsObject()), c.visited);
    std::vector<std::string> backwards = c.visited;
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(NamesBackwards(*o->AsObject()), backwards);
  }
}

TEST(DocTableOrder, NamesWithNulUnitsStayDistinct) {
  IDocValue o = NewObject();
  TDocTableString& t = *o->AsObject();
  const std::u16string withNul(u"a\0b", 3);
  t.PutI(u"a", 1);
  t.PutI(withNul, 2);
  t.PutI(std::u16string(u"a\0", 2), 3);
  EXPECT_EQ(t.Count(), 3);
  EXPECT_EQ(t.GetI(u"a"), 1);
  EXPECT_EQ(t.GetI(withNul), 2);
  EXPECT_EQ(t.GetI(std::u16string(u"a\0", 2)), 3);
  // Equal hashes that differ only after a NUL unit are still two members.
  const std::u16string first(u"a\0\x01\x81", 4);
  const std::u16string second(u"a\0\x02\x00", 4);
  ASSERT_EQ(TDocAvlEntry::Hash(first), TDocAvlEntry::Hash(second));
  t.PutI(first, 4);
  t.PutI(second, 5);
  EXPECT_EQ(t.Count(), 5);
  EXPECT_EQ(t.GetI(first), 4);
  EXPECT_EQ(t.GetI(second), 5);
  CheckTree(t);
}

TEST(DocTableOrder, EqualHashesAreOrderedByNameWithAPrefixFirst) {
  const auto shorter = TDocAvlEntry::Create(u"ab", nullptr);
  const auto longer = TDocAvlEntry::Create(u"abc", nullptr);
  // Same hash forced through the comparison: the name decides.
  EXPECT_LT(TDocAvlTree::CompareKeyNode(u"ab", longer->GetHash(), *longer), 0);
  EXPECT_GT(TDocAvlTree::CompareKeyNode(u"abd", longer->GetHash(), *longer), 0);
  EXPECT_EQ(TDocAvlTree::CompareKeyNode(u"abc", longer->GetHash(), *longer), 0);
  // By name "x" would sort after "ab", so the negative result can come only from the hash, which
  // is compared before the name.
  EXPECT_LT(TDocAvlTree::CompareKeyNode(u"x", shorter->GetHash() + 1, *shorter), 0);  // higher hash first
}

TEST(DocTable, ReplacingKeepsCountAndPlaceAndDropsOneReference) {
  IDocValue o = NewObject();
  TDocTableString& t = *o->AsObject();
  IDocValue oldValue = new TDocValue(int64_t{1});
  t.PutO(u"a", oldValue);
  t.PutI(u"b", 2);
  t.PutI(u"c", 3);
  EXPECT_EQ(RefCount(oldValue), 2);
  t.PutI(u"a", 9);
  EXPECT_EQ(t.Count(), 3);
  EXPECT_EQ(RefCount(oldValue), 1);
  EXPECT_EQ(oldValue->AsInteger(), 1);  // replaced, not cleared
  EXPECT_EQ(t.GetI(u"a"), 9);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"c", "b", "a"}));
  t.PutO(u"a", t.GetO(u"a"));  // storing the same value again keeps it alive
  EXPECT_EQ(t.GetI(u"a"), 9);
}

TEST(DocTable, DeleteReturnsTheValueOrNone) {
  IDocValue o = NewObject();
  TDocTableString& t = *o->AsObject();
  t.PutI(u"a", 1);
  t.PutS(u"b", u"x");
  // Deleting an unknown name returns an empty reference and must leave the counter alone.
  EXPECT_FALSE(t.Delete(u"missing"));
  EXPECT_EQ(t.Count(), 2);
  IDocValue removed = t.Delete(u"b");
  ASSERT_TRUE(removed);
  // The table has handed over its reference, so the caller is the only owner left and the value
  // lives on after its member is gone.
  EXPECT_EQ(RefCount(removed), 1);
  EXPECT_EQ(Utf8(removed->AsString()), "x");
  EXPECT_EQ(t.Count(), 1);
  EXPECT_FALSE(t.GetO(u"b"));
}

TEST(DocTable, ValuelessMembersReadAsDefaultsAndPackRemovesThem) {
  IDocValue o = NewObject();
  TDocTableString& t = *o->AsObject();
  for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"}) t.PutI(name, 1);
  // PutO with no value does not delete the member: the name stays in the table and still counts
  // until Pack runs.
  t.PutO(u"b", nullptr);
  t.PutO(u"d", nullptr);
  EXPECT_FALSE(t.GetO(u"b"));
  // GetO reports the missing value as an empty reference, while GetN returns a value of kind null,
  // so its result can be used without a check.
  EXPECT_EQ(t.GetN(u"b")->GetDataType(), stNull);
  EXPECT_EQ(Utf8(t.GetS(u"b")), "");
  EXPECT_EQ(t.GetI(u"b"), 0);
  EXPECT_FALSE(t.GetB(u"b"));
  EXPECT_EQ(t.GetM(u"b"), nullptr);
  IDocValue values = t.GetValues();
  // GetValues keeps one slot for each member, valueless ones included, so its indexes match the
  // member order e, d, c, b, a.
  ASSERT_EQ(values->AsArray()->Length(), 5);
  EXPECT_FALSE(values->AsArray()->GetO(1));  // "d" is second in member order
  EXPECT_FALSE(values->AsArray()->GetO(3));
  t.Pack();
  EXPECT_EQ(Names(t), (std::vector<std::string>{"e", "c", "a"}));
  EXPECT_EQ(t.GetI(u"c"), 1);
  CheckTree(t);
}

TEST(DocTable, PutNStoresNullForNoneAndGetNamesListsMembers) {
  IDocValue o = NewObject();
  TDocTableString& t = *o->AsObject();
  IDocValue v = new TDocValue(true);
  t.PutN(u"x", v);
  // PutN turns a missing value into a real null value, unlike PutO, which would leave the member
  // valueless; the GetO check below shows the difference.
  t.PutN(u"y", nullptr);
  t.PutS(u"", u"empty name");  // the empty name is valid (hash 0, last)
  EXPECT_EQ(t.GetO(u"x"), v);
  ASSERT_TRUE(t.GetO(u"y"));
  EXPECT_EQ(t.GetO(u"y")->GetDataType(), stNull);
  EXPECT_EQ(Utf8(t.GetS(u"")), "empty name");
  IDocValue names = t.GetNames();
  EXPECT_EQ(docjson_test::Compact(names), "[\"y\",\"x\",\"\"]");
}

TEST(DocTable, TypedPuttersCreateTheirKinds) {
  IDocValue o = NewObject();
  TDocTableString& t = *o->AsObject();
  t.PutB(u"b", true);
  t.PutI(u"i", -3);
  t.PutD(u"d", 0.25);
  t.PutC(u"c", platform::Currency::FromTicks(5));
  t.PutS(u"s", u"txt");
  t.PutM(u"m", [](const IDocValue&, const IDocValue&, IDocValue&) {});
  EXPECT_EQ(t.GetO(u"b")->GetDataType(), stBoolean);
  EXPECT_EQ(t.GetI(u"i"), -3);
  EXPECT_EQ(t.GetD(u"d"), 0.25);
  // A tick is a ten-thousandth of a unit, so 5 ticks are 0.0005. Comparing ticks avoids any
  // rounding through a double.
  EXPECT_EQ(t.GetC(u"c").ticks, 5);
  EXPECT_EQ(Utf8(t.GetS(u"s")), "txt");
  EXPECT_NE(t.GetM(u"m"), nullptr);
  EXPECT_TRUE(t.GetB(u"b"));
}

TEST(DocTableSearch, RelationsPickTheNeighbours) {
  IDocValue o = NewObject();
  TDocTableString& t = *o->AsObject();
  for (const char16_t* name : {u"a", u"b", u"c"}) t.PutI(name, 1);  // order c, b, a
  auto nameOf = [](TDocAvlEntry* e) { return e ? Utf8(e->GetName()) : std::string("none"); };
  struct Case {
    const char16_t* name;
    TDocAvlSearchTypes relations;
    const char* expected;
  };
  const Case cases[] = {
      {u"b", {stEQual}, "b"},      {u"x", {stEQual}, "none"},        {u"b", {stLess}, "c"},
      {u"b", {stGreater}, "a"},    {u"b", {stEQual, stLess}, "b"},   {u"b", {stEQual, stGreater}, "b"},
      {u"c", {stLess}, "none"},                                       // nothing before the first member
      {u"a", {stGreater}, "none"}, {u"b", {stLess, stGreater}, "c"},  // stLess wins
      {u"d", {stLess}, "none"},                                       // "d" hashes above every member
      {u"d", {stGreater}, "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    EXPECT_EQ(nameOf(t.Search(c.name, c.relations)), c.expected);
    TDocAvlIterator cursor(t);
    cursor.Search(c.name, c.relations);
    EXPECT_EQ(nameOf(cursor.GetIter()), c.expected);
  }
  TDocAvlIterator cursor(t);
  cursor.Search(u"b", {stEQual});
  cursor.Next();
  EXPECT_EQ(nameOf(cursor.GetIter()), "a");
  cursor.Search(u"b", {stEQual});
  cursor.Prior();
  EXPECT_EQ(nameOf(cursor.GetIter()), "c");
}

TEST(DocTableCursor, MoveNextStartsOverAfterTheEnd) {
  IDocValue o = NewObject();
  TDocAvlIterator empty(*o->AsObject());
  EXPECT_FALSE(empty.MoveNext());
  o->AsObject()->PutI(u"only", 1);
  TDocAvlIterator one(*o->AsObject());
  // A new cursor stands before the first member. With one member the calls give true, false at the
  // end, then true again from the start.
  EXPECT_TRUE(one.MoveNext());
  EXPECT_FALSE(one.MoveNext());
  EXPECT_TRUE(one.MoveNext());
  // Next does not start over as MoveNext does: the first call leaves the only member, the second
  // finds nothing to leave, and the cursor stays empty.
  one.Next();
  one.Next();  // past the end and beyond: nothing happens
  EXPECT_EQ(one.GetIter(), nullptr);
}

// Random inserts, replacements and deletes against a sorted model: order,
// balance factors and counts stay right, and no reference is lost.
TEST(DocTableBalance, RandomWorkKeepsTheTreeBalancedAndOrdered) {
  std::mt19937 random(12345);
  IDocValue o = NewObject();
  TDocTableString& t = *o->AsObject();
  std::map<std::u16string, int64_t> model;
  for (int step = 0; step < 6000; ++step) {
    std::u16string name = u"k" + std::u16string(1, static_cast<char16_t>(u'a' + random() % 26)) +
                          std::u16string(1, static_cast<char16_t>(u'a' + random() % 26));
    if (random() % 3 == 0) {
      const bool present = model.erase(name) > 0;
      EXPECT_EQ(static_cast<bool>(t.Delete(name)), present);
    } else {
      const int64_t value = step;
      model[name] = value;
      t.PutI(name, value);
    }
    if (step % 500 == 0) CheckTree(t);
  }
  CheckTree(t);
  ASSERT_EQ(t.Count(), static_cast<int32_t>(model.size()));
  for (const auto& [name, value] : model) EXPECT_EQ(t.GetI(name), value);
  // Member order is descending hash, then ascending name.
  std::vector<std::pair<uint32_t, std::u16string>> expected;
  for (const auto& [name, value] : model) expected.emplace_back(TDocAvlEntry::Hash(name), name);
  std::sort(expected.begin(), expected.end(),
            [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  std::vector<std::string> expectedNames;
  for (const auto& e : expected) expectedNames.push_back(Utf8(e.second));
  EXPECT_EQ(Names(t), expectedNames);
  t.Clear();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(t.Count(), 0);
}

TEST(DocTableBalance, AscendingAndDescendingInsertsStayLogarithmic) {
  IDocValue o = NewObject();
  TDocTableString& t = *o->AsObject();
  // Consecutive last units give consecutive hashes, so each new member belongs in front of all
  // earlier ones. Without rebalancing, this would build a chain 20000 nodes deep.
  for (int i = 0; i < 20000; ++i) t.PutI(u"m" + std::u16string(1, static_cast<char16_t>(0x100 + i)), i);
  CheckTree(t);
  int count = 0;
  EXPECT_LE(CheckSubtree(t.GetRoot(), count), 21);  // 1.44 * log2(20000) is about 20.6
  // Removing every second member takes nodes from all over the tree, inner ones included, and the
  // heights must still balance afterwards.
  for (int i = 0; i < 20000; i += 2) t.Delete(u"m" + std::u16string(1, static_cast<char16_t>(0x100 + i)));
  CheckTree(t);
  EXPECT_EQ(t.Count(), 10000);
}

TEST(DocFind, WalksMembersAndRefusesNonObjects) {
  IDocValue o = NewObject();
  o->AsObject()->PutI(u"a", 1);
  o->AsObject()->PutI(u"b", 2);
  TDocValueIter record;
  std::vector<std::string> seen;
  if (ObjectFindFirst(o, record)) {
    do {
      seen.push_back(Utf8(record.Name) + "=" + std::to_string(record.Value->AsInteger()));
    } while (ObjectFindNext(record));
  }
  // Closing drops the record's value and cursor, so a finished record no longer keeps the object's
  // contents alive.
  ObjectFindClose(record);
  EXPECT_EQ(seen, (std::vector<std::string>{"b=2", "a=1"}));
  EXPECT_FALSE(record.Value);
  EXPECT_FALSE(record.Cursor);

  TDocValueIter untouched;
  // A refused call returns false before it stores a cursor, so here no close is due. An empty
  // object below also gives false but does store one.
  EXPECT_FALSE(ObjectFindFirst(docjson_test::NewArray(), untouched));
  EXPECT_FALSE(ObjectFindFirst(nullptr, untouched));
  EXPECT_FALSE(untouched.Cursor);

  IDocValue empty = NewObject();
  TDocValueIter none;
  EXPECT_FALSE(ObjectFindFirst(empty, none));
  EXPECT_TRUE(none.Cursor);  // stored: ObjectFindClose is still due
  ObjectFindClose(none);
}

TEST(DocTable, ClearAllClearsMemberValuesFirst) {
  IDocValue o = NewObject();
  IDocValue child = NewObject();
  child->AsObject()->PutI(u"x", 1);
  o->AsObject()->PutO(u"child", child);
  // Without the flag the table only lets go of its members; the child, still held here, keeps its
  // own content.
  o->AsObject()->Clear(false);
  EXPECT_EQ(child->AsObject()->Count(), 1);
  o->AsObject()->PutO(u"child", child);
  // With the flag each member value is cleared before it is released, so the change is visible
  // through any other reference to the child.
  o->AsObject()->Clear(true);
  EXPECT_EQ(child->AsObject()->Count(), 0);
  EXPECT_EQ(RefCount(child), 1);
}

// ---- Tables built in one go ----

// Three names of one hash: h(a, b) = (a + K) * 129 + b + K, so a unit more
// in front and 129 less behind gives the same hash.
const std::u16string kSameHash[] = {u"a\u0200", u"b\u017f", u"c\u00fe"};

// `count` names of one hash, as above: a unit more in front, 129 less behind.
std::vector<std::u16string> SameHashNames(int count) {
  std::vector<std::u16string> names;
  for (int k = 0; k < count; ++k)
    names.push_back({static_cast<char16_t>(u'a' + k), static_cast<char16_t>(0x2000 - 129 * k)});
  return names;
}

// Builds `names` (in that order, each with a new value) once with one PutO
// per member and once through the builder, and checks that both tables
// hold the same members in the same order with the value put last, in
// the same tree: root, links and balance factors.
void ExpectBuiltAsPut(const std::vector<std::u16string>& names) {
  std::vector<IDocValue> values;
  for (size_t i = 0; i < names.size(); ++i) values.push_back(TDocValue::Make(static_cast<int64_t>(i)));
  IDocValue put = NewObject();
  for (size_t i = 0; i < names.size(); ++i) put->AsObject()->PutO(names[i], values[i]);
  IDocValue built = NewObject();
  {
    internal::TableBuilder builder;
    const size_t mark = builder.Mark();
    for (size_t i = 0; i < names.size(); ++i) builder.Add(names[i], IDocValue(values[i]));
    builder.Build(mark, *built->AsObject());
  }
  const TDocTableString& a = *put->AsObject();
  const TDocTableString& b = *built->AsObject();
  EXPECT_EQ(Names(b), Names(a));
  EXPECT_EQ(NamesBackwards(b), NamesBackwards(a));
  EXPECT_EQ(b.Count(), a.Count());
  CheckTree(b);
  zortest::ExpectSameShape(built, put, "built of " + std::to_string(names.size()) + " names");
  for (const std::u16string& name : names) EXPECT_EQ(b.GetO(name).Get(), a.GetO(name).Get()) << Utf8(name);
  // Values replaced by a later one of the same name are held by neither table.
  for (size_t i = 0; i < names.size(); ++i) {
    const bool kept = a.GetO(names[i]).Get() == values[i].Get();
    EXPECT_EQ(RefCount(values[i]), kept ? 3 : 1) << i;
  }
}

TEST(DocTableBuilder, BuildsWhatSuccessivePutsLeave) {
  const std::vector<std::vector<std::u16string>> cases = {
      {},
      {u"a"},
      {u"a", u"b"},
      {u"b", u"a"},
      {u"a", u"a"},
      {u"a", u"b", u"a", u"c", u"b", u"a"},
      {u"", u"x", u""},
      {kSameHash[2], kSameHash[0], kSameHash[1], kSameHash[0]},
      {u"ab", u"a", u"abc", u"a"},
      {u"Name", u"Type", u"Items", u"Size", u"MasterFields", u"Value", u"IndexFieldNames"},
  };
  for (const auto& names : cases) ExpectBuiltAsPut(names);
}

TEST(DocTableBuilder, LargeObjectsWithRepeatsStayBalanced) {
  std::mt19937 random(24);
  for (size_t size : {3u, 15u, 16u, 17u, 100u, 1000u, 20000u}) {
    std::vector<std::u16string> names;
    for (size_t i = 0; i < size; ++i) {
      const int pick = static_cast<int>(random() % (size + size / 4 + 1));  // some names come twice or more
      names.push_back(pick % 7 == 0 ? kSameHash[pick % 3] + std::u16string(1, u'0' + pick % 10)
                                    : u"m" + std::u16string(1, static_cast<char16_t>(0x100 + pick)));
    }
    ExpectBuiltAsPut(names);
  }
}

// The tree successive inserts leave depends on the reading order: random
// orders of every size up to 300 and of a few thousand, names repeated,
// runs of one hash, and the orders that rotate most (ascending and
// descending member order).
TEST(DocTableBuilder, TreesAreThoseOfSuccessivePutsInReadingOrder) {
  std::mt19937 random(2027);
  const std::vector<std::u16string> sameHash = SameHashNames(24);
  EXPECT_EQ(TDocAvlEntry::Hash(sameHash[0]), TDocAvlEntry::Hash(sameHash[23]));
  std::vector<size_t> sizes;
  for (size_t size = 0; size <= 300; ++size) sizes.push_back(size);
  for (size_t size : {1000u, 4096u, 5000u}) sizes.push_back(size);
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    std::vector<std::u16string> names;
    for (size_t i = 0; i < size; ++i) names.push_back(u"m" + std::u16string(1, static_cast<char16_t>(0x100 + i)));
    std::shuffle(names.begin(), names.end(), random);
    ExpectBuiltAsPut(names);
    ExpectBuiltAsPut(names);  // the same hashes in the same order again: the tree kept from the first
    // Some names again, some of one hash, in random places.
    std::vector<std::u16string> mixed = names;
    for (size_t i = 0; i < size / 3; ++i) mixed[random() % size] = names[random() % size];
    for (size_t i = 0; i < size / 5; ++i) mixed[random() % size] = sameHash[random() % sameHash.size()];
    ExpectBuiltAsPut(mixed);
    if (size % 50 == 0 || size > 300) {
      std::vector<std::u16string> sorted = names;
      std::sort(sorted.begin(), sorted.end(), [](const std::u16string& x, const std::u16string& y) {
        return TDocAvlTree::CompareKeyNode(x, TDocAvlEntry::Hash(x), *TDocAvlEntry::Create(y, nullptr)) < 0;
      });
      ExpectBuiltAsPut(sorted);
      std::reverse(sorted.begin(), sorted.end());
      ExpectBuiltAsPut(sorted);
    }
  }
  // The same sequence of hashes with other names of those hashes: the
  // kept tree still holds (the names never decided a step).
  for (const std::u16string& same : kSameHash) ExpectBuiltAsPut({u"x", same, u"y", u"z", u"w"});
  // A kept tree is not taken where names decided (equal hashes in one object).
  ExpectBuiltAsPut({u"x", kSameHash[0], u"y", kSameHash[1]});
  ExpectBuiltAsPut({u"x", kSameHash[1], u"y", kSameHash[0]});
  // All of one hash, the names deciding every step.
  std::vector<std::u16string> collide = sameHash;
  for (int round = 0; round < 20; ++round) {
    std::shuffle(collide.begin(), collide.end(), random);
    ExpectBuiltAsPut(collide);
  }
}

TEST(DocTableBuilder, NestedObjectsAndTablesThatHaveMembers) {
  internal::TableBuilder builder;
  IDocValue outer = NewObject();
  IDocValue inner = NewObject();
  inner->AsObject()->PutI(u"kept", 1);  // an object the builder did not start
  const size_t outerMark = builder.Mark();
  builder.Add(u"x", TDocValue::Make(int64_t{1}));
  const size_t innerMark = builder.Mark();
  builder.Add(u"kept", TDocValue::Make(int64_t{2}));
  builder.Add(u"y", TDocValue::Make(int64_t{3}));
  builder.Build(innerMark, *inner->AsObject());
  EXPECT_EQ(builder.Mark(), innerMark);
  builder.Add(u"inner", IDocValue(inner));
  builder.Add(u"x", TDocValue::Make(int64_t{4}));
  builder.Build(outerMark, *outer->AsObject());
  EXPECT_EQ(Compact(outer), R"({"x":4,"inner":{"y":3,"kept":2}})");
  EXPECT_EQ(outer->AsObject()->Count(), 2);
  EXPECT_EQ(inner->AsObject()->Count(), 2);
  CheckTree(*outer->AsObject());
  CheckTree(*inner->AsObject());
}

TEST(DocTableBuilder, ReleasesMembersOfObjectsNeverBuilt) {
  IDocValue value = TDocValue::Make(int64_t{7});
  {
    internal::TableBuilder builder;
    builder.Add(u"a", IDocValue(value));
    EXPECT_EQ(RefCount(value), 2);
  }
  EXPECT_EQ(RefCount(value), 1);
}

}  // namespace
