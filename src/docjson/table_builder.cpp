// Member tables built in one go (see internal/table_builder.h).
#include "docjson/internal/table_builder.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <utility>

namespace docjson::internal {

namespace {

// A stack grown past this many members is let go rather than kept.
constexpr size_t kKeptMembers = 4096;
// Objects up to this many members are sorted by insertion.
constexpr size_t kInsertionSortMost = 16;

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

// Member order among equal hashes: the names' code units, then (the same
// name) reading order.
bool TableBuilder::Before(const Member& a, const Member& b) noexcept {
  const int32_t cmp = TDocAvlTree::CompareKeyNode(a.entry->GetName(), a.Hash(), *b.entry);
  return cmp != 0 ? cmp < 0 : a.key < b.key;
}

// Into member order: by key, then each run of equal hashes (rare) by name.
void TableBuilder::Sort(Member* first, Member* last) noexcept {
  const auto byKey = [](const Member& a, const Member& b) { return a.key < b.key; };
  if (last - first <= static_cast<ptrdiff_t>(kInsertionSortMost)) {
    // Small objects, the most common ones: sorted in place.
    for (Member* m = first + 1; m != last; ++m) {
      const Member moving = *m;
      Member* to = m;
      for (; to != first && byKey(moving, to[-1]); --to) *to = to[-1];
      *to = moving;
    }
  } else {
    std::sort(first, last, byKey);
  }
  for (Member* run = first; run != last;) {
    Member* end = run + 1;
    while (end != last && end->Hash() == run->Hash()) ++end;
    if (end - run > 1) std::sort(run, end, Before);
    run = end;
  }
}

// The members (sorted, no name twice) as a subtree of the least height:
// the middle one at the root, each half below it, one entry more on the
// greater side when the halves differ. A subtree of n entries built so is
// bit_width(n) high, which gives every balance factor.
TDocAvlEntry* TableBuilder::Link(const Member* members, size_t count) noexcept {
  if (count <= 1) return count == 0 ? nullptr : members[0].entry;  // a new entry is a leaf already
  const size_t less = (count - 1) / 2;
  const size_t greater = count - 1 - less;
  TDocAvlEntry* root = members[less].entry;
  root->less_ = Link(members, less);
  root->greater_ = Link(members + less + 1, greater);
  // A new entry's factor is 0 already: written only when it is not (which
  // spares reading back an entry that may have left the cache).
  if (std::bit_width(greater) != std::bit_width(less)) root->balance_ = 1;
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
  if (n == 2 && first[0].Hash() != first[1].Hash()) {
    // The most common object of all: the one that comes first at the root.
    const bool inOrder = first[0].key < first[1].key;
    TDocAvlEntry* root = first[inOrder ? 0 : 1].entry;
    root->greater_ = first[inOrder ? 1 : 0].entry;
    root->balance_ = 1;
    table.root_ = root;
    table.count_ = 2;
    members_.resize(mark);
    return;
  }
  Sort(first, last);
  // A repeated name: its first entry stays and takes the value put last;
  // each later entry leaves with the value it displaced, as Insert does.
  // Names stand next to each other only when their hashes are equal.
  Member* kept = first;
  for (Member* m = first + 1; m != last; ++m) {
    if (m->Hash() == kept->Hash() && TDocAvlTree::CompareKeyNode(m->entry->GetName(), m->Hash(), *kept->entry) == 0) {
      std::swap(kept->entry->value_, m->entry->value_);
      table.doDeleteEntry(m->entry, false);
    } else if (++kept != m) {
      *kept = *m;
    }
  }
  const size_t count = static_cast<size_t>(kept + 1 - first);
  table.root_ = Link(first, count);
  table.count_ = static_cast<int32_t>(count);
  members_.resize(mark);
}

}  // namespace docjson::internal
