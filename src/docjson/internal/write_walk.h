// The walk that writes a value as JSON text into a sink (see
// write_sinks.h). Private to the docjson module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "docjson.h"
#include "docjson/internal/walk_stack.h"
#include "docjson/internal/write_text.h"

namespace docjson {

namespace internal {

// One container being written: where the walk over it stands.
struct WriteFrame {
  TDocValue* value;
  int32_t level;   // the level of its members or elements
  int32_t index;   // an array's next element
  size_t entries;  // an object's entries still to write sit on the entry stack from here up
  bool first;      // nothing written inside it yet
};

}  // namespace internal

// The containers being written are kept on an explicit stack (no
// recursion, whatever the depth), each with its processing flag set; an
// object's members come from an in-order walk of its tree kept on a second
// stack. The walk stops at the first sink failure.
//
// Short runs of text (a member's separator, line break, name and colon, and
// a scalar's text) are assembled in place and handed to the sink in one
// append. `Form` is the form of the text (Utf16Text, the document model's
// own, or Utf8Text): its unit, layout, escaping and doubles. The sink gives
// room for a run (Reserve), takes what was written there (Commit) and says
// whether an append failed (Failure, sticky).
template <typename Form, typename Sink>
class TDocValue::WriteWalk {
 public:
  using Unit = typename Form::Unit;
  using WriteFrame = internal::WriteFrame;
  template <typename T, size_t N>
  using WalkStack = internal::WalkStack<T, N>;

  WriteWalk(Sink& sink, const Form& text) : sink_(sink), text_(text), indent_(text.Indent()) {}
  WriteWalk(const WriteWalk&) = delete;
  WriteWalk& operator=(const WriteWalk&) = delete;
  ~WriteWalk() {
    // Left only when an append raised: the flags still go.
    while (!frames_.empty()) {
      frames_.back().value->processing_ = false;
      frames_.pop_back();
    }
  }

  // Writes `value` at `level`: what TDocValue::Write returns.
  int32_t Write(TDocValue& value, int32_t level) {
    if (value.processing_) return AppendAscii("null");
    switch (value.kind_) {
      case stMethod: return 0;
      case stObject:
      case stArray: return Run(value, level);
      case stString:
        if (ScalarMost(value) == 0) {
          Open(value, level);
          return sink_.Failure();  // a text's Write gives 0 when it does not fail
        }
        [[fallthrough]];
      default: {
        // A scalar's text in one append (it cannot reach other values).
        Unit* start = sink_.Reserve(ScalarMost(value));
        const int32_t result = sink_.Commit(start, PutScalar(value, start));
        return value.kind_ == stString && result >= 0 ? 0 : result;
      }
    }
  }

 private:
  // The most units PutScalar can add for the value, or 0 when the value is
  // written on its own (a container with something in it, a long text).
  static int32_t ScalarMost(const TDocValue& value) noexcept {
    switch (value.kind_) {
      case stObject: return value.storage().table.IsEmpty() ? 2 : 0;
      case stArray: return value.storage().array.Length() == 0 ? 2 : 0;
      case stMethod: return 0;
      case stString: {
        const size_t size = value.storage().text.size();
        return size <= internal::kMaxFusedUnits ? 2 + internal::kEscapedUnitMost * static_cast<int32_t>(size) : 0;
      }
      default: return internal::kScalarMost;
    }
  }

  // The most units of a member's or an element's value in its run: a
  // scalar's, or in compact text a short array's or object's whose elements
  // or members are all written as scalars (it reaches no other container,
  // so it is written whole, without a frame); 0 when the value is written
  // on its own.
  int32_t RunValueMost(const TDocValue* value) const noexcept {
    if (!value) return 4;  // null
    const int32_t most = ScalarMost(*value);
    if (most != 0 || indent_) return most;
    if (value->kind_ != stArray) {
      if (value->kind_ != stObject) return 0;
      const TDocTableString& table = value->storage().table;
      return table.Count() <= kShortObject ? ShortObjectMost(table) : 0;
    }
    const TDocArray& array = value->storage().array;
    if (array.length_ > kShortArray) return 0;
    int32_t total = 2;
    TDocValue* const* const slots = array.Slots();
    for (int32_t i = 0; i < array.length_; ++i) {
      const int32_t element = slots[i] ? ScalarMost(*slots[i]) : 4;
      if (element == 0) return 0;
      total += 1 + element;
    }
    return total <= kShortArrayMost ? total : 0;
  }

