// The name table: AVL tree of members ordered by name hash, then name.
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "docjson.h"
#include "docjson/internal/pool.h"
#include "docjson/internal/walk_stack.h"

namespace docjson {

namespace {

// Enough direction slots for any tree a 32-bit count can hold (AVL height
// stays below 1.45 * log2(n + 2)).
constexpr int kMaxTreeHeight = 64;

}  // namespace

// ---- Entries ----

static_assert(sizeof(TDocAvlEntry) == 32, "TDocAvlEntry grew");

// Hashes the name here. A caller that already has the hash uses the other overload and saves a
// second pass over the name.
std::unique_ptr<TDocAvlEntry> TDocAvlEntry::Create(std::u16string_view name, IDocValue value) {
  return Create(name, Hash(name), std::move(value));
}

// The entry and its name share one pool block, with the units copied in right behind the entry, so
// the caller's view need not outlive the call. A 3-unit name takes 32 + 6 = 38 bytes, and no
// terminating NUL is written. `hash` must equal Hash(name): Search and Delete compute it again
// from the name, and an entry filed under another hash would not be found.
std::unique_ptr<TDocAvlEntry> TDocAvlEntry::Create(std::u16string_view name, uint32_t hash, IDocValue value) {
  if (name.size() >= (size_t{1} << 30)) throw std::length_error("member name too long");
  void* memory = internal::PoolAllocate(sizeof(TDocAvlEntry) + name.size() * sizeof(char16_t));
  auto* entry = ::new (memory) TDocAvlEntry(static_cast<uint32_t>(name.size()), hash, std::move(value));
  std::char_traits<char16_t>::copy(reinterpret_cast<char16_t*>(entry + 1), name.data(), name.size());
  return std::unique_ptr<TDocAvlEntry>(entry);
}

// A destroying delete, because the block's size depends on name_length_, which has to be read
// while the entry is still alive. The byte count must come out as it did in Create, since the pool
// is given it back with the block.
void TDocAvlEntry::operator delete(TDocAvlEntry* entry, std::destroying_delete_t) noexcept {
  const size_t bytes = sizeof(TDocAvlEntry) + entry->name_length_ * sizeof(char16_t);
  entry->~TDocAvlEntry();
  internal::PoolFree(entry, bytes);
}

// ReadPlainPath builds the same hash unit by unit while it scans a path, also from 0 through
// HashStep. A different start value or order of units here would make its lookups miss members
// that Search finds.
uint32_t TDocAvlEntry::Hash(std::u16string_view name) noexcept {
  uint32_t h = 0;
  for (char16_t unit : name) h = HashStep(h, unit);
  return h;
}

// ---- Tree ----

TDocAvlTree::~TDocAvlTree() { Clear(false); }

// The plain tree has no use for the flag: the entry goes and drops its reference to the value.
// TDocTableString gives the flag its meaning.
void TDocAvlTree::doDeleteEntry(TDocAvlEntry* entry, bool) { delete entry; }

// The sign tells where `name` lies as seen from `e`: negative for the less side, positive for the
// greater. Hashes run downwards: a name with hash 9 against an entry with hash 5 gives -1, so
// larger hashes lie on the less side and an in-order walk meets them first. FindMember repeats
// this rule for unequal hashes and must change along with it.
int32_t TDocAvlTree::CompareKeyNode(std::u16string_view name, uint32_t hash, const TDocAvlEntry& e) noexcept {
  if (e.hash_ < hash) return -1;
  if (e.hash_ > hash) return 1;
  // Equal hashes: code units decide, over the full length of both names; a
  // name that is a prefix of the other is the lesser.
  const std::u16string_view other = e.GetName();
  const size_t common = name.size() < other.size() ? name.size() : other.size();
  for (size_t i = 0; i < common; ++i) {
    if (name[i] != other[i]) return static_cast<int32_t>(name[i]) - static_cast<int32_t>(other[i]);
  }
  if (name.size() == other.size()) return 0;
  return name.size() < other.size() ? -1 : 1;
}

int32_t TDocAvlTree::CompareNodeNode(const TDocAvlEntry& a, const TDocAvlEntry& b) noexcept {
  return CompareKeyNode(a.GetName(), a.hash_, b);
}

// Rotates a subtree whose heavy side has become two levels deeper and returns its new root, which
// the caller must link in. `entry` still holds the factor from before the change, -1 or 1, and
// that picks the side; the child there must exist. Insert and Delete both call it in that state.
TDocAvlEntry* TDocAvlTree::balance(TDocAvlEntry* entry) noexcept {
  if (entry->balance_ <= 0) {
    TDocAvlEntry* less = entry->less_;
    if (less->balance_ <= 0) {
      entry->less_ = less->greater_;
      less->greater_ = entry;
      if (less->balance_ == 0) {  // only after a deletion: the height stays
        less->balance_ = 1;
        entry->balance_ = -1;
      } else {
        less->balance_ = 0;
        entry->balance_ = 0;
      }
      return less;
    }
    // The inner grandchild is the deep one, so a single rotation would only move the excess
    // across. The pivot rises over both entries and hands each one of its subtrees.
    TDocAvlEntry* pivot = less->greater_;
    less->greater_ = pivot->less_;
    entry->less_ = pivot->greater_;
    pivot->less_ = less;
    pivot->greater_ = entry;
    // Whichever entry receives the pivot's shorter subtree ends up leaning away from it. With a
    // pivot factor of -1 its greater subtree is the shorter one and goes to `entry`, which gets 1
    // while `less` gets 0.
    entry->balance_ = pivot->balance_ == -1 ? 1 : 0;
    less->balance_ = pivot->balance_ == 1 ? -1 : 0;
    pivot->balance_ = 0;
    return pivot;
  }
  // The mirror image for a heavy greater side, with links and signs exchanged.
  TDocAvlEntry* greater = entry->greater_;
  if (greater->balance_ >= 0) {
    entry->greater_ = greater->less_;
    greater->less_ = entry;
    if (greater->balance_ == 0) {
      greater->balance_ = -1;
      entry->balance_ = 1;
    } else {
      greater->balance_ = 0;
      entry->balance_ = 0;
    }
    return greater;
  }
  TDocAvlEntry* pivot = greater->less_;
  greater->less_ = pivot->greater_;
  entry->greater_ = pivot->less_;
  pivot->greater_ = greater;
  pivot->less_ = entry;
  entry->balance_ = pivot->balance_ == 1 ? -1 : 0;
  greater->balance_ = pivot->balance_ == -1 ? 1 : 0;
  pivot->balance_ = 0;
  return pivot;
}

// Takes over the entry and returns the one that now holds the value: the new entry, or the
// existing one if the name was already there. One descent finds the place and notes the only entry
// that may need a rotation, so no parent path has to be kept.
TDocAvlEntry* TDocAvlTree::Insert(std::unique_ptr<TDocAvlEntry> owned) {
  TDocAvlEntry* entry = owned.release();
  entry->less_ = entry->greater_ = nullptr;
  entry->balance_ = 0;
  ++count_;
  if (!root_) {
    root_ = entry;
    return entry;
  }

  TDocAvlEntry* candidate = root_;  // deepest entry with a non-zero factor
  TDocAvlEntry* candidateParent = nullptr;
  int candidateDepth = 0;
  uint64_t steps = 0;  // bit d: the step from depth d went greater
  TDocAvlEntry* parent = nullptr;
  TDocAvlEntry* node = root_;
  int depth = 0;
  for (;;) {
    // An equal name is met before any link or factor has changed, so that exit has only the count
    // to put back.
    const int32_t cmp = CompareKeyNode(entry->GetName(), entry->hash_, *node);
    if (cmp == 0) {
      // Same name: the member keeps its place and takes the new value; the
      // new entry leaves with the old value.
      std::swap(node->value_, entry->value_);
      doDeleteEntry(entry, false);
      --count_;
      return node;
    }
    // Factors above the deepest unbalanced entry stay as they are: that entry either evens out or
    // is rotated, and its subtree keeps its height both ways. If every entry passed has factor 0,
    // the candidate remains the root and the whole tree grows by a level.
    if (node->balance_ != 0) {
      candidate = node;
      candidateParent = parent;
      candidateDepth = depth;
    }
    if (cmp > 0) steps |= uint64_t{1} << depth;
    TDocAvlEntry* next = cmp < 0 ? node->less_ : node->greater_;
    if (!next) {
      (cmp < 0 ? node->less_ : node->greater_) = entry;
      break;
    }
    parent = node;
    node = next;
    ++depth;
  }

  // Entries below the candidate had factor 0 and lean towards the new entry now.
  auto wentGreater = [&](int d) { return ((steps >> d) & 1u) != 0; };
  // The recorded steps are replayed instead of comparing names again. The walk ends at the new
  // entry, whose own factor stays 0.
  TDocAvlEntry* walk = wentGreater(candidateDepth) ? candidate->greater_ : candidate->less_;
  for (int d = candidateDepth + 1; walk != entry; ++d) {
    walk->balance_ = wentGreater(d) ? 1 : -1;
    walk = wentGreater(d) ? walk->greater_ : walk->less_;
  }
  const int32_t shift = wentGreater(candidateDepth) ? 1 : -1;
  // A factor of 1 with a shift of 1 would make 2, which is never stored: balance() expects the old
  // factor. A factor of 1 with a shift of -1 just becomes 0.
  if (candidate->balance_ + shift == 2 || candidate->balance_ + shift == -2) {
    TDocAvlEntry* subtree = balance(candidate);
    if (!candidateParent) {
      root_ = subtree;
    } else if (wentGreater(candidateDepth - 1)) {
      candidateParent->greater_ = subtree;
    } else {
      candidateParent->less_ = subtree;
    }
  } else {
    candidate->balance_ += shift;
  }
  return entry;
}

// Finds the exact entry, or the nearest one before (stLess) or after (stGreater) the name in tree
// order, which goes by hash first and is not alphabetical. If both directions are given, stLess
// wins. Without stEQual an entry of that very name is passed over.
TDocAvlEntry* TDocAvlTree::Search(std::u16string_view name, TDocAvlSearchTypes relations) const noexcept {
  const int32_t target = relations.Contains(stLess) ? 1 : relations.Contains(stGreater) ? -1 : 0;
  const bool exact = relations.Contains(stEQual);
  const uint32_t hash = TDocAvlEntry::Hash(name);
  TDocAvlEntry* best = nullptr;
  TDocAvlEntry* node = root_;
  while (node) {
    int32_t cmp = CompareKeyNode(name, hash, *node);
    if (cmp == 0) {
      if (exact) return node;
      // Turns towards the wanted side: for stLess the nearest lesser entry is the greatest one in
      // this entry's less subtree. With no direction asked for, cmp stays 0 and the search ends
      // with null.
      cmp = -target;
    } else if (target != 0 && (cmp > 0) == (target > 0)) {
      // Later matches lie deeper and closer to the name, so the last one noted is the nearest.
      best = node;
    }
    node = cmp < 0 ? node->less_ : node->greater_;
  }
  return best;
}

// Unlinks the member and returns its value, or null if there is no such name; a member without a
// value gives null as well. The entries passed are recorded because, unlike an insertion, a
// removal can call for rotations at several levels.
IDocValue TDocAvlTree::Delete(std::u16string_view name) {
  TDocAvlEntry* path[kMaxTreeHeight];
  int32_t side[kMaxTreeHeight];  // +1: the path went greater from path[i]
  int n = 0;
  const uint32_t hash = TDocAvlEntry::Hash(name);
  TDocAvlEntry* target = root_;
  while (target) {
    const int32_t cmp = CompareKeyNode(name, hash, *target);
    if (cmp == 0) break;
    path[n] = target;
    side[n] = cmp < 0 ? -1 : 1;
    ++n;
    target = cmp < 0 ? target->less_ : target->greater_;
  }
  if (!target) return nullptr;

  // Sets the child link that the path took out of path[index]; index -1 stands for the root link.
  auto link = [&](int index, TDocAvlEntry* child) {
    if (index < 0) {
      root_ = child;
    } else if (side[index] > 0) {
      path[index]->greater_ = child;
    } else {
      path[index]->less_ = child;
    }
  };

  // A leaf just goes. Any other entry has a child on the side chosen below: with factor -1 the
  // less side is the deeper one, and with 0 or 1 the greater side cannot be empty.
  if (!target->less_ && !target->greater_) {
    link(n - 1, nullptr);
  } else {
    // Replace the entry by its in-order neighbour from its heavier side.
    const int targetIndex = n;
    // The target's position joins the path because the subtree on its chosen side is about to lose
    // an entry, and the walk back has to correct the factor there.
    path[n] = target;
    const bool fromLess = target->balance_ == -1;
    side[n] = fromLess ? -1 : 1;
    ++n;
    TDocAvlEntry* neighbour = fromLess ? target->less_ : target->greater_;
    while (fromLess ? neighbour->greater_ : neighbour->less_) {
      path[n] = neighbour;
      side[n] = fromLess ? 1 : -1;
      ++n;
      neighbour = fromLess ? neighbour->greater_ : neighbour->less_;
    }
    // This must come before the target's links are copied. If the neighbour is the target's direct
    // child, link() writes into the target itself, and copying first would leave the neighbour
    // pointing at itself.
    link(n - 1, fromLess ? neighbour->less_ : neighbour->greater_);
    neighbour->less_ = target->less_;
    neighbour->greater_ = target->greater_;
    // The neighbour starts with the factor of the place it takes over; the walk back then adjusts
    // it like any other on the path.
    neighbour->balance_ = target->balance_;
    link(targetIndex - 1, neighbour);
    // The target is out of the tree now, so the walk back must meet the neighbour in its slot.
    path[targetIndex] = neighbour;
  }

  // Walk back up: the side[i] subtree of path[i] lost one level.
  for (int i = n - 1; i >= 0; --i) {
    TDocAvlEntry* node = path[i];
    // Losing a level on the greater side lowers the factor, on the less side raises it. A factor
    // of -1 with side 1 gives -2, which needs a rotation; 1 with side 1 gives 0, a subtree one
    // level lower.
    const int32_t factor = node->balance_ - side[i];
    if (factor == 1 || factor == -1) {
      node->balance_ = factor;  // was 0: the height is unchanged
      break;
    }
    if (factor == 0) {
      node->balance_ = 0;  // the subtree got lower: go on
      continue;
    }
    TDocAvlEntry* subtree = balance(node);  // its stored factor names the heavy side
    link(i - 1, subtree);
    if (subtree->balance_ != 0) break;  // the rotation kept the height
  }

  // Takes a reference before the entry drops its own, so the value outlives the entry. The flag is
  // false so that the value handed back is not cleared.
  IDocValue result = target->value_;
  doDeleteEntry(target, false);
  --count_;
  return result;
}

// Frees the entries without recursion or extra memory: while the head has a less child, that child
// is rotated above it, and a head without one is freed and the walk moves on to its greater link.
// Factors are ignored, since no entry survives. `all` is passed on to doDeleteEntry.
void TDocAvlTree::Clear(bool all) {
  TDocAvlEntry* node = root_;
  // Detach first, so anything reached while disposing sees an empty tree.
  root_ = nullptr;
  count_ = 0;
  while (node) {
    if (node->less_) {
      TDocAvlEntry* less = node->less_;
      node->less_ = less->greater_;
      less->greater_ = node;
      node = less;
    } else {
      TDocAvlEntry* next = node->greater_;
      doDeleteEntry(node, all);
      node = next;
    }
  }
}

// Removes members that hold no value at all; a member holding a null value (stNull) stays. With
// `all` the remaining values are packed too.
void TDocAvlTree::Pack(bool all) {
  // Collect first, act after the walk: packing a member may reach back into
  // this very table (a cycle), which must not change it under the cursor.
  std::vector<std::u16string> valueless;
  // These are references, not bare pointers, so each value stays alive until its turn even if
  // packing an earlier one drops its member.
  std::vector<IDocValue> toPack;
  TDocAvlIterator cursor(*this);
  for (cursor.First(); TDocAvlEntry* entry = cursor.GetIter(); cursor.Next()) {
    if (!entry->value_) {
      valueless.emplace_back(entry->GetName());
    } else if (all) {
      toPack.push_back(entry->value_);
    }
  }
  // Names were copied because their entries may be gone by now; Delete simply returns null for a
  // name it no longer finds.
  for (const IDocValue& value : toPack) value->Pack(true);
  for (const std::u16string& name : valueless) Delete(name);
}

// The cursor refers to this tree and must not outlive it.
std::unique_ptr<TDocAvlIterator> TDocAvlTree::GetEnumerator() const { return std::make_unique<TDocAvlIterator>(*this); }

// ---- Member table ----

TDocTableString::~TDocTableString() { Clear(false); }

// With `all` the value itself is cleared first, whoever else holds it, so other holders see the
// change. Without it the entry only drops its reference. The check is needed because a member may
// have no value.
void TDocTableString::doDeleteEntry(TDocAvlEntry* entry, bool all) {
  if (all && entry->GetValue()) entry->GetValue()->Clear(true);
  delete entry;
}

// Null means either no such member or a member without a value; use Search to tell the two apart.
IDocValue TDocTableString::GetO(std::u16string_view name) const {
  TDocAvlEntry* entry = Search(name, {stEQual});
  return entry ? entry->GetValue() : nullptr;
}

// Replaces the value if the name is already there. A null value is stored as a member without one,
// which Pack later removes.
void TDocTableString::PutO(std::u16string_view name, const IDocValue& value) {
  Insert(TDocAvlEntry::Create(name, value));
}

void TDocTableString::PutO(std::u16string_view name, IDocValue&& value) {
  Insert(TDocAvlEntry::Create(name, std::move(value)));
}

// Here `hash` is the caller's responsibility: it must be what TDocAvlEntry::Hash gives for this
// name.
void TDocTableString::PutHashed(std::u16string_view name, uint32_t hash, IDocValue&& value) {
  Insert(TDocAvlEntry::Create(name, hash, std::move(value)));
}

namespace {

// Stores a value just created for the table, handing its first reference over.
void PutNew(TDocTableString& table, std::u16string_view name, TDocValue* created) {
  IDocValue owned(created);  // first, so nothing leaks if the entry cannot be made
  table.Insert(TDocAvlEntry::Create(name, std::move(owned)));
}

}  // namespace

// Like the other typed reads below, this gives the type's empty value when the member is missing
// or has no value; otherwise the value's own As... conversion decides.
std::u16string TDocTableString::GetS(std::u16string_view name) const {
  IDocValue v = GetO(name);
  return v ? v->AsString() : std::u16string();
}
void TDocTableString::PutS(std::u16string_view name, std::u16string value) {
  PutNew(*this, name, TDocValue::Make(std::u16string_view(value)));
}
int64_t TDocTableString::GetI(std::u16string_view name) const {
  IDocValue v = GetO(name);
  return v ? v->AsInteger() : 0;
}
void TDocTableString::PutI(std::u16string_view name, int64_t value) { PutNew(*this, name, TDocValue::Make(value)); }
double TDocTableString::GetD(std::u16string_view name) const {
  IDocValue v = GetO(name);
  return v ? v->AsDouble() : 0.0;
}
void TDocTableString::PutD(std::u16string_view name, double value) { PutNew(*this, name, TDocValue::Make(value)); }
platform::Currency TDocTableString::GetC(std::u16string_view name) const {
  IDocValue v = GetO(name);
  return v ? v->AsCurrency() : platform::Currency();
}
void TDocTableString::PutC(std::u16string_view name, platform::Currency value) {
  PutNew(*this, name, TDocValue::Make(value));
}
bool TDocTableString::GetB(std::u16string_view name) const {
  IDocValue v = GetO(name);
  return v ? v->AsBoolean() : false;
}
void TDocTableString::PutB(std::u16string_view name, bool value) { PutNew(*this, name, TDocValue::Make(value)); }
TDocMethodFunc TDocTableString::GetM(std::u16string_view name) const {
  IDocValue v = GetO(name);
  return v ? v->AsMethod() : nullptr;
}
void TDocTableString::PutM(std::u16string_view name, TDocMethodFunc value) {
  PutNew(*this, name, TDocValue::Make(value));
}

// Never returns null. The null value given for a missing member is not stored, so the read leaves
// the table as it was.
IDocValue TDocTableString::GetN(std::u16string_view name) const {
  IDocValue v = GetO(name);
  return v ? v : IDocValue(TDocValue::Make(stNull));
}

// Storing a real null value in place of an empty reference keeps the member through Pack.
void TDocTableString::PutN(std::u16string_view name, const IDocValue& value) {
  PutO(name, value ? value : IDocValue(TDocValue::Make(stNull)));
}

// Both walk the whole tree, however deep (the cursor's fixed path does not
// reach members below its 31 levels).
IDocValue TDocTableString::GetNames() const {
  IDocValue result = TDocValue::Make(stArray);
  TDocArray* names = result->AsArray();
  internal::ForEachMember(*this, [names](const TDocAvlEntry& entry) { names->Add(TDocValue::Make(entry.GetName())); });
  return result;
}

IDocValue TDocTableString::GetValues() const {
  IDocValue result = TDocValue::Make(stArray);
  TDocArray* values = result->AsArray();
  internal::ForEachMember(*this, [values](const TDocAvlEntry& entry) { values->Add(entry.GetValue()); });
  return result;
}

// ---- Cursor ----

TDocAvlEntry* TDocAvlIterator::GetIter() const noexcept {
  // The root is not kept in path_, so an entry at depth d sits in path_[d - 1]. Depth 0 is the
  // root and -1 means no current entry.
  if (depth_ < 0) return nullptr;
  if (depth_ == 0) return tree_->root_;
  return path_[depth_ - 1];
}

// Stores the chain of less (or greater) children below `from`, the current
// entry. Trees deeper than the fixed path are outside the cursor's reach.
void TDocAvlIterator::WalkDown(TDocAvlEntry* from, bool greater) noexcept {
  if (greater) {
    for (TDocAvlEntry* next = from->greater_; next && depth_ < kPathSlots; next = next->greater_) {
      // Bit d of the mask tells which way the path left depth d, so it has to be written before
      // depth_ moves on.
      branch_mask_ |= 1u << depth_;
      path_[depth_++] = next;
    }
  } else {
    for (TDocAvlEntry* next = from->less_; next && depth_ < kPathSlots; next = next->less_) {
      branch_mask_ &= ~(1u << depth_);
      path_[depth_++] = next;
    }
  }
}

void TDocAvlIterator::First() noexcept {
  depth_ = -1;
  branch_mask_ = 0;
  if (!tree_->root_) return;
  depth_ = 0;
  WalkDown(tree_->root_, false);
}

void TDocAvlIterator::Last() noexcept {
  depth_ = -1;
  branch_mask_ = ~0u;
  if (!tree_->root_) return;
  depth_ = 0;
  WalkDown(tree_->root_, true);
}

// The successor is the least entry of the greater subtree, or else the nearest ancestor reached by
// leaving it to the less side. The path holds bare entry pointers, so the table must not change
// during a walk.
void TDocAvlIterator::Next() noexcept {
  TDocAvlEntry* current = GetIter();
  if (!current) return;
  if (current->greater_ && depth_ < kPathSlots) {
    branch_mask_ |= 1u << depth_;
    path_[depth_] = current->greater_;
    ++depth_;
    WalkDown(current->greater_, false);
    return;
  }
  // Climbs past every step that went greater, as those ancestors were already visited. At depth 2
  // with mask binary 10, the step from depth 1 went greater and is skipped, and the one from depth
  // 0 went less, so the root is next.
  while (depth_ > 0) {
    --depth_;
    if ((branch_mask_ & (1u << depth_)) == 0) return;
  }
  depth_ = -1;
}

// Next mirrored: the greatest entry of the less subtree, or else the nearest ancestor left to the
// greater side.
void TDocAvlIterator::Prior() noexcept {
  TDocAvlEntry* current = GetIter();
  if (!current) return;
  if (current->less_ && depth_ < kPathSlots) {
    branch_mask_ &= ~(1u << depth_);
    path_[depth_] = current->less_;
    ++depth_;
    WalkDown(current->less_, true);
    return;
  }
  while (depth_ > 0) {
    --depth_;
    if ((branch_mask_ & (1u << depth_)) != 0) return;
  }
  depth_ = -1;
}

// No current entry means start at the first, so a call after the one that returned false begins
// the walk again.
bool TDocAvlIterator::MoveNext() noexcept {
  if (depth_ < 0) {
    First();
  } else {
    Next();
  }
  return depth_ >= 0;
}

// Follows the same rules as TDocAvlTree::Search but also records the path, so that Next and Prior
// can go on from the entry found. If nothing fits, the cursor has no current entry.
void TDocAvlIterator::Search(std::u16string_view name, TDocAvlSearchTypes relations) noexcept {
  const int32_t target = relations.Contains(stLess) ? 1 : relations.Contains(stGreater) ? -1 : 0;
  const bool exact = relations.Contains(stEQual);
  const uint32_t hash = TDocAvlEntry::Hash(name);
  int32_t bestDepth = -1;
  uint32_t bestMask = 0;
  uint32_t mask = 0;
  depth_ = -1;
  TDocAvlEntry* node = tree_->root_;
  for (int32_t depth = 0; node; ++depth) {
    if (depth > 0) path_[depth - 1] = node;
    int32_t cmp = TDocAvlTree::CompareKeyNode(name, hash, *node);
    if (cmp == 0) {
      if (exact) {
        depth_ = depth;
        branch_mask_ = mask;
        return;
      }
      cmp = -target;
    } else if (target != 0 && (cmp > 0) == (target > 0)) {
      // Depth and mask are enough to remember the match: the descent goes on below it, so the
      // path_ slots leading to it are not overwritten.
      bestDepth = depth;
      bestMask = mask;
    }
    if (depth >= kPathSlots) break;  // deeper than the fixed path: out of reach
    if (cmp >= 0) {
      mask |= 1u << depth;
    } else {
      mask &= ~(1u << depth);
    }
    node = cmp < 0 ? node->less_ : node->greater_;
  }
  depth_ = bestDepth;
  branch_mask_ = bestMask;
}

// ---- Enumerator ----

TDocEnumerator::TDocEnumerator(const IDocValue& value) : value_(value) {}

TDocEnumerator::~TDocEnumerator() = default;

// An object's members in member order with the path kept on the heap, so
// every member is reached however deep the tree. Past the last member the
// next call starts over, as the tree cursor does.
bool TDocEnumerator::MoveNext() {
  // path_ holds the entries still to be visited whose less side is done or already stacked, with
  // the next one on top. Taking an entry off stacks its greater child and that child's chain of
  // less children.
  if (value_ && value_->AsObject()) {
    if (!member_) {
      path_.clear();
      for (const TDocAvlEntry* e = value_->AsObject()->GetRoot(); e; e = e->GetLess()) path_.push_back(e);
    }
    if (path_.empty()) {
      member_ = nullptr;
      return false;
    }
    member_ = path_.back();
    path_.pop_back();
    for (const TDocAvlEntry* e = member_->GetGreater(); e; e = e->GetLess()) path_.push_back(e);
    return true;
  }
  // An array's position only moves up, so unlike an object's walk it does not start over after the
  // end. Any other kind of value yields no elements.
  if (value_ && value_->AsArray()) return ++position_ < value_->AsArray()->Length();
  return false;
}

// For a value that is neither object nor array this is the value itself, although MoveNext returns
// false for it.
IDocValue TDocEnumerator::GetCurrent() const {
  if (value_ && value_->AsObject()) return member_ ? member_->GetValue() : nullptr;
  if (value_ && value_->AsArray()) return value_->AsArray()->GetO(position_);
  return value_;
}

// ---- Find functions ----

namespace {

// On false the record keeps the name and value of the last member loaded.
bool LoadCurrent(TDocValueIter& record) {
  TDocAvlEntry* entry = record.Cursor->GetIter();
  if (!entry) return false;
  record.Name = entry->GetName();
  record.Value = entry->GetValue();
  return true;
}

}  // namespace

// The record gets a reference to each member's value but none to the object, so the caller must
// keep the object alive and unchanged until the search is over.
bool ObjectFindFirst(const IDocValue& value, TDocValueIter& record) {
  if (!value || !value->AsObject()) return false;
  record.Cursor = value->AsObject()->GetEnumerator();
  record.Cursor->First();
  return LoadCurrent(record);
}

// Once past the last member the cursor has no current entry and Next leaves it so; further calls
// keep returning false and do not start over.
bool ObjectFindNext(TDocValueIter& record) {
  if (!record.Cursor) return false;
  record.Cursor->Next();
  return LoadCurrent(record);
}

// Drops the cursor and the last value's reference; ObjectFindNext on a closed record returns
// false.
void ObjectFindClose(TDocValueIter& record) {
  record.Cursor.reset();
  record.Value.Reset();
}

}  // namespace docjson
