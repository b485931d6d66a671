// Reading documents into the light model through the event reader, and
// writing light trees with exact numbers.
#include "ordered_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "json/event_reader.h"
#include "platform/strings.h"

namespace zor_cli {

using uLightJSON::TLightJSONbase;
using uLightJSON::TLightJSONclass;

namespace {

// An open container and the member name it will go under in its parent.
struct OpenContainer {
  LightTree container;
  std::u16string name;
};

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
  value.release();
}

}  // namespace

LightTree ReadOrdered(const Input& input) {
  zor_json::ReaderOptions options;
  options.utf16 = true;
  zor_json::EventReader reader(options);
  reader.Feed(input.bytes);
  reader.Finish();
  std::vector<OpenContainer> open;
  LightTree root;
  std::u16string name;
  for (;;) {
    switch (reader.Next()) {
      case zor_json::Event::kBeginObject:
        open.push_back({std::make_unique<uLightJSON::TLightJSONobject>(true), name});
        break;
      case zor_json::Event::kBeginArray: open.push_back({std::make_unique<uLightJSON::TLightJSONlist>(), name}); break;
      case zor_json::Event::kEndObject:
      case zor_json::Event::kEndArray: {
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
        if (reader.IsInteger() && !reader.HasInt64())
          number = std::strtold(std::string(reader.Text()).c_str(), nullptr);
        if (number == 0 && reader.Text().front() == '-') number = -0.0L;  // -0 keeps its sign
        Place(open, root, name, LightTree(uLightJSON::TLightJSONnumber::Generate(number)));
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
        throw CommandError(kExitInput, input.name + ":" + std::to_string(error.line) + ":" +
                                           std::to_string(error.column) + ": " + error.message);
      }
    }
  }
}

namespace {

class OrderedWriter {
 public:
  explicit OrderedWriter(bool indent) : indent_(indent) {}

  std::string Write(const TLightJSONbase* root) {
    struct Open {
      const TLightJSONbase* container;
      int32_t next;
    };
    std::vector<Open> open;
    const TLightJSONbase* value = root;
    for (;;) {
      if (IsContainer(value) && value->GetCount() > 0) {
        out_ += value->ModelClass() == TLightJSONclass::Object ? '{' : '[';
        open.push_back({value, 0});
      } else {
        Scalar(value);
      }
      // Up: close what is done, then go on to the next element.
      bool next = false;
      while (!open.empty() && !next) {
        Open& top = open.back();
        if (top.next < top.container->GetCount()) {
          if (top.next > 0) out_ += ',';
          Break(open.size());
          value = Element(top.container, top.next++);
          next = true;
          continue;
        }
        const bool object = top.container->ModelClass() == TLightJSONclass::Object;
        open.pop_back();
        Break(open.size());
        out_ += object ? '}' : ']';
      }
      if (!next) break;
    }
    out_ += '\n';
    return std::move(out_);
  }

 private:
  static bool IsContainer(const TLightJSONbase* value) {
    return value && (value->ModelClass() == TLightJSONclass::Object || value->ModelClass() == TLightJSONclass::List);
  }

  // The element to write next; a member writes its name first.
  const TLightJSONbase* Element(const TLightJSONbase* container, int32_t index) {
    if (container->ModelClass() != TLightJSONclass::Object) return container->GetChild(index);
    const auto* entry = static_cast<const uLightJSON::TLightJSONobjectmethod*>(container->GetChild(index));
    String(entry->EntryName);
    out_ += indent_ ? ": " : ":";
    return entry->EntryValue;
  }

  void Break(size_t depth) {
    if (!indent_) return;
    out_ += '\n';
    out_.append(depth * 2, ' ');
  }

  void Scalar(const TLightJSONbase* value) {
    switch (value ? value->ModelClass() : TLightJSONclass::Null) {
      case TLightJSONclass::Number:
        Number(static_cast<const uLightJSON::TLightJSONnumber*>(value)->NumberValue);
        return;
      case TLightJSONclass::String: String(static_cast<const uLightJSON::TLightJSONstring*>(value)->TextValue); return;
      case TLightJSONclass::Boolean:
        out_ += static_cast<const uLightJSON::TLightJSONboolean*>(value)->BoolValue ? "true" : "false";
        return;
      case TLightJSONclass::Object: out_ += "{}"; return;
      case TLightJSONclass::List: out_ += "[]"; return;
      default: out_ += "null"; return;
    }
  }

  // Integers below 2^64 as their digits (and -0 with its sign); any other
  // number in the shortest text that reads back as the same double, beyond
  // the double range the largest double.
  void Number(long double value) {
    char text[64];
    if (value == std::trunc(value) && std::fabs(value) < 18446744073709551616.0L) {
      if (std::signbit(value)) out_ += '-';
      const auto done = std::to_chars(text, text + sizeof text, static_cast<uint64_t>(std::fabs(value)));
      out_.append(text, done.ptr);
      return;
    }
    double number = static_cast<double>(value);
    if (std::isinf(number)) number = std::copysign(std::numeric_limits<double>::max(), number);
    const auto done = std::to_chars(text, text + sizeof text, number);
    out_.append(text, done.ptr);
  }

  void String(const std::u16string& text) {
    out_ += '"';
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t unit = text[i];
      const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
      const bool paired = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
      if (unit >= 0x20 && unit != u'"' && unit != u'\\' && !(low || (high && !paired))) {
        if (paired) ++i;
        continue;
      }
      out_ += platform::ToUtf8(std::u16string_view(text).substr(start, i - start));
      start = i + 1;
      switch (unit) {
        case u'"': out_ += "\\\""; break;
        case u'\\': out_ += "\\\\"; break;
        case u'\b': out_ += "\\b"; break;
        case u'\f': out_ += "\\f"; break;
        case u'\n': out_ += "\\n"; break;
        case u'\r': out_ += "\\r"; break;
        case u'\t': out_ += "\\t"; break;
        default: {
          static const char kHex[] = "0123456789abcdef";
          out_ += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) out_ += kHex[(unit >> shift) & 0xF];
        }
      }
    }
    out_ += platform::ToUtf8(std::u16string_view(text).substr(start));
    out_ += '"';
  }

  bool indent_;
  std::string out_;
};

}  // namespace

std::string WriteOrdered(const TLightJSONbase* value, bool indent) { return OrderedWriter(indent).Write(value); }

}  // namespace zor_cli
