// Clone: a deep copy of a value. The copy sets the processing flag on the
// container it is copying, so a document that reaches itself stops there:
// the inner reference becomes an empty slot (a valueless member).
#include <cstddef>
#include <cstdint>

#include "docjson.h"
#include "docjson/internal/walk_stack.h"

namespace docjson {

// Containers are copied with an explicit stack: each frame is a source
// container (its processing flag set) and its copy, already placed in the
// copy of its parent and filled member by member.
class TDocValue::CloneWalk {
 public:
  CloneWalk() = default;
  CloneWalk(const CloneWalk&) = delete;
  CloneWalk& operator=(const CloneWalk&) = delete;
  ~CloneWalk() {
    while (!frames_.empty()) Leave();
  }

  // The copy of the container and everything below it.
  IDocValue Run(TDocValue* top) {
    IDocValue result = Start(top);
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      TDocValue* copy = frame.copy;
      if (frame.source->kind_ == stArray) {
        const TDocArray& elements = frame.source->storage().array;
        if (frame.index >= elements.Length()) {
          Leave();
          continue;
        }
        TDocValue* element = elements.Slots()[frame.index++];
        copy->storage().array.Add(Start(element));  // the frame may move from here on
      } else {
        if (entries_.size() == frame.entries) {
          Leave();
          continue;
        }
        const TDocAvlEntry* entry = entries_.back();
        entries_.pop_back();
        StackLesser(entry->GetGreater());
        copy->storage().table.PutO(entry->GetName(), Start(entry->GetValue().Get()));
      }
    }
    return result;
  }

 private:
  struct Frame {
    TDocValue* source;
    TDocValue* copy;  // held by the copy of its parent (the top one by Run's result)
    int32_t index;    // an array's next element
    size_t entries;   // an object's members still to copy sit on the entry stack from here up
  };

  void Leave() noexcept {
    frames_.back().source->processing_ = false;
    frames_.pop_back();
  }
  void StackLesser(const TDocAvlEntry* entry) {
    for (; entry; entry = entry->GetLess()) entries_.push_back(entry);
  }
  // The copy of `value`: a scalar's at once; an empty container, whose
  // frame is pushed to fill it; none for a null value or a container
  // being copied further up (a cycle).
  IDocValue Start(TDocValue* value) {
    if (!value) return nullptr;
    if (value->kind_ != stObject && value->kind_ != stArray) return value->Clone();
    if (value->processing_) return nullptr;
    IDocValue copy = Make(value->kind_);
    frames_.push_back(Frame{value, copy.Get(), 0, entries_.size()});
    value->processing_ = true;
    if (value->kind_ == stObject) StackLesser(value->storage().table.GetRoot());
    return copy;
  }

  internal::WalkStack<Frame, 32> frames_{};
  internal::WalkStack<const TDocAvlEntry*, 64> entries_{};
};

// A scalar is copied at once, a container by the walk above.
IDocValue TDocValue::Clone() {
  switch (kind_) {
    case stNull: return nullptr;
    case stBoolean: return Make(payload().boolean);
    case stDouble: return Make(payload().number);
    case stCurrency: return Make(platform::Currency::FromTicks(payload().integer));
    case stInt: return Make(payload().integer);
    case stString: return Make(std::u16string_view(storage().text));
    case stMethod: return Make(payload().method);
    case stObject:
    case stArray: break;
  }
  if (processing_) return nullptr;
  return CloneWalk().Run(this);
}

}  // namespace docjson