  // Adds the text of a scalar at `out` and returns its end.
  Unit* PutScalar(const TDocValue& value, Unit* out) const {
    switch (value.kind_) {
      case stNull: return internal::PutAscii(out, "null");
      case stObject: return internal::PutAscii(out, "{}");  // empty: as ScalarMost says
      case stArray: return internal::PutAscii(out, "[]");   // empty: as ScalarMost says
      case stBoolean:
        return value.payload().boolean ? internal::PutAscii(out, "true") : internal::PutAscii(out, "false");
      case stInt: return internal::PutInteger(out, value.payload().integer);
      case stDouble: return text_.PutDouble(out, value.payload().number);
      case stCurrency: return internal::PutCurrency(out, value.payload().integer);
      case stString:
        *out++ = '"';
        out = text_.PutText(out, value.storage().text);
        *out++ = '"';
        return out;
      default: return out;
    }
  }

  // Visits the members of a tree of at most kShortObject entries in member
  // order (the in-order walk, its path in a fixed array: a tree of n
  // entries is at most n deep); stops when `visit` returns false and then
  // returns false.
  template <typename Visit>
  static bool ForShortTree(const TDocAvlEntry* entry, Visit&& visit) {
    const TDocAvlEntry* path[kShortObject];
    size_t depth = 0;
    while (entry || depth != 0) {
      if (entry) {
        path[depth++] = entry;
        entry = entry->GetLess();
        continue;
      }
      entry = path[--depth];
      if (!visit(*entry)) return false;
      entry = entry->GetGreater();
    }
    return true;
  }

  // RunValueMost of a non-empty object of at most kShortObject members: its
  // members' names and scalar values, when none is left out and the whole
  // fits kRunValueMost; else 0.
  __attribute__((noinline)) static int32_t ShortObjectMost(const TDocTableString& table) noexcept {
    int32_t total = 2;
    const bool fits = ForShortTree(table.GetRoot(), [&](const TDocAvlEntry& entry) {
      const TDocValue* member = entry.GetValue().Get();
      const size_t name = entry.GetName().size();
      if (internal::IsSkipped(member) || name > internal::kMaxFusedUnits) return false;
      const int32_t most = member ? ScalarMost(*member) : 4;
      total += 4 + internal::kEscapedUnitMost * static_cast<int32_t>(name) + most;  // , "name": value
      return most != 0 && total <= internal::kRunValueMost;
    });
    return fits ? total : 0;
  }

  // Adds a short object that ShortObjectMost measured (out of line, so that
  // the member's and the element's paths stay small).
  __attribute__((noinline)) Unit* PutShortObject(const TDocTableString& table, Unit* out) const {
    *out++ = '{';
    bool first = true;
    ForShortTree(table.GetRoot(), [&](const TDocAvlEntry& entry) {
      if (!first) *out++ = ',';
      first = false;
      *out++ = '"';
      out = text_.PutText(out, entry.GetName());
      out[0] = '"';
      out[1] = ':';
      out += 2;
      const TDocValue* member = entry.GetValue().Get();
      out = member ? PutScalar(*member, out) : internal::PutAscii(out, "null");
      return true;
    });
    *out++ = '}';
    return out;
  }

  // Adds what RunValueMost measured: a scalar, or a short array or object of them.
  Unit* PutRunValue(const TDocValue& value, Unit* out) const {
    if (value.kind_ == stObject && !value.storage().table.IsEmpty()) return PutShortObject(value.storage().table, out);
    if (value.kind_ != stArray) return PutScalar(value, out);
    const TDocArray& array = value.storage().array;
    TDocValue* const* const slots = array.Slots();
    *out++ = '[';
    for (int32_t i = 0; i < array.length_; ++i) {
      if (i > 0) *out++ = ',';
      out = slots[i] ? PutScalar(*slots[i], out) : internal::PutAscii(out, "null");
    }
    *out++ = ']';
    return out;
  }

