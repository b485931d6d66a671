// The name index: an AA tree from member names to member positions.
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json_common/internal/slab_pool.h"
#include "uLightJSON.h"

namespace uLightJSON {

namespace {

// Code-unit order; a proper prefix sorts first (what std::u16string's
// compare gives, char16_t being unsigned). Member names often share long
// prefixes, so eight units are compared at a time.
inline int CompareKeys(std::u16string_view a, std::u16string_view b) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= common; i += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data() + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + i));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(x, y)));
    if (same != 0xFFFFu) {
      i += static_cast<size_t>(__builtin_ctz(~same)) / 2;
      return a[i] < b[i] ? -1 : 1;
    }
  }
#endif
  for (; i < common; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The two rebalancing steps; `sentinel` is the tree's.
inline void Skew(TLightBalNode*& t, const TLightBalNode* sentinel) {
  if (t == sentinel) return;
  if (t->LeftChild->Level == t->Level) {
    TLightBalNode* left = t->LeftChild;
    t->LeftChild = left->RightChild;
    left->RightChild = t;
    t = left;
  }
}

inline void Split(TLightBalNode*& t, const TLightBalNode* sentinel) {
  // The Sentinel must keep level 0, so it is never rotated.
  if (t == sentinel || t->RightChild == sentinel) return;
  if (t->RightChild->RightChild->Level == t->Level) {
    TLightBalNode* right = t->RightChild;
    t->RightChild = right->LeftChild;
    right->LeftChild = t;
    ++right->Level;
    t = right;
  }
}

// Room for the search path of any tree: an AA tree's height is at most
// twice the log2 of its size.
constexpr int kMostHeight = 80;

}  // namespace

void* TLightBalNode::operator new(size_t bytes) { return zor_json::internal::PoolAllocate(bytes); }
void TLightBalNode::operator delete(void* block, size_t bytes) noexcept { zor_json::internal::PoolFree(block, bytes); }

TLightBalTree::TLightBalTree() : Sentinel(&SentinelNode) {
  Sentinel->LeftChild = Sentinel;
  Sentinel->RightChild = Sentinel;
  Sentinel->Level = 0;
  Root = Sentinel;
  DeletedNode = Sentinel;
  LastNode = Sentinel;
}

TLightBalTree::~TLightBalTree() { Clear(); }

void TLightBalTree::FreeSubtree(TLightBalNode* t) {
  if (t == Sentinel) return;
  FreeSubtree(t->LeftChild);
  FreeSubtree(t->RightChild);
  delete t;
}

void TLightBalTree::Clear() {
  FreeSubtree(Root);
  Root = Sentinel;
  DeletedNode = Sentinel;
  LastNode = Sentinel;
}

void TLightBalTree::skew(TLightBalNode*& t) { Skew(t, Sentinel); }

void TLightBalTree::split(TLightBalNode*& t) { Split(t, Sentinel); }

bool TLightBalTree::InsertAt(TLightBalNode*& t, const std::u16string& key, int32_t position) {
  // Down the search path, recording each link, then skew and split on the
  // way back up, as a recursive insertion does at every level. The height
  // of an AA tree of at most 2^31 keys is below 64.
  TLightBalNode** path[kMostHeight];
  bool wentLeft[kMostHeight];
  int depth = 0;
  TLightBalNode** link = &t;
  bool added = false;
  while (true) {
    TLightBalNode* node = *link;
    if (node == Sentinel) {
      node = new TLightBalNode;
      node->LeftChild = Sentinel;
      node->RightChild = Sentinel;
      node->Level = 1;
      node->Position = position;
      node->Key = key;
      *link = node;
      added = true;
      break;
    }
    const int order = CompareKeys(key, node->Key);
    if (order == 0) {
      wentLeft[depth] = false;
      path[depth++] = link;
      break;
    }
    wentLeft[depth] = order < 0;
    path[depth++] = link;
    link = order < 0 ? &node->LeftChild : &node->RightChild;
  }
  // A level that the steps leave as it was (the same node at the same
  // level), whose path link below holds what it held before (or whose path
  // went left, so that its split does not read it), shows the level above
  // exactly the tree it saw before this insertion. That tree was balanced,
  // so the steps above change nothing and the walk up ends there.
  bool belowChanged = added;
  while (depth > 0) {
    --depth;
    TLightBalNode*& up = *path[depth];
    const TLightBalNode* const before = up;
    const uint8_t levelBefore = up->Level;
    Skew(up, Sentinel);
    Split(up, Sentinel);
    const bool changed = up != before || up->Level != levelBefore;
    if (!changed && (!belowChanged || wentLeft[depth])) break;
    belowChanged = changed;
  }
  return added;
}

