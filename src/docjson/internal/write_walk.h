// The walk that writes a value as JSON text into a sink (see
// write_sinks.h). Private to the docjson module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "docjson.h"
#include "docjson/internal/walk_stack.h"
#include "docjson/internal/write_sinks.h"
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
template <typename Sink>
class TDocValue::WriteWalk {
 public:
  using WriteFrame = internal::WriteFrame;
  template <typename T, size_t N>
  using WalkStack = internal::WalkStack<T, N>;

  WriteWalk(Sink& target, bool indenting, bool escaping) : sink_(target), indent_(indenting), escape_(escaping) {}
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
    if (value.processing_) return internal::AppendLiteral(sink_, u"null");
    switch (value.kind_) {
      case stMethod: return 0;
      case stObject:
      case stArray: return Run(value, level);
      case stString:
        if (value.FusedTextMost() == 0) {
          Open(value, level);
          return sink_.Failure();  // a text's Write gives 0 when it does not fail
        }
        [[fallthrough]];
      default: {
        // A scalar's text in one append (it cannot reach other values).
        char16_t* start = sink_.Reserve(value.FusedTextMost());
        const int32_t result = sink_.Commit(start, value.PutScalar(start, escape_));
        return value.kind_ == stString && result >= 0 ? 0 : result;
      }
    }
  }

 private:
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
  int32_t Open(TDocValue& value, int32_t at_level) {
    if (value.kind_ == stString) {
      const std::u16string_view text = value.storage().text;
      if (text.size() <= Sink::kLongestRunText) {
        char16_t* start = sink_.Reserve(2 + internal::kEscapedUnitMost * static_cast<int32_t>(text.size()));
        return sink_.Commit(start, value.PutScalar(start, escape_));
      }
      if (internal::AppendLiteral(sink_, u"\"") < 0) return sink_.Failure();
      internal::AppendEscaped(sink_, value.storage().text, escape_);
      return sink_.Failure() != 0 ? sink_.Failure() : internal::AppendLiteral(sink_, u"\"");
    }
    const int32_t inner = indent_ ? at_level + 1 : at_level;
    if (value.kind_ == stObject) {
      const TDocTableString& table = value.storage().table;
      if (table.IsEmpty()) return internal::AppendLiteral(sink_, u"{}");
      frames_.push_back(WriteFrame{&value, inner, 0, entries_.size(), true});
      value.processing_ = true;
      StackLesser(table.GetRoot());
      return internal::AppendLiteral(sink_, u"{");
    }
    if (value.storage().array.Length() == 0) return internal::AppendLiteral(sink_, u"[]");
    frames_.push_back(WriteFrame{&value, inner, 0, 0, true});
    value.processing_ = true;
    char16_t* start = sink_.Reserve(1 + internal::kLineBreakMost);
    char16_t* out = start;
    *out++ = u'[';
    if (indent_) out = internal::PutLineBreak(out, inner);
    return sink_.Commit(start, out);
  }

  // Writes the container's closing and leaves it.
  int32_t Close() {
    WriteFrame& frame = frames_.back();
    int32_t result;
    if (frame.value->kind_ == stObject) {
      if (indent_) internal::AppendLineBreak(sink_, frame.level - 1);
      result = internal::AppendLiteral(sink_, u"}");
    } else {
      result = internal::AppendLiteral(sink_, u"]");
    }
    frame.value->processing_ = false;
    frames_.pop_back();
    return result;
  }

  // One run for the separator, the line break, the name, the colon and a
  // scalar value; a long name goes on its own between two runs. A value
  // written on its own follows the run.
  void Member(WriteFrame& frame, const TDocAvlEntry& entry) {
    TDocValue* value = entry.GetValue().Get();
    if (internal::IsSkipped(value)) return;
    const std::u16string_view name = entry.GetName();
    const bool fused_name = name.size() <= internal::kMaxFusedUnits;
    const int32_t scalar_most = value ? value->FusedTextMost() : 4;
    const int32_t name_most = fused_name ? internal::kEscapedUnitMost * static_cast<int32_t>(name.size()) : 0;
    char16_t* start = sink_.Reserve(internal::kMemberPrefixMost + name_most + scalar_most);
    char16_t* out = start;
    if (!frame.first) *out++ = u',';
    frame.first = false;
    if (indent_) out = internal::PutLineBreak(out, frame.level);
    *out++ = u'"';
    if (!fused_name) {
      sink_.Commit(start, out);
      internal::AppendEscaped(sink_, name, escape_);
      if (sink_.Failure() != 0) return;
      start = out = sink_.Reserve(3 + scalar_most);
    } else {
      out = internal::PutEscaped(out, name, escape_);
    }
    out[0] = u'"';
    out[1] = u':';
    out[2] = u' ';  // written over when not indenting
    out += indent_ ? 3 : 2;
    if (!value) {
      out = internal::PutUnits(out, u"null");
    } else if (scalar_most > 0) {
      out = value->PutScalar(out, escape_);
    }
    sink_.Commit(start, out);
    if (value && scalar_most == 0 && sink_.Failure() == 0) Open(*value, frame.level);  // the frame may move
  }

  // The separator and the element: a scalar in one run, anything else on its own.
  void Element(WriteFrame& frame, TDocValue* element) {
    if (internal::IsSkipped(element)) return;
    const int32_t scalar_most = element ? element->FusedTextMost() : 4;
    if (scalar_most == 0) {
      if (!frame.first) internal::AppendLiteral(sink_, u",");
      frame.first = false;
      if (sink_.Failure() == 0) Open(*element, frame.level);  // the frame may move from here on
      return;
    }
    char16_t* start = sink_.Reserve(1 + scalar_most);
    char16_t* out = start;
    if (!frame.first) *out++ = u',';
    frame.first = false;
    out = element ? element->PutScalar(out, escape_) : internal::PutUnits(out, u"null");
    sink_.Commit(start, out);
  }

  int32_t Run(TDocValue& top, int32_t at_level) {
    int32_t result = Open(top, at_level);
    while (!frames_.empty() && sink_.Failure() == 0) {
      WriteFrame& frame = frames_.back();
      if (frame.value->kind_ == stArray) {
        // The block holds the references; the walk does not change the document.
        const TDocArray& array = frame.value->storage().array;
        if (frame.index >= array.length_) {
          result = Close();
        } else {
          Element(frame, array.Slots()[frame.index++]);
        }
      } else if (entries_.size() == frame.entries) {
        result = Close();
      } else {
        const TDocAvlEntry* entry = entries_.back();
        entries_.pop_back();
        StackLesser(entry->GetGreater());
        Member(frame, *entry);
      }
    }
    return sink_.Failure() != 0 ? sink_.Failure() : result;
  }

  Sink& sink_;
  const bool indent_;
  const bool escape_;
  WalkStack<WriteFrame, 32> frames_{};
  WalkStack<const TDocAvlEntry*, 64> entries_{};
};

}  // namespace docjson
