// The compact and the readable writers.
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/strings.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/elements.h"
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
    code[static_cast<unsigned char>('"')] = '"';
    code[static_cast<unsigned char>('/')] = '/';
    code[static_cast<unsigned char>('\\')] = '\\';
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

  // The class decides, tested as number, string, boolean, null, list,
  // member entry, object; anything else writes nothing.
  void Write(const TLightJSONbase* value) {
    if (value == nullptr) return;
    switch (value->ModelClass()) {
      case TLightJSONclass::Number: WriteNumber(static_cast<const TLightJSONnumber*>(value)->NumberValue); return;
      case TLightJSONclass::String: WriteString(static_cast<const TLightJSONstring*>(value)->TextValue); return;
      case TLightJSONclass::Boolean:
        static_cast<const TLightJSONboolean*>(value)->BoolValue ? Put("true", 4) : Put("false", 5);
        return;
      case TLightJSONclass::Null: Put("null", 4); return;
      case TLightJSONclass::List: WriteContainer(value, '[', ']'); return;
      case TLightJSONclass::Entry: WriteEntry(*static_cast<const TLightJSONobjectmethod*>(value)); return;
      case TLightJSONclass::Object: WriteContainer(value, '{', '}'); return;
      case TLightJSONclass::Base:
      case TLightJSONclass::CustomList: return;
    }
  }

  void WriteEntry(const TLightJSONobjectmethod& entry) {
    WriteString(entry.EntryName);
    Put(':');
    Write(entry.EntryValue);
  }

  void WriteString(const std::u16string& text) {
    // Room for the quotes and the longest escape of every unit.
    Reserve(text.size() * 6 + 2);
    char* out = &buffer_[position_];
    *out++ = '"';
    const char16_t* unit = text.data();
    const char16_t* end = unit + text.size();
#if defined(__SSE2__)
    // Eight units at a time while none needs care: each is then one byte.
    // (Signed compares: units from 8000 hex up count as below a space.)
    const __m128i last = _mm_set1_epi16(0x7F), space = _mm_set1_epi16(0x20), quote = _mm_set1_epi16('"'),
                  solidus = _mm_set1_epi16('/'), backslash = _mm_set1_epi16('\\');
    while (end - unit >= 8) {
      __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(unit));
      __m128i special =
          _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi16(units, last), _mm_cmplt_epi16(units, space)),
                       _mm_or_si128(_mm_cmpeq_epi16(units, quote),
                                    _mm_or_si128(_mm_cmpeq_epi16(units, solidus), _mm_cmpeq_epi16(units, backslash))));
      if (_mm_movemask_epi8(special) != 0) break;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
      out += 8;
      unit += 8;
    }
#endif
    for (; unit < end; ++unit) {
      if (*unit >= 0x80) return WriteConvertedString(text);
      out = PutContentByte(static_cast<unsigned char>(*unit), out);
    }
    *out++ = '"';
    position_ = static_cast<size_t>(out - buffer_.data());
  }

 private:
  // A text with characters from 80 hex up goes through the code page.
  void WriteConvertedString(const std::u16string& text) {
    const std::string bytes = platform::ToAnsi(text);
    Reserve(bytes.size() * 6 + 2);
    char* out = &buffer_[position_];
    *out++ = '"';
    for (char byte : bytes) out = PutContentByte(static_cast<unsigned char>(byte), out);
    *out++ = '"';
    position_ = static_cast<size_t>(out - buffer_.data());
  }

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

  // REQUIRES: room for six bytes at `out`.
  static char* PutContentByte(unsigned char byte, char* out) {
    char code = kEscapes.code[byte];
    if (code == 0) {
      *out++ = static_cast<char>(byte);
    } else if (code != 'u') {
      *out++ = '\\';
      *out++ = code;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      std::memcpy(out, "\\u00", 4);
      out[4] = kHex[byte >> 4];
      out[5] = kHex[byte & 0x0F];
      out += 6;
    }
    return out;
  }

  void WriteNumber(long double value) {
    // The reader accepts no text for not-a-number or the infinities; null
    // keeps the output valid.
    if (!std::isfinite(value)) return Put("null", 4);
    Reserve(48);
    position_ += internal::FormatNumber15(value, &buffer_[position_]);
  }

  void WriteContainer(const TLightJSONbase* container, char open, char close) {
    const auto& elements = internal::ElementsAccess::Of(*static_cast<const TLightJSONcustomlist*>(container));
    Put(open);
    const size_t count = elements.size();
    for (size_t i = 0; i < count; ++i) {
      // Elements live apart in memory: fetch the next one while this one is written.
      if (i + 1 < count && elements[i + 1]) __builtin_prefetch(elements[i + 1]);
      if (i != 0) Put(',');
      Write(elements[i]);  // an empty slot writes nothing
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
  const TLightJSONclass modelClass = value ? value->ModelClass() : TLightJSONclass::Base;
  if (modelClass == TLightJSONclass::Object) {
    text = ReadableContainer(value, level, "{", "}");
  } else if (modelClass == TLightJSONclass::List) {
    text = ReadableContainer(value, level, "[", "]");
  } else if (modelClass == TLightJSONclass::Entry) {
    const auto* entry = static_cast<const TLightJSONobjectmethod*>(value);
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