  // One append of ASCII text; its result.
  int32_t AppendAscii(std::string_view text) {
    Unit* start = sink_.Reserve(static_cast<int32_t>(text.size()));
    return sink_.Commit(start, internal::PutAscii(start, text));
  }

  int32_t AppendLineBreak(int32_t level) {
    Unit* start = sink_.Reserve(text_.LineBreakMost(level));
    return sink_.Commit(start, text_.PutLineBreak(start, level));
  }

  // Stacks the entry and its chain of lesser children; the last one
  // stacked comes first in member order.
  void StackLesser(const TDocAvlEntry* entry) {
    for (; entry; entry = entry->GetLess()) {
      __builtin_prefetch(entry->GetValue().Get());  // its value is written soon
      entries_.push_back(entry);
    }
  }

  // Starts writing a value that is not written in a run: a container (its
  // opening, or the whole of an empty one) or a long text. Returns the
  // result of its last append.
  int32_t Open(TDocValue& value, int32_t atLevel) {
    if (value.kind_ == stString) {
      const std::u16string_view text = value.storage().text;
      if (text.size() <= Sink::kLongestRunText) {
        Unit* start = sink_.Reserve(2 + internal::kEscapedUnitMost * static_cast<int32_t>(text.size()));
        return sink_.Commit(start, PutScalar(value, start));
      }
      if (AppendAscii("\"") < 0) return sink_.Failure();
      text_.AppendText(sink_, text);
      return sink_.Failure() != 0 ? sink_.Failure() : AppendAscii("\"");
    }
    const int32_t inner = indent_ ? atLevel + 1 : atLevel;
    if (value.kind_ == stObject) {
      const TDocTableString& table = value.storage().table;
      if (table.IsEmpty()) return AppendAscii("{}");
      frames_.push_back(WriteFrame{&value, inner, 0, entries_.size(), true});
      value.processing_ = true;
      StackLesser(table.GetRoot());
      return AppendAscii("{");
    }
    if (value.storage().array.Length() == 0) return AppendAscii("[]");
    frames_.push_back(WriteFrame{&value, inner, 0, 0, true});
    value.processing_ = true;
    if (!indent_ || text_.LinePerElement()) return AppendAscii("[");
    Unit* start = sink_.Reserve(1 + text_.LineBreakMost(inner));
    Unit* out = start;
    *out++ = '[';
    out = text_.PutLineBreak(out, inner);
    return sink_.Commit(start, out);
  }

  // Writes the container's closing and leaves it.
  int32_t Close() {
    WriteFrame& frame = frames_.back();
    const bool object = frame.value->kind_ == stObject;
    // An object's closing goes on a line of its own; with a line per
    // element, an array's too, unless nothing was written inside it.
    if (indent_ && (text_.LinePerElement() ? !frame.first : object)) AppendLineBreak(frame.level - 1);
    const int32_t result = AppendAscii(object ? "}" : "]");
    frame.value->processing_ = false;
    frames_.pop_back();
    return result;
  }

