// Freeing a whole document when its last reference goes, without recursing
// on the call stack: a document nested a million levels deep is as safe to
// release as a flat one.
#include <cstdint>

#include "docjson.h"

namespace docjson {

// ---- The last release ----

// Depth first without a stack: descending into a dying container leaves the
// way back (the dying container above) in the slot or member that held it,
// and coming back up takes it out again. Scalars and texts are freed at once;
// a container is freed when it holds nothing more. No memory is needed.
void TDocValue::Free() noexcept {
  TDocValue* value = this;  // the dying container being emptied (or a scalar)
  TDocValue* back = nullptr;
  for (;;) {
    TDocValue* child = nullptr;  // a dying container found in `value`
    if (value->kind_ == stArray) {
      TDocArray& array = value->storage().array;
      TDocValue** slots = array.Slots();
      while (array.length_ > 0) {
        TDocValue*& slot = slots[--array.length_];
        TDocValue* element = slot;
        slot = nullptr;
        if (!element || element->refcount_.fetch_sub(1, std::memory_order_acq_rel) != 1) continue;
        if (element->kind_ != stArray && element->kind_ != stObject) {
          delete element;
          continue;
        }
        slot = back;  // slots[length_] holds the way back while `element` empties
        child = element;
        break;
      }
    } else if (value->kind_ == stObject) {
      TDocAvlTree& tree = value->storage().table;
      tree.count_ = 0;
      // The entries form a list from the root by rotating each lesser child
      // up; the head of the list is the root.
      while (TDocAvlEntry* node = tree.root_) {
        if (TDocAvlEntry* less = node->less_) {
          node->less_ = less->greater_;
          less->greater_ = node;
          tree.root_ = less;
          continue;
        }
        TDocValue* member = node->value_.Detach();
        if (member && member->refcount_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
          if (member->kind_ == stArray || member->kind_ == stObject) {
            // The head entry stays while `member` empties; its lesser link
            // (null in the list) holds the way back.
            node->less_ = reinterpret_cast<TDocAvlEntry*>(back);
            child = member;
            break;
          }
          delete member;
        }
        tree.root_ = node->greater_;
        delete node;
      }
    }
    if (child) {
      back = value;
      value = child;
      continue;
    }
    delete value;  // empty by now
    if (!back) return;
    value = back;  // up again: take the way back out of where it was left
    if (value->kind_ == stArray) {
      TDocArray& array = value->storage().array;
      TDocValue*& slot = array.Slots()[array.length_];
      back = slot;
      slot = nullptr;
    } else {
      TDocAvlTree& tree = value->storage().table;
      TDocAvlEntry* node = tree.root_;
      back = reinterpret_cast<TDocValue*>(node->less_);
      tree.root_ = node->greater_;
      delete node;
    }
  }
}

}  // namespace docjson
