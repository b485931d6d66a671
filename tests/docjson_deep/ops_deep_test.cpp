// Clone, Merge and Compare of documents a million levels deep.
#include <gtest/gtest.h>

#include "deep_chain.h"

using namespace docjson;
using docjson_deep::Below;
using docjson_deep::BuildChain;
using docjson_deep::kDeep;

namespace {

class DeepOps : public ::testing::TestWithParam<TDocType> {
 protected:
  bool Objects() const { return GetParam() == stObject; }
  // Puts an integer into a chain's leaf: "x" in an object, an element in an array.
  void PutInLeaf(const IDocValue& leaf, int64_t value) const {
    if (Objects()) {
      leaf->AsObject()->PutI(u"x", value);
    } else {
      leaf->AsArray()->PutI(0, value);
    }
  }
  int64_t LeafValue(const IDocValue& leaf) const {
    return Objects() ? leaf->AsObject()->GetI(u"x") : leaf->AsArray()->GetI(0);
  }
  static IDocValue Leaf(IDocValue value) {
    while (IDocValue next = Below(value)) {
      if (!next->AsObject() && !next->AsArray()) break;
      value = std::move(next);
    }
    return value;
  }
};

TEST_P(DeepOps, CloneCopiesEveryLevel) {
  auto chain = BuildChain(GetParam(), kDeep);
  PutInLeaf(chain.leaf, 7);
  IDocValue copy = chain.root->Clone();
  EXPECT_EQ(copy->AsJSon(false, true), chain.root->AsJSon(false, true));
  // Nothing is shared: the copy's leaf is its own.
  IDocValue copiedLeaf = Leaf(copy);
  EXPECT_NE(copiedLeaf.Get(), chain.leaf.Get());
  EXPECT_EQ(LeafValue(copiedLeaf), 7);
  PutInLeaf(copiedLeaf, 8);
  EXPECT_EQ(LeafValue(chain.leaf), 7);
  EXPECT_FALSE(chain.root->GetProcessing());
  EXPECT_FALSE(chain.leaf->GetProcessing());
}

// The leaf refers back to the top: that reference clones as an absent value.
TEST_P(DeepOps, CloneCutsADeepCycle) {
  auto chain = BuildChain(GetParam(), kDeep);
  if (Objects()) {
    chain.leaf->AsObject()->PutO(u"back", chain.root);
  } else {
    chain.leaf->AsArray()->Add(chain.root);
  }
  IDocValue copy = chain.root->Clone();
  chain.root->Clear(true);
  IDocValue copiedLeaf = Leaf(copy);
  if (Objects()) {
    ASSERT_EQ(copiedLeaf->AsObject()->Count(), 1);
    EXPECT_FALSE(copiedLeaf->AsObject()->GetO(u"back"));
  } else {
    ASSERT_EQ(copiedLeaf->AsArray()->Length(), 1);
    EXPECT_FALSE(copiedLeaf->AsArray()->GetO(0));
  }
}

TEST_P(DeepOps, MergeReachesTheLeaf) {
  for (const bool shared : {false, true}) {
    auto target = BuildChain(GetParam(), kDeep);
    auto source = BuildChain(GetParam(), kDeep);
    PutInLeaf(target.leaf, 1);
    PutInLeaf(source.leaf, 2);
    IDocValue extra = new TDocValue(stArray);
    if (Objects()) source.leaf->AsObject()->PutO(u"y", extra);
    target.root->Merge(source.root, shared);
    // Merged in place all the way down: the target keeps its own leaf.
    EXPECT_EQ(Leaf(target.root).Get(), target.leaf.Get());
    EXPECT_EQ(LeafValue(target.leaf), 2);
    // Nested merges copy, whatever the flag of the outer call.
    if (Objects()) {
      EXPECT_NE(target.leaf->AsObject()->GetO(u"y").Get(), extra.Get());
    }
    EXPECT_FALSE(target.root->GetProcessing());
    EXPECT_FALSE(target.leaf->GetProcessing());
  }
}

TEST_P(DeepOps, MergeIntoItselfAndIntoADeepCycleFinishes) {
  auto chain = BuildChain(GetParam(), kDeep);
  PutInLeaf(chain.leaf, 3);
  chain.root->Merge(chain.root, false);
  EXPECT_EQ(LeafValue(chain.leaf), 3);
  if (Objects()) {
    chain.leaf->AsObject()->PutO(u"back", chain.root);
  } else {
    chain.leaf->AsArray()->Add(chain.root);
  }
  chain.root->Merge(chain.root, false);
  EXPECT_EQ(LeafValue(chain.leaf), 3);
  chain.root->Clear(true);
}

// Compare orders scalars only: a deep container is cpError at once.
TEST_P(DeepOps, CompareOfADeepContainerIsAnError) {
  auto chain = BuildChain(GetParam(), kDeep);
  EXPECT_EQ(chain.root->Compare(chain.root), cpError);
  EXPECT_EQ(IDocValue(new TDocValue(int64_t{1}))->Compare(chain.root), cpError);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeepOps, ::testing::Values(stObject, stArray),
                         [](const auto& info) { return info.param == stObject ? "Objects" : "Arrays"; });

}  // namespace
