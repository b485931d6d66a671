// Pack: removing valueless members and empty array slots; with `all`, also
// below. The deep pack keeps its place on the heap, not the call stack, so
// any depth is safe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "docjson.h"
#include "docjson/internal/walk_stack.h"

namespace docjson {

class TDocValue::PackWalk {
 public:
  // Packs the container, and with `all` every container below it.
  void Run(TDocValue* top, bool all) {
    stack_.Reserve();
    if (Frame frame{top, nullptr}; frame.Start(all)) stack_.Push(std::move(frame));
    while (!stack_.Empty()) {
      TDocValue* child = stack_.Top().Next();
      if (!child) {
        stack_.Pop();
        continue;
      }
      if (child->processing_ || (child->kind_ != stObject && child->kind_ != stArray)) continue;
      stack_.Reserve();
      if (Frame frame{child, IDocValue(child)}; frame.Start(true)) stack_.Push(std::move(frame));
    }
  }

 private:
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

  internal::FrameStack<Frame> stack_;
};

void TDocValue::Pack(bool all) {
  if (processing_ || (kind_ != stObject && kind_ != stArray)) return;
  PackWalk().Run(this, all);
}

}  // namespace docjson
