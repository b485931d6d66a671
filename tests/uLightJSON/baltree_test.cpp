// The AA tree behind an object's name index.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "tree_shapes.h"
#include "uLightJSON.h"

namespace {

using lighttest::ExpectSameShape;
using lighttest::PlainInsert;
using uLightJSON::TLightBalNode;
using uLightJSON::TLightBalTree;

// Checks the AA invariants below `t` and returns the node count.
int CheckAA(const TLightBalTree& tree, const TLightBalNode* t, const std::u16string* low, const std::u16string* high) {
  // The sentinel stands for every empty subtree and counts as 0 nodes. Its level of 0 lets the
  // level checks below hold at the leaves: a level 1 node must have the sentinel on its left, as 0
  // + 1 = 1.
  if (t == tree.Sentinel) return 0;
  EXPECT_GE(t->Level, 1);
  EXPECT_EQ(t->LeftChild->Level + 1, t->Level) << "left child one level below";
  EXPECT_TRUE(t->RightChild->Level == t->Level || t->RightChild->Level + 1 == t->Level);
  // Reading two links ahead needs no test for an empty right side, because the sentinel's links
  // lead back to itself.
  EXPECT_LT(t->RightChild->RightChild->Level, t->Level) << "no two right links on one level";
  if (t->Level > 1) {
    EXPECT_NE(t->LeftChild, tree.Sentinel);
    EXPECT_NE(t->RightChild, tree.Sentinel);
  }
  // A null bound means that side is open. The comparisons are strict, so a key stored twice fails
  // here too.
  if (low) {
    EXPECT_LT(*low, t->Key);
  }
  if (high) {
    EXPECT_LT(t->Key, *high);
  }
  // Each step down narrows one bound to this node's key and passes the other on, so a key is
  // checked against all its ancestors and not just its parent.
  return 1 + CheckAA(tree, t->LeftChild, low, &t->Key) + CheckAA(tree, t->RightChild, &t->Key, high);
}

// One sentinel closes all branches of a tree, so a rotation or level change that wrote to it would
// upset each of them at once.
void ExpectSentinelIntact(const TLightBalTree& tree) {
  EXPECT_EQ(tree.Sentinel->Level, 0);
  EXPECT_EQ(tree.Sentinel->LeftChild, tree.Sentinel);
  EXPECT_EQ(tree.Sentinel->RightChild, tree.Sentinel);
}

TEST(LightBalTree, NewTreeFindsNothing) {
  TLightBalTree tree;
  EXPECT_EQ(tree.IndexOf(u"a"), -1);
  EXPECT_EQ(tree.IndexOf(u""), -1);
  EXPECT_EQ(tree.Root, tree.Sentinel);
  EXPECT_EQ(tree.counters(), "Balanced tree root node level is 0");
  EXPECT_FALSE(tree.Delete(u"a"));
}

TEST(LightBalTree, ThreeAscendingKeysBalanceUnderB) {
  TLightBalTree tree;
  EXPECT_TRUE(tree.Insert(u"a", 0));
  EXPECT_TRUE(tree.Insert(u"b", 1));
  // "b" hangs to the right of "a" on level 1, so "c" makes a second right link on that level. The
  // split lifts "b" to level 2 with "a" and "c" below it.
  EXPECT_TRUE(tree.Insert(u"c", 2));
  ASSERT_NE(tree.Root, tree.Sentinel);
  EXPECT_EQ(tree.Root->Key, u"b");
  EXPECT_EQ(tree.Root->Level, 2);
  EXPECT_EQ(tree.Root->LeftChild->Key, u"a");
  EXPECT_EQ(tree.Root->LeftChild->Level, 1);
  EXPECT_EQ(tree.Root->RightChild->Key, u"c");
  EXPECT_EQ(tree.Root->RightChild->Level, 1);
  EXPECT_EQ(tree.counters(), "Balanced tree root node level is 2");
  ExpectSentinelIntact(tree);
}

TEST(LightBalTree, DuplicateKeyKeepsFirstPosition) {
  TLightBalTree tree;
  EXPECT_TRUE(tree.Insert(u"a", 0));
  EXPECT_FALSE(tree.Insert(u"a", 5));
  EXPECT_EQ(tree.IndexOf(u"a"), 0);
}

TEST(LightBalTree, KeysAreExactCodeUnitSequences) {
  TLightBalTree tree;
  // "a" and "A" are separate keys, and "a" is found although it is also the start of "ab".
  const std::pair<std::u16string, int> keys[] = {{u"a", 1},  {u"A", 2},      {u"", 3},
                                                 {u"ab", 4}, {u"\u00e9", 5}, {u"\xFFFF", 6}};
  for (const auto& [key, position] : keys) EXPECT_TRUE(tree.Insert(key, position));
  for (const auto& [key, position] : keys) EXPECT_EQ(tree.IndexOf(key), position);
  EXPECT_EQ(tree.IndexOf(u"B"), -1);
  EXPECT_EQ(CheckAA(tree, tree.Root, nullptr, nullptr), 6);
  // The empty key sorts before every other: it is the leftmost node.
  const TLightBalNode* leftmost = tree.Root;
  while (leftmost->LeftChild != tree.Sentinel) leftmost = leftmost->LeftChild;
  EXPECT_EQ(leftmost->Key, u"");
}

// Names that share long prefixes and differ at every position, with units
// above 7FFF hex (which a signed comparison would misorder): the tree keeps
// the code-unit order that std::u16string gives.
TEST(LightBalTree, LongKeysKeepCodeUnitOrder) {
  std::mt19937 random(11);
  const char16_t units[] = {u'a', u'b', u'\u00e9', u'\u7fff', u'\u8000', u'\uffff'};
  TLightBalTree tree;
  std::map<std::u16string, int32_t> model;
  for (int i = 0; i < 2000; ++i) {
    std::u16string key(u"profile_background_image_url");
    // The base name has 28 units. Lengths run from 0 to 39, so a key is either a prefix of the
    // name or the name padded with "x": length 30 gives the name and "xx".
    key.resize(random() % 40, u'x');
    // Up to two units are replaced, perhaps the same one twice. An empty key is skipped, as the
    // remainder by its size would divide by zero.
    for (int k = 0; k < 2 && !key.empty(); ++k) key[random() % key.size()] = units[random() % 6];
    // A repeated key leaves the map's first position in place, which is also what Insert must do
    // when it returns false.
    const bool fresh = model.emplace(key, i).second;
    EXPECT_EQ(tree.Insert(key, i), fresh);
  }
  EXPECT_EQ(CheckAA(tree, tree.Root, nullptr, nullptr), static_cast<int>(model.size()));
  for (const auto& [key, position] : model) EXPECT_EQ(tree.IndexOf(key), position);
}

TEST(LightBalTree, DeleteLowersLaterPositions) {
  TLightBalTree tree;
  tree.Insert(u"a", 0);
  tree.Insert(u"b", 1);
  tree.Insert(u"c", 2);
  EXPECT_TRUE(tree.Delete(u"a"));
  EXPECT_EQ(tree.IndexOf(u"a"), -1);
  EXPECT_EQ(tree.IndexOf(u"b"), 0);
  EXPECT_EQ(tree.IndexOf(u"c"), 1);
  // A delete that finds nothing must lower no positions, so "b" and "c" are read again afterwards.
  EXPECT_FALSE(tree.Delete(u"a"));
  EXPECT_EQ(tree.IndexOf(u"b"), 0);
  EXPECT_EQ(tree.IndexOf(u"c"), 1);
  EXPECT_EQ(tree.DeletedNode, tree.Sentinel);
  ExpectSentinelIntact(tree);
}

TEST(LightBalTree, DeleteOfSmallestAbsentKeyAfterRemovingALeaf) {
  TLightBalTree tree;
  for (int i = 0; i < 7; ++i) tree.Insert(std::u16string(1, static_cast<char16_t>(u'b' + i)), i);
  // "h" is the rightmost leaf: its node has no right child.
  EXPECT_TRUE(tree.Delete(u"h"));
  // Both keys sort before "b", so the search runs down the left edge and ends without a match. It
  // must remove nothing, and "h" held the last position, 6, so the others keep 0 to 5.
  EXPECT_FALSE(tree.Delete(u"a"));
  EXPECT_FALSE(tree.Delete(u""));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tree.IndexOf(std::u16string(1, static_cast<char16_t>(u'b' + i))), i);
  EXPECT_EQ(CheckAA(tree, tree.Root, nullptr, nullptr), 6);
  ExpectSentinelIntact(tree);
}

