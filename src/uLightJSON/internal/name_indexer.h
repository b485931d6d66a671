// The readers' name indexes, built when an object closes.
//
// The tree that inserting an object's names in their order builds depends
// only on that sequence of names, and documents repeat the same sequence in
// object after object (every record of an array, say). So the indexer keeps
// the names and the tree's shape of the last objects it indexed, and an
// object with the same names in the same order gets a tree of that shape
// (nodes at the same levels and positions, linked alike) instead of one
// search and rebalancing per name; any other object inserts its names one
// by one, as TLightBalTree::Insert does.
//
// Private to the light model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "uLightJSON.h"

namespace uLightJSON::internal {

class NameIndexer {
 public:
  // Objects with fewer members insert their names directly (a copy saves
  // little there), and as they come, which the readers do with the first
  // kLeastMembers - 1 names of every object (most objects are that small):
  // Insert(name, position) for each position below kInsertedAtOnce.
  static constexpr size_t kLeastMembers = 4;
  static constexpr size_t kInsertedAtOnce = kLeastMembers - 1;
  static constexpr size_t kRemembered = 16;

  // Completes the name index of `object`, which holds its first
  // kInsertedAtOnce names (or all, if fewer), exactly as inserting each name
  // in member order with its position does.
  void Index(TLightJSONobject& object);

 private:
  // One node of a remembered tree, at the position of its key's member.
  struct NodeShape {
    int32_t left = -1;  // position of the left child's member; -1 for none
    int32_t right = -1;
    uint8_t level = 0;  // 0: the member's name was indexed before it (no node)
  };
  struct Shape {
    std::u16string names;      // the names one after another
    std::vector<size_t> ends;  // where each name ends in `names`
    std::vector<NodeShape> nodes;
    int32_t root = -1;
  };

  bool Matches(const Shape& shape, const std::vector<TLightJSONbase*>& members) const;
  void Build(const Shape& shape, const std::vector<TLightJSONbase*>& members, TLightBalTree& index);
  // Puts the nodes below `node` into made_ at their positions.
  void KeepNodes(const TLightBalTree& index, TLightBalNode* node);
  void Remember(const std::vector<TLightJSONbase*>& members, const TLightBalTree& index);
  static int32_t RecordSubtree(const TLightBalTree& index, const TLightBalNode* node, std::vector<NodeShape>& nodes);

  Shape shapes_[kRemembered];
  size_t next_ = 0;                   // the shape the next object to remember replaces
  std::vector<TLightBalNode*> made_;  // the nodes of the tree being built
};

}  // namespace uLightJSON::internal