  // One run for the separator, the line break, the name, the colon and a
  // scalar value; a long name goes on its own between two runs. A value
  // written on its own follows the run: then true (the frame may have moved).
  bool Member(WriteFrame& frame, const TDocAvlEntry& entry) {
    TDocValue* value = entry.GetValue().Get();
    if (internal::IsSkipped(value)) return false;
    const std::u16string_view name = entry.GetName();
    const bool fusedName = name.size() <= internal::kMaxFusedUnits;
    const int32_t scalarMost = RunValueMost(value);
    const int32_t nameMost = fusedName ? internal::kEscapedUnitMost * static_cast<int32_t>(name.size()) : 0;
    Unit* start = sink_.Reserve(1 + text_.LineBreakMost(frame.level) + 4 + nameMost + scalarMost);
    Unit* out = start;
    if (!frame.first) *out++ = ',';
    frame.first = false;
    if (indent_) out = text_.PutLineBreak(out, frame.level);
    *out++ = '"';
    if (!fusedName) {
      sink_.Commit(start, out);
      text_.AppendText(sink_, name);
      if (sink_.Failure() != 0) return false;
      start = out = sink_.Reserve(3 + scalarMost);
    } else {
      out = text_.PutText(out, name);
    }
    out[0] = '"';
    out[1] = ':';
    out[2] = ' ';  // written over when not indenting
    out += indent_ ? 3 : 2;
    if (!value) {
      out = internal::PutAscii(out, "null");
    } else if (scalarMost > 0) {
      out = PutRunValue(*value, out);
    }
    sink_.Commit(start, out);
    if (!value || scalarMost > 0 || sink_.Failure() != 0) return false;
    Open(*value, frame.level);  // the frame may move
    return true;
  }

  // The separator (and with a line per element, the line break) and the
  // element: a scalar in one run, anything else on its own. True when the
  // element was opened on its own (the frame may have moved).
  bool Element(WriteFrame& frame, TDocValue* element) {
    if (internal::IsSkipped(element)) return false;
    const int32_t scalarMost = RunValueMost(element);
    const bool lineBreak = indent_ && text_.LinePerElement();
    Unit* start = sink_.Reserve(1 + (lineBreak ? text_.LineBreakMost(frame.level) : 0) + scalarMost);
    Unit* out = start;
    if (!frame.first) *out++ = ',';
    frame.first = false;
    if (lineBreak) out = text_.PutLineBreak(out, frame.level);
    if (scalarMost == 0) {
      if (out != start) sink_.Commit(start, out);
      if (sink_.Failure() == 0) Open(*element, frame.level);  // the frame may move from here on
      return true;
    }
    out = element ? PutRunValue(*element, out) : internal::PutAscii(out, "null");
    sink_.Commit(start, out);
    return false;
  }

  int32_t Run(TDocValue& top, int32_t atLevel) {
    int32_t result = Open(top, atLevel);
    while (!frames_.empty() && sink_.Failure() == 0) {
      WriteFrame& frame = frames_.back();
      if (frame.value->kind_ == stArray) {
        // The block holds the references; the walk does not change the document.
        // Its elements in a row, until one is written on its own.
        const TDocArray& array = frame.value->storage().array;
        bool opened = false;
        TDocValue* const* const slots = array.Slots();
        while (!opened && frame.index < array.length_ && sink_.Failure() == 0) {
          opened = Element(frame, slots[frame.index++]);
        }
        if (!opened && frame.index >= array.length_ && sink_.Failure() == 0) result = Close();
      } else {
        // Its members in a row, until a value is written on its own.
        bool opened = false;
        while (!opened && entries_.size() != frame.entries && sink_.Failure() == 0) {
          const TDocAvlEntry* entry = entries_.back();
          entries_.pop_back();
          StackLesser(entry->GetGreater());
          opened = Member(frame, *entry);
        }
        if (!opened && entries_.size() == frame.entries && sink_.Failure() == 0) result = Close();
      }
    }
    return sink_.Failure() != 0 ? sink_.Failure() : result;
  }

  // The longest array written whole in a run, in elements and in units
  // (room enough for eight numbers; a run of the staged sink holds it beside
  // the longest member prefix).
  static constexpr int32_t kShortArray = 8;
  static constexpr int32_t kShortArrayMost = 2 + kShortArray * (1 + internal::kScalarMost);
  static_assert(kShortArrayMost <= internal::kRunValueMost);
  static_assert(internal::kMemberPrefixMost + internal::kEscapedUnitMost * internal::kMaxFusedUnits +
                    internal::kRunValueMost <=
                internal::kRunCapacity);
  // The most members of an object written whole in a run.
  static constexpr int32_t kShortObject = 4;

  Sink& sink_;
  const Form& text_;
  const bool indent_;
  WalkStack<WriteFrame, 32> frames_{};
  WalkStack<const TDocAvlEntry*, 64> entries_{};
};

}  // namespace docjson
