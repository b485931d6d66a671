// Member tables built in one go (see internal/table_builder.h).
#include "docjson/internal/table_builder.h"

#include <memory>
#include <utility>

namespace docjson::internal {

namespace {

// A stack grown past this many members is let go rather than kept.
constexpr size_t kKeptMembers = 4096;

}  // namespace

std::vector<TableBuilder::Member>& TableBuilder::Kept() noexcept {
  thread_local std::vector<Member> kept;
  return kept;
}

TableBuilder::TableBuilder() noexcept = default;

TableBuilder::~TableBuilder() {
  if (members_.capacity() == 0) return;  // never gathered a member
  for (const Member& member : members_) delete member.entry;
  members_.clear();
  std::vector<Member>& kept = Kept();
  if (members_.capacity() <= kKeptMembers && members_.capacity() > kept.capacity()) members_.swap(kept);
}

// The first member takes the thread's kept stack, if there is one (a
// builder that gathers nothing costs nothing).
void TableBuilder::Grow() {
  if (members_.capacity() == 0) {
    members_.swap(Kept());
    if (members_.capacity() != 0) return;
  }
  members_.reserve(members_.empty() ? 64 : 2 * members_.size());
}

// Side s (0 less, 1 greater) is the heavy one; `sign` is its factor.
uint32_t TableBuilder::Rotate(Member* members, uint32_t at) noexcept {
  Member& entry = members[at - 1];
  const int s = entry.balance <= 0 ? 0 : 1;  // a factor of 0 counts as heavy on the less side
  const int32_t sign = s == 0 ? -1 : 1;
  const uint32_t heavyAt = entry.child[s];
  Member& heavy = members[heavyAt - 1];
  if (heavy.balance * sign >= 0) {
    // Single rotation: the heavy child comes up.
    entry.child[s] = heavy.child[1 - s];
    heavy.child[1 - s] = at;
    if (heavy.balance == 0) {  // only after a deletion: the height stays
      heavy.balance = -sign;
      entry.balance = sign;
    } else {
      heavy.balance = 0;
      entry.balance = 0;
    }
    return heavyAt;
  }
  // Double rotation through the heavy child's inner child.
  const uint32_t pivotAt = heavy.child[1 - s];
  Member& pivot = members[pivotAt - 1];
  heavy.child[1 - s] = pivot.child[s];
  entry.child[s] = pivot.child[1 - s];
  pivot.child[s] = heavyAt;
  pivot.child[1 - s] = at;
  entry.balance = pivot.balance == sign ? -sign : 0;
  heavy.balance = pivot.balance == -sign ? sign : 0;
  pivot.balance = 0;
  return pivotAt;
}

// TDocAvlTree::Insert for each member in turn, on the nodes: the same
// comparisons (hashes, names only when they are equal), the same
// rebalancing candidate, the same factors and rotations.
uint32_t TableBuilder::Shape(Member* members, size_t count, TDocTableString& table, size_t& distinct,
                             bool& namesCompared) noexcept {
  uint32_t root = 1;
  distinct = 1;
  namesCompared = false;
  for (uint32_t at = 2; at <= count; ++at) {
    Member& member = members[at - 1];
    uint32_t candidate = root;  // deepest node with a non-zero factor
    uint32_t candidateParent = 0;
    int candidateDepth = 0;
    uint64_t steps = 0;  // bit d: the step from depth d went greater
    uint32_t parent = 0;
    uint32_t node = root;
    int depth = 0;
    bool repeated = false;
    for (;;) {
      Member& there = members[node - 1];
      int32_t cmp = there.hash < member.hash ? -1 : there.hash > member.hash ? 1 : 0;
      if (cmp == 0) {
        namesCompared = true;
        cmp = TDocAvlTree::CompareKeyNode(member.entry->GetName(), member.hash, *there.entry);
      }
      if (cmp == 0) {
        // Same name: the first entry takes the new value, the new entry
        // leaves with the old one.
        std::swap(there.entry->value_, member.entry->value_);
        table.doDeleteEntry(member.entry, false);
        member.entry = nullptr;
        repeated = true;
        break;
      }
      if (there.balance != 0) {
        candidate = node;
        candidateParent = parent;
        candidateDepth = depth;
      }
      const int side = cmp > 0 ? 1 : 0;
      steps |= uint64_t(side) << depth;
      if (there.child[side] == 0) {
        there.child[side] = at;
        break;
      }
      parent = node;
      node = there.child[side];
      ++depth;
    }
    if (repeated) continue;
    ++distinct;
    // Nodes below the candidate had factor 0 and lean towards the new one now.
    const auto sideAt = [steps](int d) { return static_cast<int>((steps >> d) & 1u); };
    uint32_t walk = members[candidate - 1].child[sideAt(candidateDepth)];
    for (int d = candidateDepth + 1; walk != at; ++d) {
      Member& below = members[walk - 1];
      below.balance = sideAt(d) ? 1 : -1;
      walk = below.child[sideAt(d)];
    }
    Member& rebalanced = members[candidate - 1];
    const int32_t shift = sideAt(candidateDepth) ? 1 : -1;
    if (rebalanced.balance + shift == 2 || rebalanced.balance + shift == -2) {
      const uint32_t subtree = Rotate(members, candidate);
      if (candidateParent == 0) {
        root = subtree;
      } else {
        members[candidateParent - 1].child[sideAt(candidateDepth - 1)] = subtree;
      }
    } else {
      rebalanced.balance += shift;
    }
  }
  return root;
}

TableBuilder::KeptShape* TableBuilder::KeptShapes() noexcept {
  thread_local KeptShape shapes[kKeptShapes];
  return shapes;
}

uint32_t TableBuilder::ShapeOrReuse(Member* members, size_t count, TDocTableString& table, size_t& distinct) noexcept {
  bool namesCompared = false;
  if (count > kShapedMost) return Shape(members, count, table, distinct, namesCompared);
  uint64_t key = count;
  for (size_t i = 0; i < count; ++i) key = (key ^ members[i].hash) * 0x9E3779B97F4A7C15u;
  static_assert(kKeptShapes == 16, "the slot is the key's top four bits");
  KeptShape& kept = KeptShapes()[key >> 60];
  bool same = kept.key == key && kept.count == count;
  for (size_t i = 0; same && i < count; ++i) same = kept.hash[i] == members[i].hash;
  if (same) {
    for (size_t i = 0; i < count; ++i) {
      members[i].child[0] = kept.child[i][0];
      members[i].child[1] = kept.child[i][1];
      members[i].balance = kept.balance[i];
    }
    distinct = count;
    return kept.root;
  }
  const uint32_t root = Shape(members, count, table, distinct, namesCompared);
  if (!namesCompared) {
    kept.key = key;
    kept.count = static_cast<uint32_t>(count);
    kept.root = root;
    for (size_t i = 0; i < count; ++i) {
      kept.hash[i] = members[i].hash;
      kept.child[i][0] = static_cast<uint8_t>(members[i].child[0]);
      kept.child[i][1] = static_cast<uint8_t>(members[i].child[1]);
      kept.balance[i] = static_cast<int8_t>(members[i].balance);
    }
  }
  return root;
}

void TableBuilder::Build(size_t mark, TDocTableString& table) noexcept {
  Member* const first = members_.data() + mark;
  Member* const last = members_.data() + members_.size();
  if (first == last) return;
  if (!table.IsEmpty()) {
    for (Member* m = first; m != last; ++m) table.Insert(std::unique_ptr<TDocAvlEntry>(m->entry));
    members_.resize(mark);
    return;
  }
  const size_t n = static_cast<size_t>(last - first);
  if (n == 1) {
    table.root_ = first->entry;
    table.count_ = 1;
    members_.resize(mark);
    return;
  }
  if (n == 2 && first[0].hash != first[1].hash) {
    // The most common object of all: the first member at the root, the
    // second below it (a lower hash comes later in member order).
    TDocAvlEntry* root = first[0].entry;
    const bool greater = first[1].hash < first[0].hash;
    (greater ? root->greater_ : root->less_) = first[1].entry;
    root->balance_ = greater ? 1 : -1;
    table.root_ = root;
    table.count_ = 2;
    members_.resize(mark);
    return;
  }
  size_t distinct = 0;
  const uint32_t root = ShapeOrReuse(first, n, table, distinct);
  // Linked as shaped. A new entry is a leaf with factor 0 already: only
  // nodes with a child are written (which spares touching the leaves).
  for (Member* m = first; m != last; ++m) {
    if ((m->child[0] | m->child[1]) == 0) continue;
    TDocAvlEntry* entry = m->entry;
    entry->less_ = m->child[0] ? first[m->child[0] - 1].entry : nullptr;
    entry->greater_ = m->child[1] ? first[m->child[1] - 1].entry : nullptr;
    entry->balance_ = m->balance;
  }
  table.root_ = first[root - 1].entry;
  table.count_ = static_cast<int32_t>(distinct);
  members_.resize(mark);
}

}  // namespace docjson::internal
