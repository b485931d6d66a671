// The compact and the readable writers.
#include <cmath>
#include <cstring>

#include "platform/strings.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/text.h"

namespace uLightJSON {

namespace {

// What a byte of string content is written as: 0 for itself, a letter for a
// two-byte escape, 'u' for \u00XX.
struct EscapeTable {
  char code[256];
  constexpr EscapeTable() : code() {
    for (int b = 0; b < 0x20; ++b) code[b] = 'u';
    code[0x08] = 'b';
    code[0x09] = 't';
    code[0x0A] = 'n';
    code[0x0C] = 'f';
    code[0x0D] = 'r';
    code['"'] = '"';
    code['/'] = '/';
    code['\\'] = '\\';
  }
};
constexpr EscapeTable kEscapes;

// An 8-bit buffer that grows in steps of 50000 bytes.
class CompactWriter {
 public:
  static constexpr size_t kGrowth = 50000;

  // The readable writer starts small: it writes one scalar or name at a time.
  explicit CompactWriter(size_t initialSize = kGrowth) { buffer_.resize(initialSize); }

  std::string Finish() {
    buffer_.resize(position_);
    return std::move(buffer_);
  }

  void Write(const TLightJSONbase* value) {
    if (value == nullptr) return;
    switch (value->SelfType()) {
      case jsNumber: WriteNumber(static_cast<const TLightJSONnumber*>(value)->NumberValue); return;
      case jsString: WriteString(static_cast<const TLightJSONstring*>(value)->TextValue); return;
      case jsBoolean:
        static_cast<const TLightJSONboolean*>(value)->BoolValue ? Put("true", 4) : Put("false", 5);
        return;
      case jsNull: Put("null", 4); return;
      case jsList: WriteContainer(value, '[', ']'); return;
      case jsObject: WriteContainer(value, '{', '}'); return;
      case jsBase:
        if (const auto* entry = dynamic_cast<const TLightJSONobjectmethod*>(value)) WriteEntry(*entry);
        return;  // a plain base value writes nothing
    }
  }

  void WriteEntry(const TLightJSONobjectmethod& entry) {
    WriteString(entry.EntryName);
    Put(':');
    Write(entry.EntryValue);
  }

  void WriteString(const std::u16string& text) {
    bool ascii = true;
    for (char16_t unit : text)
      if (unit >= 0x80) {
        ascii = false;
        break;
      }
    Put('"');
    if (ascii) {
      for (char16_t unit : text) PutContentByte(static_cast<unsigned char>(unit));
    } else {
      for (char byte : platform::ToAnsi(text)) PutContentByte(static_cast<unsigned char>(byte));
    }
    Put('"');
  }

 private:
  void Reserve(size_t count) {
    while (buffer_.size() - position_ < count) buffer_.resize(buffer_.size() + kGrowth);
  }
  void Put(char c) {
    if (position_ == buffer_.size()) buffer_.resize(buffer_.size() + kGrowth);
    buffer_[position_++] = c;
  }
  void Put(const char* bytes, size_t count) {
    Reserve(count);
    std::memcpy(&buffer_[position_], bytes, count);
    position_ += count;
  }

  void PutContentByte(unsigned char byte) {
    char code = kEscapes.code[byte];
    if (code == 0) {
      Put(static_cast<char>(byte));
    } else if (code != 'u') {
      char escape[2] = {'\\', code};
      Put(escape, 2);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      char escape[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0x0F]};
      Put(escape, 6);
    }
  }

  void WriteNumber(long double value) {
    // The reader accepts no text for not-a-number or the infinities; null
    // keeps the output valid.
    if (!std::isfinite(value)) return Put("null", 4);
    char text[48];
    Put(text, internal::FormatNumber15(value, text));
  }

  void WriteContainer(const TLightJSONbase* container, char open, char close) {
    Put(open);
    const int32_t count = container->GetCount();
    for (int32_t i = 0; i < count; ++i) {
      if (i != 0) Put(',');
      Write(container->GetChild(i));  // an empty slot writes nothing
    }
    Put(close);
  }

  std::string buffer_;
  size_t position_ = 0;
};

std::string Indentation(int32_t level) { return level > 0 ? std::string(static_cast<size_t>(level) * 2, ' ') : ""; }

std::string ReadableContainer(const TLightJSONbase* container, int32_t& level, const char* open, const char* close) {
  std::string items;
  const int32_t count = container->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    if (!items.empty()) items += ",\r\n";
    items += Indentation(level);
    items += GenerateReadableText(container->GetChild(i), level);
  }
  if (items.empty()) return std::string(open) + close;
  return std::string(open) + "\r\n" + items + "\r\n" + Indentation(level - 1) + close;
}

}  // namespace

std::string TLightJSON::GenerateText(const TLightJSONbase* value) {
  CompactWriter writer;
  writer.Write(value);
  return writer.Finish();
}

std::string GenerateReadableText(const TLightJSONbase* value, int32_t& level) {
  ++level;
  std::string text;
  if (value != nullptr && value->SelfType() == jsObject) {
    text = ReadableContainer(value, level, "{", "}");
  } else if (value != nullptr && value->SelfType() == jsList) {
    text = ReadableContainer(value, level, "[", "]");
  } else if (const auto* entry = dynamic_cast<const TLightJSONobjectmethod*>(value)) {
    CompactWriter name(64);
    name.WriteString(entry->EntryName);
    text = name.Finish();
    --level;
    text += ':';
    text += GenerateReadableText(entry->EntryValue, level);
    ++level;
  } else {
    CompactWriter scalar(64);
    scalar.Write(value);
    text = scalar.Finish();
  }
  --level;
  return text;
}

}  // namespace uLightJSON
