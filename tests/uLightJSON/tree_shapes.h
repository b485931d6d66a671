// The name index's shape against the insertion as written plainly.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "uLightJSON.h"

namespace lighttest {

using uLightJSON::TLightBalNode;
using uLightJSON::TLightBalTree;

// The insertion as written plainly: recursive, skew and split at every
// level of the path on the way back up.
inline bool PlainInsert(TLightBalTree& tree, TLightBalNode*& t, const std::u16string& key, int32_t position) {
  if (t == tree.Sentinel) {
    t = new TLightBalNode;
    t->LeftChild = t->RightChild = tree.Sentinel;
    t->Level = 1;
    t->Position = position;
    t->Key = key;
    return true;
  }
  bool added = false;
  if (key < t->Key)
    added = PlainInsert(tree, t->LeftChild, key, position);
  else if (t->Key < key)
    added = PlainInsert(tree, t->RightChild, key, position);
  tree.skew(t);
  tree.split(t);
  return added;
}

// Same keys, positions and levels in the same places.
inline void ExpectSameShape(const TLightBalTree& a, const TLightBalNode* x, const TLightBalTree& b,
                            const TLightBalNode* y) {
  ASSERT_EQ(x == a.Sentinel, y == b.Sentinel);
  if (x == a.Sentinel) return;
  ASSERT_EQ(x->Key, y->Key);
  ASSERT_EQ(x->Level, y->Level) << "at a node";
  ASSERT_EQ(x->Position, y->Position);
  ExpectSameShape(a, x->LeftChild, b, y->LeftChild);
  ExpectSameShape(a, x->RightChild, b, y->RightChild);
}

}  // namespace lighttest
