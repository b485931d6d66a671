// Clone, merge and compare.
//
// Clone and Merge set the processing flag on the container they are working
// on, so a document that reaches itself stops there: Clone leaves an empty
// slot (a valueless member) for the inner reference, Merge leaves the inner
// target untouched.
#include <cmath>
#include <utility>
#include <vector>

#include "docjson.h"
#include "docjson/internal/walk_stack.h"

namespace docjson {
namespace {

IDocValue CloneOf(const IDocValue& value) { return value ? value->Clone() : nullptr; }

bool SameKind(const IDocValue& a, const IDocValue& b) { return a && b && a->GetDataType() == b->GetDataType(); }

bool IsScalar(TDocType kind) {
  return kind == stBoolean || kind == stDouble || kind == stCurrency || kind == stInt || kind == stString;
}

// Code-unit order of two texts, each ending at its end or at its first NUL.
TDocCompareResult CompareTexts(const std::u16string& a, const std::u16string& b) {
  for (size_t i = 0;; ++i) {
    const char16_t x = i < a.size() ? a[i] : u'\0';
    const char16_t y = i < b.size() ? b[i] : u'\0';
    if (x != y) return x < y ? cpLess : cpGreat;
    if (x == u'\0') return cpEqu;
  }
}

// The number a scalar stands for (a boolean 0 or 1, a currency its amount).
long double NumberOf(const TDocValue& v) {
  switch (v.GetDataType()) {
    case stBoolean: return v.AsBoolean() ? 1 : 0;
    case stInt: return static_cast<long double>(v.AsInteger());
    case stCurrency: return static_cast<long double>(v.AsCurrency().ticks) / 10000;
    default: return v.AsDouble();
  }
}

// A currency in ten-thousandths, any other number scaled by 10000 to match.
long double ScaledNumberOf(const TDocValue& v) {
  if (v.IsType(stCurrency)) return static_cast<long double>(v.AsCurrency().ticks);
  return NumberOf(v) * 10000;
}

}  // namespace

// A scalar's copy, or none for a null value.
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

  // Containers are copied with an explicit stack: each frame is a source
  // container (its processing flag set) and its copy, already placed in the
  // copy of its parent and filled member by member.
  struct Frame {
    TDocValue* source;
    TDocValue* copy;  // held by the copy of its parent (the top one by `result`)
    int32_t index;    // an array's next element
    size_t entries;   // an object's members still to copy sit on the entry stack from here up
  };
  struct Walk {
    internal::WalkStack<Frame, 32> frames{};
    internal::WalkStack<const TDocAvlEntry*, 64> entries{};
    Walk() = default;
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() {
      while (!frames.empty()) Leave();
    }
    void Leave() noexcept {
      frames.back().source->processing_ = false;
      frames.pop_back();
    }
    void StackLesser(const TDocAvlEntry* entry) {
      for (; entry; entry = entry->GetLess()) entries.push_back(entry);
    }
    // The copy of `value`: a scalar's at once; an empty container, whose
    // frame is pushed to fill it; none for a null value or a container
    // being copied further up (a cycle).
    IDocValue Start(TDocValue* value) {
      if (!value) return nullptr;
      if (value->kind_ != stObject && value->kind_ != stArray) return value->Clone();
      if (value->processing_) return nullptr;
      IDocValue copy = Make(value->kind_);
      frames.push_back(Frame{value, copy.Get(), 0, entries.size()});
      value->processing_ = true;
      if (value->kind_ == stObject) StackLesser(value->storage().table.GetRoot());
      return copy;
    }
  };

  Walk walk;
  IDocValue result = walk.Start(this);
  while (!walk.frames.empty()) {
    Frame& frame = walk.frames.back();
    TDocValue* copy = frame.copy;
    if (frame.source->kind_ == stArray) {
      const TDocArray& elements = frame.source->storage().array;
      if (frame.index >= elements.Length()) {
        walk.Leave();
        continue;
      }
      TDocValue* element = elements.Slots()[frame.index++];
      copy->storage().array.Add(walk.Start(element));  // the frame may move from here on
    } else {
      if (walk.entries.size() == frame.entries) {
        walk.Leave();
        continue;
      }
      const TDocAvlEntry* entry = walk.entries.back();
      walk.entries.pop_back();
      walk.StackLesser(entry->GetGreater());
      copy->storage().table.PutO(entry->GetName(), walk.Start(entry->GetValue().Get()));
    }
  }
  return result;
}

// Scalars take the source's content at once; containers are merged with an
// explicit stack of targets (each with its processing flag set), nested
// merges always copying.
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

  internal::FrameStack<Frame> stack;
  stack.Reserve();
  stack.Push(Frame(this, nullptr, source, byReference));
  while (!stack.Empty()) {
    Frame& frame = stack.Top();
    IDocValue current;
    IDocValue value;
    if (frame.target->kind_ == stObject) {
      if (frame.index == frame.incoming.size()) {
        stack.Pop();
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
        stack.Pop();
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
      stack.Reserve();
      TDocValue* target = current.Get();
      stack.Push(Frame(target, std::move(current), std::move(value), false));  // the frame may move
    }
  }
}

void TDocValue::Merge(const std::u16string& text) {
  // The parsed value is new, so sharing it costs nothing.
  Merge(ParseString(text.c_str(), false, true), true);
}

TDocCompareResult TDocValue::Compare(const IDocValue& other) {
  const TDocType otherKind = ObjectGetType(other);
  if (!IsScalar(kind_) || !IsScalar(otherKind)) return cpError;
  if (kind_ == stString || otherKind == stString) return CompareTexts(AsString(), other->AsString());
  auto integral = [](TDocType k) { return k == stBoolean || k == stInt; };
  if (integral(kind_) && integral(otherKind)) {
    const int64_t a = AsInteger(), b = other->AsInteger();
    return a < b ? cpLess : a == b ? cpEqu : cpGreat;
  }
  long double difference;
  if (kind_ == stCurrency || otherKind == stCurrency)
    difference = (ScaledNumberOf(*this) - ScaledNumberOf(*other)) / 10000;
  else
    difference = NumberOf(*this) - NumberOf(*other);
  if (std::isnan(difference)) return cpLess;
  return difference < 0 ? cpLess : difference == 0 ? cpEqu : cpGreat;
}

TDocCompareResult TDocValue::Compare(const std::u16string& text) {
  IDocValue parsed = ParseString(text.c_str(), false, true);
  if (!parsed) return cpError;
  return Compare(parsed);
}

}  // namespace docjson