TEST(LightBalTree, ClearThenReuse) {
  TLightBalTree tree;
  // The key for 0 is two units long, "k" and a zero unit: the length counts, not a terminator.
  for (int i = 0; i < 100; ++i) tree.Insert(u"k" + std::u16string(1, static_cast<char16_t>(i)), i);
  tree.Clear();
  EXPECT_EQ(tree.Root, tree.Sentinel);
  EXPECT_EQ(tree.IndexOf(u"k"), -1);
  EXPECT_TRUE(tree.Insert(u"a", 0));
  EXPECT_TRUE(tree.Insert(u"b", 1));
  EXPECT_TRUE(tree.Insert(u"c", 2));
  EXPECT_EQ(tree.Root->Key, u"b");
  EXPECT_EQ(tree.counters(), "Balanced tree root node level is 2");
}

// Padding to six digits makes text order equal number order: "000009" sorts before "000010", while
// "9" would sort after "10". This holds up to 999999.
std::u16string NumberedKey(int i) {
  std::string digits = std::to_string(i);
  while (digits.size() < 6) digits.insert(digits.begin(), '0');
  return std::u16string(digits.begin(), digits.end());
}

TEST(LightBalTree, AscendingInsertsStayLogarithmic) {
  TLightBalTree tree;
  const int count = 4096;
  for (int i = 0; i < count; ++i) ASSERT_TRUE(tree.Insert(NumberedKey(i), i));
  EXPECT_EQ(CheckAA(tree, tree.Root, nullptr, nullptr), count);
  // An AA tree of n nodes has a root level of at most log2(n + 1).
  EXPECT_LE(tree.Root->Level, 13);
  // At most two nodes stand in a row on one level, so a root on level L allows at most 3^L - 1
  // nodes. Level 5 would end at 242, far short of 4096.
  EXPECT_GE(tree.Root->Level, 6);
  for (int i = 0; i < count; i += 37) EXPECT_EQ(tree.IndexOf(NumberedKey(i)), i);
}

