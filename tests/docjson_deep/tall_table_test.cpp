// A member table whose tree is taller than the tree cursor's fixed path:
// 9,227,464 members inserted so that they form the thinnest AVL tree of
// height 33 (about 1.1 GB and a few seconds).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "docjson.h"

using namespace docjson;

namespace {

constexpr int kHeight = 33;

// Members of the thinnest AVL tree of each height: N(h) = N(h-1) + N(h-2) + 1.
std::vector<uint32_t> ThinnestSizes() {
  std::vector<uint32_t> sizes = {0, 1};
  while (static_cast<int>(sizes.size()) <= kHeight) sizes.push_back(sizes.back() + sizes[sizes.size() - 2] + 1);
  return sizes;
}

// Four units whose code-unit order is the order of `i`.
std::u16string NameOf(uint32_t i) {
  std::u16string name(4, u'A');
  for (int k = 0; k < 4; ++k) name[3 - k] = static_cast<char16_t>(u'A' + ((i >> (6 * k)) & 63));
  return name;
}

// The table with its members inserted level by level in the shape of the
// thinnest tree of kHeight over the table's own order (hash, then name), so
// that no insertion needs a rotation.
void FillThinnestTree(TDocTableString& table, uint32_t count) {
  std::vector<uint64_t> order(count);  // (hash, index), in the table's order once sorted
  for (uint32_t i = 0; i < count; ++i) order[i] = uint64_t{TDocAvlEntry::Hash(NameOf(i))} << 32 | i;
  std::sort(order.begin(), order.end());
  const std::vector<uint32_t> sizes = ThinnestSizes();
  std::vector<std::pair<uint32_t, int>> level = {{0, kHeight}};  // (first rank, height) of each subtree
  std::vector<std::pair<uint32_t, int>> next;
  while (!level.empty()) {
    next.clear();
    for (const auto& [first, height] : level) {
      const uint32_t root = first + sizes[height - 1];
      const auto index = static_cast<uint32_t>(order[root]);
      table.PutHashed(NameOf(index), static_cast<uint32_t>(order[root] >> 32), nullptr);
      if (height >= 2) next.emplace_back(first, height - 1);
      if (height >= 3) next.emplace_back(root + 1, height - 2);
    }
    std::swap(level, next);
  }
}

TEST(TallTable, EveryMemberIsReachedPastTheCursorsPath) {
  const uint32_t count = ThinnestSizes()[kHeight];
  ASSERT_EQ(count, 9227464u);
  IDocValue object = TDocValue::Make(stObject);
  TDocTableString& table = *object->AsObject();
  FillThinnestTree(table, count);
  ASSERT_EQ(table.Count(), static_cast<int32_t>(count));
  // The tree is as tall as meant: the fixed-path cursor does not reach all of it.
  int32_t reached = 0;
  TDocAvlIterator cursor(table);
  for (cursor.First(); cursor.GetIter(); cursor.Next()) ++reached;
  ASSERT_LT(reached, static_cast<int32_t>(count));

  EXPECT_EQ(table.GetNames()->AsArray()->Length(), static_cast<int32_t>(count));
  EXPECT_EQ(table.GetValues()->AsArray()->Length(), static_cast<int32_t>(count));
  const auto enumerator = object->GetEnumerator();
  int32_t enumerated = 0;
  while (enumerator->MoveNext()) ++enumerated;
  EXPECT_EQ(enumerated, static_cast<int32_t>(count));
}

}  // namespace
