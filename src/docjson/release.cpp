// Freeing, clearing and packing whole documents. None of the three recurses
// on the call stack: a document nested a million levels deep is as safe to
// release, clear or pack as a flat one.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "docjson.h"
#include "docjson/internal/walk_stack.h"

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

// ---- Clear ----

using internal::FrameStack;

void TDocValue::Clear(bool all) {
  if (processing_) return;
  // One container whose contents are being cleared. They are taken out of
  // the container when its frame starts (anything reaching it meanwhile sees
  // it empty); each member or element is cleared and then released.
  struct Frame {
    TDocValue* value;
    TDocAvlEntry* node = nullptr;     // an object's entries not yet disposed of, as a rotating tree
    TDocAvlEntry* current = nullptr;  // the entry whose value is being cleared
    int32_t index = 0;                // an array's next element
    int32_t length = 0;

    TDocValue& Value() noexcept { return *value; }
    // Empties the value's own payload; for a container, takes its contents
    // out into the frame and returns true.
    bool Start() noexcept {
      switch (value->kind_) {
        case stBoolean:
        case stDouble:
        case stCurrency:
        case stInt:
        case stMethod: value->payload().integer = 0; return false;
        case stString: value->storage().text.clear(); return false;
        case stNull: return false;
        case stObject:
          node = value->storage().table.root_;
          value->storage().table.root_ = nullptr;
          value->storage().table.count_ = 0;
          return node != nullptr;
        case stArray:
          length = value->storage().array.length_;
          value->storage().array.length_ = 0;
          return length > 0;
      }
      return false;
    }
    // Releases what is left without clearing it (only left when unwinding).
    void Finish() noexcept {
      while (Next()) {
      }
    }
    // Releases the member or element just cleared and moves to the next one
    // that has a value: that value, or null when the container is done.
    TDocValue* Next() noexcept {
      if (value->kind_ == stArray) {
        TDocValue** block = value->storage().array.Slots();
        if (index > 0) {
          TDocValue* done = block[index - 1];
          block[index - 1] = nullptr;
          if (done) done->_Release();
        }
        for (; index < length; ++index) {
          if (block[index]) return block[index++];
        }
        return nullptr;
      }
      delete current;
      current = nullptr;
      while (node) {
        if (TDocAvlEntry* less = node->less_) {  // rotated up: the entries come in order
          node->less_ = less->greater_;
          less->greater_ = node;
          node = less;
          continue;
        }
        TDocAvlEntry* entry = node;
        node = entry->greater_;
        if (entry->value_) {
          current = entry;
          return entry->value_.Get();
        }
        delete entry;
      }
      return nullptr;
    }
  };

  if (!all) {
    switch (kind_) {
      case stObject:
      case stArray: {
        processing_ = true;
        if (kind_ == stObject) storage().table.Clear(false);  // the releases free iteratively
        if (kind_ == stArray) storage().array.Clear(false);
        processing_ = false;
        break;
      }
      default: Frame{this}.Start(); break;
    }
    return;
  }
  FrameStack<Frame> stack;
  stack.Reserve();
  if (Frame top{this}; top.Start()) stack.Push(std::move(top));
  while (!stack.Empty()) {
    TDocValue* child = stack.Top().Next();
    if (!child) {
      stack.Pop();
      continue;
    }
    if (child->processing_) continue;  // being cleared further up: a cycle
    stack.Reserve();
    if (Frame frame{child}; frame.Start()) stack.Push(std::move(frame));
  }
}

// ---- Pack ----

void TDocValue::Pack(bool all) {
  if (processing_ || (kind_ != stObject && kind_ != stArray)) return;
  // One container being packed: an array is compacted when its frame starts
  // and its elements are packed in order; an object's members are packed
  // first and its valueless members removed when its frame ends.
  struct Frame {
    TDocValue* value;
    IDocValue hold;  // a member's reference, kept while it is packed
    std::vector<IDocValue> members{};
    std::vector<std::u16string> valueless{};
    size_t index = 0;

    Frame(TDocValue* packed, IDocValue held) noexcept : value(packed), hold(std::move(held)) {}

    TDocValue& Value() noexcept { return *value; }
    // Compacts an array or collects an object's members; true when the
    // frame has work left.
    bool Start(bool deep) {
      if (value->kind_ == stArray) {
        TDocArray& array = value->storage().array;
        TDocValue** slots = array.Slots();
        int32_t kept = 0;
        for (int32_t i = 0; i < array.length_; ++i) {
          if (slots[i]) slots[kept++] = slots[i];  // moved, not counted again
        }
        for (int32_t i = kept; i < array.length_; ++i) slots[i] = nullptr;
        array.length_ = kept;
        return deep;
      }
      // Collected first, acted on after: packing a member may reach back into
      // this very table (a cycle), which must not change it under the walk.
      internal::ForEachMember(value->storage().table, [&](const TDocAvlEntry& entry) {
        if (!entry.GetValue()) {
          valueless.emplace_back(entry.GetName());
        } else if (deep) {
          members.push_back(entry.GetValue());
        }
      });
      return deep || !valueless.empty();
    }
    void Finish() noexcept {
      // Deleting a valueless member releases and allocates nothing.
      if (value->kind_ == stObject) {
        for (const std::u16string& name : valueless) value->storage().table.Delete(name);
      }
      valueless.clear();
    }
    // The next member or element to pack, or null when the container is done.
    TDocValue* Next() noexcept {
      if (value->kind_ == stArray) {
        const TDocArray& array = value->storage().array;
        while (index < static_cast<size_t>(array.length_)) {
          if (TDocValue* element = array.Slots()[index++]) return element;
        }
        return nullptr;
      }
      return index < members.size() ? members[index++].Get() : nullptr;
    }
  };

  FrameStack<Frame> stack;
  stack.Reserve();
  if (Frame top{this, nullptr}; top.Start(all)) {
    stack.Push(std::move(top));
  }
  while (!stack.Empty()) {
    TDocValue* child = stack.Top().Next();
    if (!child) {
      stack.Pop();
      continue;
    }
    if (child->processing_ || (child->kind_ != stObject && child->kind_ != stArray)) continue;
    stack.Reserve();
    if (Frame frame{child, IDocValue(child)}; frame.Start(true)) stack.Push(std::move(frame));
  }
}

}  // namespace docjson
