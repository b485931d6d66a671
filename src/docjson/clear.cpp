// Clear: emptying a value in place, keeping its kind; with `all`, every
// value below first (which breaks reference cycles). The deep clear keeps
// its place on the heap, not the call stack, so any depth is safe.
#include <cstdint>
#include <utility>

#include "docjson.h"
#include "docjson/internal/walk_stack.h"

namespace docjson {

class TDocValue::ClearWalk {
 public:
  // Empties a scalar's payload or a string's text (containers are left as
  // they are).
  static void ClearScalar(TDocValue* value) noexcept { Frame{value}.Start(); }

  // Clears the value and everything below it.
  void Run(TDocValue* top) {
    stack_.Reserve();
    if (Frame frame{top}; frame.Start()) stack_.Push(std::move(frame));
    while (!stack_.Empty()) {
      TDocValue* child = stack_.Top().Next();
      if (!child) {
        stack_.Pop();
        continue;
      }
      if (child->processing_) continue;  // being cleared further up: a cycle
      stack_.Reserve();
      if (Frame frame{child}; frame.Start()) stack_.Push(std::move(frame));
    }
  }

 private:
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

  internal::FrameStack<Frame> stack_;
};

void TDocValue::Clear(bool all) {
  if (processing_) return;
  if (all) {
    ClearWalk().Run(this);
    return;
  }
  switch (kind_) {
    case stObject:
    case stArray: {
      processing_ = true;
      if (kind_ == stObject) storage().table.Clear(false);  // the releases free iteratively
      if (kind_ == stArray) storage().array.Clear(false);
      processing_ = false;
      break;
    }
    default: ClearWalk::ClearScalar(this); break;
  }
}

}  // namespace docjson