// Random inserts and deletes against a model: the map of keys to positions
// with the lowering rule applied.
TEST(LightBalTree, RandomOperationsMatchModelAndKeepInvariants) {
  std::mt19937 random(7);
  TLightBalTree tree;
  std::map<std::u16string, int32_t> model;
  for (int step = 0; step < 3000; ++step) {
    // With only 400 keys for 3000 steps, inserts often meet a present key and deletes often find
    // one.
    std::u16string key = NumberedKey(static_cast<int>(random() % 400));
    if (random() % 3 != 0) {
      int32_t position = static_cast<int32_t>(random() % 1000);
      bool fresh = model.emplace(key, position).second;
      EXPECT_EQ(tree.Insert(key, position), fresh);
    } else {
      auto found = model.find(key);
      EXPECT_EQ(tree.Delete(key), found != model.end());
      if (found != model.end()) {
        // The position is copied before the erase, which invalidates the iterator.
        int32_t removed = found->second;
        model.erase(found);
        // Random positions can repeat. Only those strictly above the removed one move: after
        // removing a 5, another 5 stays and a 6 becomes 5.
        for (auto& [k, p] : model)
          if (p > removed) --p;
      }
    }
    if (step % 250 == 0) {
      ASSERT_EQ(CheckAA(tree, tree.Root, nullptr, nullptr), static_cast<int>(model.size()));
      ExpectSentinelIntact(tree);
    }
  }
  for (const auto& [key, position] : model) EXPECT_EQ(tree.IndexOf(key), position);
  EXPECT_EQ(CheckAA(tree, tree.Root, nullptr, nullptr), static_cast<int>(model.size()));
}

// Insert builds exactly the tree the plain insertion builds, also in trees
// that deletions have reshaped.
TEST(LightBalTree, InsertShapesTheTreeAsThePlainInsertion) {
  std::mt19937 random(5);
  for (int round = 0; round < 40; ++round) {
    TLightBalTree tree, plain;
    // Ranges of 4 to 303 keys give both tiny trees that are emptied and refilled and deeper ones.
    const int range = 4 + static_cast<int>(random() % 300);
    for (int step = 0; step < 600; ++step) {
      const std::u16string key = NumberedKey(static_cast<int>(random() % static_cast<unsigned>(range)));
      if (random() % 4 != 0) {
        const auto position = static_cast<int32_t>(step);
        EXPECT_EQ(tree.Insert(key, position), PlainInsert(plain, plain.Root, key, position));
      } else {
        // Both trees use the same Delete, so a difference in shape can come only from the
        // insertions.
        EXPECT_EQ(tree.Delete(key), plain.Delete(key));
      }
      ExpectSameShape(tree, tree.Root, plain, plain.Root);
      // A failed ASSERT leaves only the helper it stands in, so the test has to stop itself at the
      // first difference.
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
