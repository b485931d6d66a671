// Merge: folding a source value into a target of the same kind in place.
// The merge sets the processing flag on the container it is working on, so
// a document that reaches itself stops there: the inner target is left as
// it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "docjson.h"
#include "docjson/internal/walk_stack.h"

namespace docjson {

namespace {

IDocValue CloneOf(const IDocValue& value) { return value ? value->Clone() : nullptr; }

bool SameKind(const IDocValue& a, const IDocValue& b) { return a && b && a->GetDataType() == b->GetDataType(); }

}  // namespace

// Containers are merged with an explicit stack of targets (each with its
// processing flag set), nested merges always copying.
class TDocValue::MergeWalk {
 public:
  void Run(TDocValue* top, const IDocValue& source, bool byReference) {
    stack_.Reserve();
    stack_.Push(Frame(top, nullptr, source, byReference));
    while (!stack_.Empty()) {
      Frame& frame = stack_.Top();
      IDocValue current;
      IDocValue value;
      if (frame.target->kind_ == stObject) {
        if (frame.index == frame.incoming.size()) {
          stack_.Pop();
          continue;
        }
        const auto& [name, incoming] = frame.incoming[frame.index++];
        TDocTableString& members = frame.target->storage().table;
        current = members.GetO(name);
        if (!SameKind(current, incoming)) {
          members.PutO(name, frame.byReference ? incoming : CloneOf(incoming));
          continue;
        }
        value = incoming;
      } else {
        if (frame.index == static_cast<size_t>(frame.length)) {
          stack_.Pop();
          continue;
        }
        const auto i = static_cast<int32_t>(frame.index++);
        TDocArray& elements = frame.target->storage().array;
        current = elements.GetO(i);
        value = frame.source->AsArray()->GetO(i);
        if (!SameKind(current, value)) {
          elements.PutO(i, frame.byReference ? value : CloneOf(value));
          continue;
        }
      }
      // The same kind on both sides: merged in place, a nested merge copying.
      if (!current->IsType(stObject) && !current->IsType(stArray)) {
        current->Merge(value, false);
      } else if (!current->processing_) {
        stack_.Reserve();
        TDocValue* target = current.Get();
        stack_.Push(Frame(target, std::move(current), std::move(value), false));  // the frame may move
      }
    }
  }

 private:
  struct Frame {
    TDocValue* target;
    IDocValue hold;  // a nested target's reference while it is merged
    IDocValue source;
    bool byReference;
    // A snapshot of an object source's members: the source may be the target.
    std::vector<std::pair<std::u16string, IDocValue>> incoming{};
    size_t index = 0;
    int32_t length = 0;  // an array source's length when the merge began

    Frame(TDocValue* merged, IDocValue held, IDocValue from, bool shared)
        : target(merged), hold(std::move(held)), source(std::move(from)), byReference(shared) {
      if (target->kind_ == stArray) {
        length = source->AsArray()->Length();
      } else {
        internal::ForEachMember(*source->AsObject(), [this](const TDocAvlEntry& entry) {
          incoming.emplace_back(entry.GetName(), entry.GetValue());
        });
      }
    }
    TDocValue& Value() noexcept { return *target; }
    void Finish() noexcept {}
  };

  internal::FrameStack<Frame> stack_;
};

// Scalars take the source's content at once; containers go to the walk above.
void TDocValue::Merge(const IDocValue& source, bool byReference) {
  if (!ObjectIsType(source, kind_)) return;
  switch (kind_) {
    case stNull: return;
    case stBoolean: payload().boolean = source->AsBoolean(); return;
    case stDouble: payload().number = source->AsDouble(); return;
    case stCurrency: payload().integer = source->AsCurrency().ticks; return;
    case stInt: payload().integer = source->AsInteger(); return;
    case stString: storage().text = source->AsString(); return;
    case stMethod: payload().method = source->AsMethod(); return;
    case stObject:
    case stArray: break;
  }
  if (processing_) return;
  MergeWalk().Run(this, source, byReference);
}

}  // namespace docjson
