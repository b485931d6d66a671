/*
 * Turns a path into steps and picks out the value they reach while the document streams past. Both
 * parsers produce the same PathStep list, so PathSelector does not care which syntax was used. The
 * selector keeps a frame for each open container on the path and only a depth count for the
 * others. On reaching the target it copies events to a writer until the value closes. Events must
 * arrive in document order, and the result is final only after the last one.
 */
#include "json_path.h"

#include <cstring>

#include "cli.h"
#include "json/pointer.h"
#include "platform/strings.h"

namespace zor_cli {

namespace {

// An array index of RFC 6901: 0, or digits without a leading zero.
bool ReadIndex(const std::string& text, uint64_t& index) {
  // Nineteen digits always fit in 64 bits, so the sum below cannot overflow. Longer texts are
  // refused, as is "01", while "0" passes.
  if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;
  index = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

// Whether "0" is a name or an index depends on the container it meets, so both readings are kept.
// When is_index is false, index has no meaning.
PathStep Member(std::string name) {
  PathStep step;
  step.is_index = ReadIndex(name, step.index);
  step.name = std::move(name);
  return step;
}

// Takes a byte offset from 0 and reports a column from 1.
[[noreturn]] void BadPath(const std::string& path, size_t at, const std::string& why) {
  throw CommandError(kExitInput,
                     "get: the path '" + OneLine(path) + "' fails at column " + std::to_string(at + 1) + ": " + why);
}

}  // namespace

std::vector<PathStep> ParsePointer(const std::string& pointer) {
  zor_json::TJsonPointer parsed;
  try {
    parsed = zor_json::TJsonPointer::Parse(std::string_view(pointer));
  } catch (const zor_json::EJsonPointerError& e) {
    // A position that lands on a '~' gets a message about the escape; other errors keep the
    // parser's own text.
    if (e.Position() < pointer.size() && pointer[e.Position()] == '~')
      BadPath(pointer, e.Position(), "'~' must be followed by 0 or 1 in a JSON Pointer");
    BadPath(pointer, e.Position(), e.what());
  }
  std::vector<PathStep> steps;
  for (const std::u16string& token : parsed.Tokens()) steps.push_back(Member(platform::ToUtf8(token)));
  return steps;
}

// A left-to-right scan in which needName is true only just after a '.'. For example,
// "items[1].name" gives the member items, index 1 and the member name.
std::vector<PathStep> ParseModelPath(const std::string& path) {
  std::vector<PathStep> steps;
  size_t i = 0;
  const auto nameChar = [](char c) {
    // Every byte from 0x80 up counts as part of a name, so UTF-8 names pass through whole.
    return static_cast<unsigned char>(c) >= 0x80 || (c > ' ' && std::strchr(".[](){},:\"'", c) == nullptr);
  };
  bool needName = false;  // after '.'
  while (i < path.size()) {
    const char c = path[i];
    if (c == '[') {
      const size_t close = path.find(']', i);
      if (close == std::string::npos) BadPath(path, i, "'[' is not closed by ']'");
      const std::string inside = path.substr(i + 1, close - i - 1);
      PathStep step;
      if (inside.empty()) {
        step.kind = PathStep::kLast;
      } else if (!ReadIndex(inside, step.index)) {
        // The column is that of the first character inside the brackets: "items[x]" fails at
        // column 7.
        BadPath(path, i + 1, "an index must be a non-negative integer");
      } else {
        // The digits are kept as a name too, so "[1]" applied to an object takes its member "1".
        step.is_index = true;
        step.name = inside;
      }
      steps.push_back(step);
      i = close + 1;
      needName = false;
    } else if (c == '.') {
      if (steps.empty() || needName) BadPath(path, i, "a name was expected before '.'");
      ++i;
      needName = true;
    } else if (nameChar(c)) {
      // Names are read greedily, so this is reached only straight after a ']', as in "[0]a".
      if (!steps.empty() && !needName) BadPath(path, i, "'.' or '[' was expected");
      const size_t start = i;
      while (i < path.size() && nameChar(path[i])) ++i;
      steps.push_back(Member(path.substr(start, i - start)));
      needName = false;
    } else if (c == '(') {
      BadPath(path, i, "method calls are not read by zor get");
    } else {
      BadPath(path, i, std::string("'") + OneLine(std::string(1, c)) + "' cannot stand in a path");
    }
  }
  if (needName) BadPath(path, path.size(), "a name was expected after '.'");
  return steps;
}

PathSelector::PathSelector(std::vector<PathStep> steps, zor_json::WriterOptions layout)
    : steps_(std::move(steps)), layout_(layout) {}

void PathSelector::Take(const zor_json::EventReader& reader, zor_json::Event event) {
  using zor_json::Event;
  // While a value is being copied, every event belongs to it and path matching rests.
  if (capturing_) {
    Capture(reader, event);
    return;
  }
  switch (event) {
    case Event::kName:
      // Equal counts mean that the innermost open container is on the path. Names inside skipped
      // containers are ignored.
      if (depth_ == frames_.size() && depth_ > 0) {
        const PathStep& step = steps_[frames_.size() - 1];
        frames_.back().name_matches = step.kind == PathStep::kMember && reader.Text() == step.name;
      }
      return;
    case Event::kEndObject:
    case Event::kEndArray:
      // Compared before depth_ drops, so the frame goes only when its own container closes, not
      // when a skipped one inside it does.
      if (depth_ == frames_.size()) frames_.pop_back();
      --depth_;
      return;
    default: ValueStarts(reader, event); return;
  }
}

// With the steps items and 1 on {"items":[5,6]}, the root and the array each push a frame. The 5
// has index 0 and is passed over; the 6 has index 1 and, with two frames for two steps, is
// captured.
void PathSelector::ValueStarts(const zor_json::EventReader& reader, zor_json::Event event) {
  using zor_json::Event;
  const bool container = event == Event::kBeginObject || event == Event::kBeginArray;
  // Is this value one the path reaches (by frames_.size() steps)?
  bool reached = false;
  if (depth_ == 0) {
    reached = true;
  } else if (depth_ == frames_.size()) {
    Frame& parent = frames_.back();
    const PathStep& step = steps_[frames_.size() - 1];
    if (parent.object) {
      reached = parent.name_matches;
    } else {
      // Counts each direct element, matching or not. Values nested in skipped elements never get
      // here, as depth_ is then larger than the number of frames.
      const uint64_t index = parent.next_index++;
      reached = step.kind == PathStep::kLast || (step.is_index && step.index == index);
    }
    // A later candidate replaces what an earlier one reached.
    if (reached) found_ = false;
  }
  // With no steps this holds for the root at once, so the empty path yields the whole document.
  if (reached && frames_.size() == steps_.size()) {
    capturing_ = true;
    capture_depth_ = depth_;
    captured_.clear();
    sink_ = std::make_unique<zor_json::StringSink>(captured_);
    writer_ = std::make_unique<zor_json::EventWriter>(*sink_, layout_);
    Capture(reader, event);
    return;
  }
  if (container) {
    ++depth_;
    if (reached) frames_.push_back(Frame{event == Event::kBeginObject});
  }
}

// A scalar leaves depth_ unchanged and finishes in the same call. A container raises it, so the
// copy ends at the matching close: for [1] begun at depth 1, the depth goes 2, 2, 1.
void PathSelector::Capture(const zor_json::EventReader& reader, zor_json::Event event) {
  using zor_json::Event;
  zor_json::WriteEvent(*writer_, reader, event);
  if (event == Event::kBeginObject || event == Event::kBeginArray) ++depth_;
  if (event == Event::kEndObject || event == Event::kEndArray) --depth_;
  if (depth_ != capture_depth_) return;
  writer_->Finish();
  capturing_ = false;
  found_ = true;
  // Copied only after the value has closed, so result_ holds a complete text. It counts only while
  // found_ is true, as a later candidate may clear that.
  result_ = captured_;
}

}  // namespace zor_cli