bool TLightBalTree::Insert(const std::u16string& key, int32_t position) { return InsertAt(Root, key, position); }

TLightBalNode* TLightBalTree::Find(std::u16string_view key) const {
  TLightBalNode* node = Root;
  while (node != Sentinel) {
    int order = CompareKeys(key, node->Key);
    if (order == 0) return node;
    node = order < 0 ? node->LeftChild : node->RightChild;
  }
  return nullptr;
}

int32_t TLightBalTree::IndexOf(std::u16string_view key) const {
  const TLightBalNode* node = Find(key);
  return node ? node->Position : -1;
}

void TLightBalTree::LowerPositionsAbove(TLightBalNode* t, int32_t position) {
  if (t == Sentinel) return;
  if (t->Position > position) --t->Position;
  LowerPositionsAbove(t->LeftChild, position);
  LowerPositionsAbove(t->RightChild, position);
}

bool TLightBalTree::RemoveAt(TLightBalNode*& t, const std::u16string& key, bool lowerPositions) {
  if (t == Sentinel) return false;
  LastNode = t;
  bool removed;
  if (CompareKeys(key, t->Key) < 0) {
    removed = RemoveAt(t->LeftChild, key, lowerPositions);
  } else {
    DeletedNode = t;
    removed = RemoveAt(t->RightChild, key, lowerPositions);
  }
  if (t == LastNode && DeletedNode != Sentinel && CompareKeys(key, DeletedNode->Key) == 0) {
    if (lowerPositions) LowerPositionsAbove(Root, DeletedNode->Position);
    DeletedNode->Position = t->Position;
    DeletedNode->Key = t->Key;
    TLightBalNode* gone = t;
    t = t->RightChild;
    delete gone;
    // Later frames must not match again.
    DeletedNode = Sentinel;
    LastNode = Sentinel;
    return true;
  }
  if (t->LeftChild->Level < t->Level - 1 || t->RightChild->Level < t->Level - 1) {
    --t->Level;
    if (t->RightChild->Level > t->Level) t->RightChild->Level = t->Level;
    skew(t);
    skew(t->RightChild);
    skew(t->RightChild->RightChild);
    split(t);
    split(t->RightChild);
  }
  return removed;
}

bool TLightBalTree::Delete(const std::u16string& key) {
  DeletedNode = Sentinel;
  bool removed = RemoveAt(Root, key, true);
  DeletedNode = Sentinel;
  LastNode = Sentinel;
  return removed;
}

bool TLightBalTree::RemoveKeepingPositions(const std::u16string& key) {
  DeletedNode = Sentinel;
  bool removed = RemoveAt(Root, key, false);
  DeletedNode = Sentinel;
  LastNode = Sentinel;
  return removed;
}

void TLightBalTree::ForEachNode(const std::function<void(TLightBalNode&)>& visit) {
  // Iterative in-order walk; the height bounds the stack.
  std::vector<TLightBalNode*> pending;
  TLightBalNode* node = Root;
  while (node != Sentinel || !pending.empty()) {
    while (node != Sentinel) {
      pending.push_back(node);
      node = node->LeftChild;
    }
    node = pending.back();
    pending.pop_back();
    visit(*node);
    node = node->RightChild;
  }
}

std::string TLightBalTree::counters() const {
  char text[64];
  std::snprintf(text, sizeof text, "Balanced tree root node level is %d", static_cast<int>(Root->Level));
  return text;
}

}  // namespace uLightJSON
