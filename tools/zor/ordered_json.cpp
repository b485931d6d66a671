// Reading documents into the light model through the event reader, and
// writing light trees with exact numbers.
#include "ordered_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "json/event_reader.h"
#include "json/event_writer.h"
#include "platform/strings.h"

namespace zor_cli {

using uLightJSON::TLightJSONbase;
using uLightJSON::TLightJSONclass;

namespace {

// An open container and the member name it will go under in its parent.
struct OpenContainer {
  // The tree owns a container only while it is open; when it closes, Place hands it to its parent
  // or makes it the root. The name is a copy because the reader loop overwrites its own variable
  // with each inner member name.
  LightTree container;
  std::u16string name;
};

// Puts a finished value where it belongs: under the innermost open container, or as the root when
// none is open. The name counts only for an object parent; a list ignores it.
void Place(std::vector<OpenContainer>& open, LightTree& root, const std::u16string& name, LightTree value) {
  if (open.empty()) {
    root = std::move(value);
    return;
  }
  TLightJSONbase* parent = open.back().container.get();
  if (parent->ModelClass() == TLightJSONclass::Object)
    static_cast<uLightJSON::TLightJSONobject*>(parent)->Add(name, value.get());
  else
    static_cast<uLightJSON::TLightJSONlist*>(parent)->Add(value.get());
  // The parent holds the node from here on, so the unique_ptr must let go or it would delete a
  // node still in the tree.
  value.release();
}

}  // namespace

LightTree ReadOrdered(const Input& input, NumberLiterals* literals) {
  zor_json::ReaderOptions options;
  options.utf16 = true;
  zor_json::EventReader reader(options);
  // The whole input is fed and finished before the first event, so a request for more input
  // further down can only be reported as an error.
  reader.Feed(input.bytes);
  reader.Finish();
  std::vector<OpenContainer> open;
  LightTree root;
  // The last member name read. It is not cleared after use, so list elements arrive at Place with
  // a stale name, which does no harm there.
  std::u16string name;
  for (;;) {
    switch (reader.Next()) {
      case zor_json::Event::kBeginObject:
        open.push_back({std::make_unique<uLightJSON::TLightJSONobject>(true), name});
        break;
      case zor_json::Event::kBeginArray: open.push_back({std::make_unique<uLightJSON::TLightJSONlist>(), name}); break;
      case zor_json::Event::kEndObject:
      case zor_json::Event::kEndArray: {
        // Moved out before the pop destroys the entry, and popped before Place so that the top is
        // the parent. For {"a":[1]}, the closing bracket pops the list and adds it to the object
        // under "a".
        OpenContainer done = std::move(open.back());
        open.pop_back();
        Place(open, root, done.name, std::move(done.container));
        break;
      }
      case zor_json::Event::kName: name = reader.Text16(); break;
      case zor_json::Event::kString:
        Place(open, root, name, LightTree(uLightJSON::TLightJSONstring::Generate(std::u16string(reader.Text16()))));
        break;
      case zor_json::Event::kNumber: {
        // Integers past 64 bits still fit the light model's 64-bit mantissa
        // up to 2^64; other numbers are their nearest double.
        long double number = reader.HasInt64() ? static_cast<long double>(reader.Int64()) : reader.Double();
        // Reparsed from the text because a double has too few bits: 9223372036854775809 would
        // round to 9223372036854775808. The copy gives strtold its terminating null.
        if (reader.IsInteger() && !reader.HasInt64())
          number = std::strtold(std::string(reader.Text()).c_str(), nullptr);
        if (number == 0 && reader.Text().front() == '-') number = -0.0L;  // -0 keeps its sign
        LightTree value(uLightJSON::TLightJSONnumber::Generate(number));
        // Keyed by the node's address, which stays the same when Place moves the pointer.
        // Assignment also replaces an entry left by a freed node at that address.
        if (literals) (*literals)[value.get()] = {number, std::string(reader.Text())};
        Place(open, root, name, std::move(value));
        break;
      }
      case zor_json::Event::kTrue:
        Place(open, root, name, LightTree(uLightJSON::TLightJSONboolean::Generate(true)));
        break;
      case zor_json::Event::kFalse:
        Place(open, root, name, LightTree(uLightJSON::TLightJSONboolean::Generate(false)));
        break;
      case zor_json::Event::kNull: Place(open, root, name, LightTree(uLightJSON::TLightJSONnull::Generate())); break;
      case zor_json::Event::kEndOfText: return root;
      case zor_json::Event::kNeedInput:
      case zor_json::Event::kError: {
        const zor_json::ReadError& error = reader.Error();
        // Unwinding frees the open containers and everything already placed in them.
        throw CommandError(kExitInput, input.name + ":" + std::to_string(error.line) + ":" +
                                           std::to_string(error.column) + ": " + error.message);
      }
    }
  }
}

namespace {

// UTF-16 as UTF-8, a lone surrogate in the three-byte form the event writer
// turns into its \u escape.
std::string Utf8Of(std::u16string_view text) {
  std::string out;
  size_t from = 0;
  // Each pass converts the well-formed run before a lone surrogate, then the surrogate itself; the
  // rest of the text follows after the loop.
  for (size_t lone; (lone = platform::FindUnpairedSurrogate(text, from)) != std::u16string_view::npos;
       from = lone + 1) {
    out += platform::ToUtf8(text.substr(from, lone - from));
    const char16_t unit = text[lone];
    // For example, 0xD800 becomes the bytes ED A0 80.
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
  out += platform::ToUtf8(text.substr(from));
  return out;
}

// Integers below 2^64 as their digits (and -0 with its sign); any other
// number in the shortest text that reads back as the same double, beyond
// the double range the largest double.
std::string NumberText(long double value) {
  // Ample for both branches: at most 20 digits and a sign, or 24 characters for a shortest double,
  // so the to_chars result needs no error check.
  char text[64];
  char* end = text;
  // The bound keeps the cast to uint64_t in range. 1e20 is whole but above it, so it takes the
  // other branch and comes out as 1e+20.
  if (value == std::trunc(value) && std::fabs(value) < 18446744073709551616.0L) {
    if (std::signbit(value)) *end++ = '-';
    end = std::to_chars(end, text + sizeof text, static_cast<uint64_t>(std::fabs(value))).ptr;
  } else {
    double number = static_cast<double>(value);
    // JSON has no infinity. An integer of 400 digits can reach this point through strtold and is
    // written as 1.7976931348623157e+308.
    if (std::isinf(number)) number = std::copysign(std::numeric_limits<double>::max(), number);
    end = std::to_chars(text, text + sizeof text, number).ptr;
  }
  return std::string(text, end);
}

void WriteScalar(zor_json::EventWriter& writer, const TLightJSONbase* value, const NumberLiterals* literals) {
  switch (value ? value->ModelClass() : TLightJSONclass::Null) {
    case TLightJSONclass::Number: {
      const long double number = static_cast<const uLightJSON::TLightJSONnumber*>(value)->NumberValue;
      if (literals) {
        const auto read = literals->find(value);
        // An untouched 1.50 goes out as 1.50, not 1.5. The signs are compared separately because 0
        // == -0 holds, and a zero whose sign changed must not reuse its old literal.
        if (read != literals->end() && read->second.value == number &&
            std::signbit(read->second.value) == std::signbit(number)) {
          writer.Number(read->second.text);
          return;
        }
      }
      writer.Number(NumberText(number));
      return;
    }
    case TLightJSONclass::String:
      writer.String(Utf8Of(static_cast<const uLightJSON::TLightJSONstring*>(value)->TextValue));
      return;
    case TLightJSONclass::Boolean:
      writer.Bool(static_cast<const uLightJSON::TLightJSONboolean*>(value)->BoolValue);
      return;
    default: writer.Null(); return;
  }
}

}  // namespace

std::string WriteOrdered(const TLightJSONbase* root, bool indent, const NumberLiterals* literals) {
  std::string text;
  zor_json::StringSink sink(text);
  zor_json::WriterOptions options;
  options.pretty = indent;
  zor_json::EventWriter writer(sink, options);
  // The open containers and the next element of each: no recursion, any depth.
  struct Open {
    const TLightJSONbase* container;
    // Index of the child to visit next, advanced before descending so that the walk resumes at the
    // following sibling.
    int32_t next;
  };
  std::vector<Open> open;
  const TLightJSONbase* value = root;
  for (;;) {
    const TLightJSONclass kind = value ? value->ModelClass() : TLightJSONclass::Null;
    if (kind == TLightJSONclass::Object || kind == TLightJSONclass::List) {
      kind == TLightJSONclass::Object ? writer.BeginObject() : writer.BeginArray();
      open.push_back({value, 0});
    } else {
      WriteScalar(writer, value, literals);
    }
    // Close what is done, then go on with the next element (a member's name first).
    bool more = false;
    // One pass may close several containers: after the 1 in {"a":[1]}, it ends the list, then the
    // object, and leaves the stack empty.
    while (!open.empty() && !more) {
      Open& top = open.back();
      const bool object = top.container->ModelClass() == TLightJSONclass::Object;
      if (top.next < top.container->GetCount()) {
        value = top.container->GetChild(top.next++);
        if (object) {
          // An object's children are entries pairing a name with a value; the walk goes on with
          // the value, and a null one is written as null.
          const auto* entry = static_cast<const uLightJSON::TLightJSONobjectmethod*>(value);
          writer.Name(Utf8Of(entry->EntryName));
          value = entry->EntryValue;
        }
        more = true;
      } else {
        object ? writer.EndObject() : writer.EndArray();
        open.pop_back();
      }
    }
    // Nothing is open any more, so the root is complete; a scalar or null root gets here on the
    // first pass.
    if (!more) break;
  }
  writer.Finish();
  text += '\n';
  return text;
}

}  // namespace zor_cli
