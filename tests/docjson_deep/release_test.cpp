// Releasing, clearing and packing documents a million levels deep.
#include <gtest/gtest.h>

#include <vector>

#include "../docjson/doc_test_util.h"
#include "deep_chain.h"

using namespace docjson;
using docjson_deep::BuildChain;
using docjson_deep::kDeep;
using docjson_test::RefCount;

namespace {

class DeepRelease : public ::testing::TestWithParam<TDocType> {};

// Dropping the last reference frees every level (ASan's leak check sees
// any level left behind).
TEST_P(DeepRelease, DroppingTheRootFreesEveryLevel) {
  auto chain = BuildChain(GetParam(), kDeep);
  IDocValue leaf = chain.leaf;
  chain.leaf.Reset();
  chain.root.Reset();
  // The leaf outlives its parents while it is held, and is alone now.
  EXPECT_EQ(RefCount(leaf), 1);
}

// A shared value part way down keeps its own subtree alive.
TEST_P(DeepRelease, ASharedLevelSurvivesTheRelease) {
  auto chain = BuildChain(GetParam(), kDeep);
  IDocValue middle = chain.root;
  for (int i = 0; i < kDeep / 2; ++i) middle = docjson_deep::Below(middle);
  chain.root.Reset();
  int32_t levels = 1;
  IDocValue last = middle;
  while (IDocValue next = docjson_deep::Below(last)) {
    last = std::move(next);
    ++levels;
  }
  EXPECT_EQ(levels, kDeep - kDeep / 2);
  EXPECT_EQ(last.Get(), chain.leaf.Get());
}

TEST_P(DeepRelease, ClearAllEmptiesEveryLevel) {
  auto chain = BuildChain(GetParam(), kDeep);
  // Give the leaf something to clear.
  if (GetParam() == stObject) {
    chain.leaf->AsObject()->PutI(u"x", 1);
  } else {
    chain.leaf->AsArray()->Add(new TDocValue(int64_t{1}));
  }
  IDocValue second = docjson_deep::Below(chain.root);
  chain.root->Clear(true);
  EXPECT_EQ(docjson_test::Compact(chain.root), GetParam() == stObject ? "{}" : "[]");
  // Every level was cleared on the way, not only released.
  EXPECT_EQ(docjson_test::Compact(second), GetParam() == stObject ? "{}" : "[]");
  EXPECT_EQ(docjson_test::Compact(chain.leaf), GetParam() == stObject ? "{}" : "[]");
  EXPECT_FALSE(chain.root->GetProcessing());
  EXPECT_FALSE(second->GetProcessing());
  EXPECT_EQ(RefCount(second), 1);
}

TEST_P(DeepRelease, ClearWithoutAllReleasesTheChain) {
  auto chain = BuildChain(GetParam(), kDeep);
  chain.root->Clear(false);
  EXPECT_EQ(docjson_test::Compact(chain.root), GetParam() == stObject ? "{}" : "[]");
  EXPECT_EQ(RefCount(chain.leaf), 1);
}

// The deepest level refers back to the top: the cycle is cut by the
// processing flag, and clearing breaks it so releasing frees everything.
TEST_P(DeepRelease, ClearAllBreaksADeepCycle) {
  auto chain = BuildChain(GetParam(), kDeep);
  if (GetParam() == stObject) {
    chain.leaf->AsObject()->PutO(u"back", chain.root);
  } else {
    chain.leaf->AsArray()->Add(chain.root);
  }
  EXPECT_EQ(RefCount(chain.root), 2);
  chain.root->Clear(true);
  EXPECT_EQ(RefCount(chain.root), 1);
  EXPECT_EQ(RefCount(chain.leaf), 1);
  EXPECT_EQ(docjson_test::Compact(chain.leaf), GetParam() == stObject ? "{}" : "[]");
}

// Every level gets a valueless member or an empty slot beside the next
// level; packing with all removes them down to the leaf.
TEST_P(DeepRelease, PackAllReachesTheLeaf) {
  const bool objects = GetParam() == stObject;
  IDocValue root = new TDocValue(GetParam());
  TDocValue* current = root.Get();
  for (int32_t i = 1; i < kDeep; ++i) {
    IDocValue next = new TDocValue(GetParam());
    TDocValue* raw = next.Get();
    if (objects) {
      current->AsObject()->PutO(u"gap", nullptr);
      current->AsObject()->PutO(u"a", std::move(next));
    } else {
      current->AsArray()->Add(nullptr);
      current->AsArray()->Add(std::move(next));
    }
    current = raw;
  }
  IDocValue leaf = current;
  if (objects) {
    leaf->AsObject()->PutO(u"gap", nullptr);
  } else {
    leaf->AsArray()->PutI(2, 7);  // two empty slots before it
  }
  IDocValue second = objects ? root->AsObject()->GetO(u"a") : root->AsArray()->GetO(1);

  root->Pack(false);  // this level only
  EXPECT_EQ(objects ? second->AsObject()->Count() : second->AsArray()->Length(), 2);

  root->Pack(true);
  EXPECT_EQ(objects ? root->AsObject()->Count() : root->AsArray()->Length(), 1);
  EXPECT_EQ(objects ? second->AsObject()->Count() : second->AsArray()->Length(), 1);
  EXPECT_EQ(docjson_test::Compact(leaf), objects ? "{}" : "[7]");
  EXPECT_FALSE(root->GetProcessing());
  EXPECT_FALSE(second->GetProcessing());
}

TEST_P(DeepRelease, PackAllStopsAtADeepCycle) {
  auto chain = BuildChain(GetParam(), kDeep);
  if (GetParam() == stObject) {
    chain.leaf->AsObject()->PutO(u"back", chain.root);
    chain.leaf->AsObject()->PutO(u"gap", nullptr);
  } else {
    chain.leaf->AsArray()->Add(nullptr);
    chain.leaf->AsArray()->Add(chain.root);
  }
  chain.root->Pack(true);
  EXPECT_EQ(GetParam() == stObject ? chain.leaf->AsObject()->Count() : chain.leaf->AsArray()->Length(), 1);
  chain.root->Clear(true);  // the cycle is broken before the chain goes
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeepRelease, ::testing::Values(stObject, stArray),
                         [](const auto& info) { return info.param == stObject ? "Objects" : "Arrays"; });

// Levels alternate between objects and arrays, each beside a number, a
// long text and a container that is also held outside: releasing the root
// frees every level (ASan's leak check), from either kind of parent into
// either kind of child, and the held containers keep their contents.
TEST(MixedRelease, AlternatingLevelsWithHeldSiblings) {
  constexpr int32_t kLevels = 200000;
  constexpr int32_t kHeldEvery = 1000;
  std::vector<IDocValue> held;
  IDocValue root = new TDocValue(stObject);
  TDocValue* current = root.Get();
  for (int32_t i = 1; i < kLevels; ++i) {
    IDocValue next = new TDocValue(i % 2 ? stArray : stObject);
    TDocValue* raw = next.Get();
    IDocValue sibling = new TDocValue(i % 3 ? stArray : stObject);
    if (sibling->AsArray()) {
      sibling->AsArray()->PutI(0, i);
    } else {
      sibling->AsObject()->PutI(u"n", i);
    }
    if (i % kHeldEvery == 0) held.push_back(sibling);
    if (TDocArray* array = current->AsArray()) {
      array->PutD(0, 0.5);
      array->Add(std::move(sibling));
      array->Add(std::move(next));
      array->PutS(3, u"a text longer than the units kept inline");
    } else {
      current->AsObject()->PutD(u"d", 0.5);
      current->AsObject()->PutO(u"s", std::move(sibling));
      current->AsObject()->PutO(u"a", std::move(next));
      current->AsObject()->PutS(u"t", u"a text longer than the units kept inline");
    }
    current = raw;
  }
  root.Reset();
  ASSERT_EQ(held.size(), static_cast<size_t>(kLevels / kHeldEvery - 1));
  for (size_t k = 0; k < held.size(); ++k) {
    const int64_t i = static_cast<int64_t>(k + 1) * kHeldEvery;
    EXPECT_EQ(RefCount(held[k]), 1);
    EXPECT_EQ(held[k]->AsArray() ? held[k]->AsArray()->GetI(0) : held[k]->AsObject()->GetI(u"n"), i);
  }
}

// Clearing the cycle the short way stays as before.
TEST(ShallowClear, ClearAllOfASelfReferenceLetsBothGo) {
  IDocValue object = new TDocValue(stObject);
  object->AsObject()->PutO(u"self", object);
  object->AsObject()->PutS(u"name", u"x");
  object->Clear(true);
  EXPECT_EQ(object->AsObject()->Count(), 0);
  EXPECT_EQ(RefCount(object), 1);
}

}  // namespace
