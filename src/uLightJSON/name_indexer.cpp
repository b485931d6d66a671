// The readers' name indexes, shaped as an earlier object's where the names
// are the same.
#include "uLightJSON/internal/name_indexer.h"

#include <cstring>

#include "uLightJSON/internal/elements.h"

namespace uLightJSON::internal {

namespace {

const std::u16string& NameAt(const std::vector<TLightJSONbase*>& members, size_t i) {
  return static_cast<const TLightJSONobjectmethod*>(members[i])->EntryName;
}

}  // namespace

// Records the subtree at `node` into `nodes` and returns its position (-1
// for the Sentinel). Only insertions built the tree, so each node's position
// is its member's. The depth is the tree's height.
int32_t NameIndexer::RecordSubtree(const TLightBalTree& index, const TLightBalNode* node,
                                   std::vector<NodeShape>& nodes) {
  if (node == index.Sentinel) return -1;
  NodeShape& shape = nodes[static_cast<size_t>(node->Position)];
  shape.level = node->Level;
  shape.left = RecordSubtree(index, node->LeftChild, nodes);
  shape.right = RecordSubtree(index, node->RightChild, nodes);
  return node->Position;
}

bool NameIndexer::Matches(const Shape& shape, const std::vector<TLightJSONbase*>& members) const {
  if (shape.ends.size() != members.size()) return false;
  size_t start = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    const std::u16string& name = NameAt(members, i);
    const size_t end = shape.ends[i];
    if (end - start != name.size() ||
        std::memcmp(shape.names.data() + start, name.data(), name.size() * sizeof(char16_t)) != 0)
      return false;
    start = end;
  }
  return true;
}

void NameIndexer::Build(const Shape& shape, const std::vector<TLightJSONbase*>& members, TLightBalTree& index) {
  // The nodes of the names inserted already are kept (the shape holds them
  // too, at their positions), the others made (none leaks if one fails),
  // then all linked, then the new ones keyed.
  const size_t count = members.size();
  made_.assign(count, nullptr);
  KeepNodes(index, index.Root);
  try {
    for (size_t i = kInsertedAtOnce; i < count; ++i)
      if (shape.nodes[i].level != 0) made_[i] = new TLightBalNode;
  } catch (...) {
    for (size_t i = kInsertedAtOnce; i < count; ++i) delete made_[i];
    throw;
  }
  const auto at = [&](int32_t position) {
    return position < 0 ? index.Sentinel : made_[static_cast<size_t>(position)];
  };
  for (size_t i = 0; i < count; ++i) {
    TLightBalNode* node = made_[i];
    if (node == nullptr) continue;
    node->LeftChild = at(shape.nodes[i].left);
    node->RightChild = at(shape.nodes[i].right);
    node->Level = shape.nodes[i].level;
    node->Position = static_cast<int32_t>(i);
  }
  index.Root = at(shape.root);
  for (size_t i = kInsertedAtOnce; i < count; ++i)
    if (made_[i] != nullptr) made_[i]->Key = NameAt(members, i);
}

void NameIndexer::KeepNodes(const TLightBalTree& index, TLightBalNode* node) {
  if (node == index.Sentinel) return;
  made_[static_cast<size_t>(node->Position)] = node;
  KeepNodes(index, node->LeftChild);
  KeepNodes(index, node->RightChild);
}

void NameIndexer::Remember(const std::vector<TLightJSONbase*>& members, const TLightBalTree& index) {
  Shape& shape = shapes_[next_];
  next_ = (next_ + 1) % kRemembered;
  shape.names.clear();
  shape.ends.clear();
  for (size_t i = 0; i < members.size(); ++i) {
    shape.names += NameAt(members, i);
    shape.ends.push_back(shape.names.size());
  }
  shape.nodes.assign(members.size(), NodeShape{});
  shape.root = RecordSubtree(index, index.Root, shape.nodes);
}

void NameIndexer::Index(TLightJSONobject& object) {
  const std::vector<TLightJSONbase*>& members = ElementsAccess::Of(object);
  TLightBalTree& index = *object.GetHashTable();
  const size_t count = members.size();
  if (count < kLeastMembers) return;  // all inserted already
  for (const Shape& shape : shapes_)
    if (Matches(shape, members)) {
      Build(shape, members, index);
      return;
    }
  for (size_t i = kInsertedAtOnce; i < count; ++i) index.Insert(NameAt(members, i), static_cast<int32_t>(i));
  Remember(members, index);
}

}  // namespace uLightJSON::internal
