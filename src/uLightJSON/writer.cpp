// The compact and the readable writers.
#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/internal/json_escapes.h"
#include "platform/strings.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/elements.h"
#include "uLightJSON/internal/number_format.h"
#include "uLightJSON/internal/text.h"
#include "uLightJSON/internal/writers.h"

namespace uLightJSON {

namespace {

// One 8-bit output buffer and the walks that write a tree into it. Both
// walks keep their open containers on an explicit stack, so any depth the
// heap can hold is written without recursion, in one pass.
class TextWriter {
 public:
  // The compact writer's buffer starts as, and grows in steps of, 50000
  // bytes; the readable writer's starts small and doubles.
  static constexpr size_t kGrowth = 50000;
  enum class Growth { Steps, Doubling };

  TextWriter(Growth growth, internal::TextForm form) : growth_(growth), form_(form) {
    if (growth_ == Growth::Steps) buffer_.resize(kGrowth);
  }

  std::string Finish() {
    buffer_.resize(position_);
    return std::move(buffer_);
  }

  // Compact text of a value and everything under it. The class decides,
  // tested as number, string, boolean, null, list, member entry, object;
  // anything else writes nothing.
  void WriteCompact(const TLightJSONbase* value) {
    struct Open {
      const std::vector<TLightJSONbase*>* elements;
      size_t next;
      char close;
    };
    std::vector<Open> open;
    for (;;) {
      // Down: a member entry goes on to its value, a container to its first element.
      while (value != nullptr) {
        const TLightJSONclass modelClass = value->ModelClass();
        if (modelClass == TLightJSONclass::Entry) {
          const auto* entry = static_cast<const TLightJSONobjectmethod*>(value);
          WriteString(entry->EntryName);
          Put(':');
          value = entry->EntryValue;
        } else if (modelClass == TLightJSONclass::List || modelClass == TLightJSONclass::Object) {
          const auto& elements = internal::ElementsAccess::Of(*static_cast<const TLightJSONcustomlist*>(value));
          const char close = modelClass == TLightJSONclass::List ? ']' : '}';
          Put(close == ']' ? '[' : '{');
          if (elements.empty()) {
            Put(close);
            value = nullptr;
          } else {
            open.push_back({&elements, 1, close});
            value = Fetch(elements, 0);
          }
        } else {
          WriteScalar(value);
          value = nullptr;
        }
      }
      // Up: the next element of the innermost open container, closing those
      // that are done. An empty slot writes nothing between its commas.
      for (;;) {
        if (open.empty()) return;
        Open& top = open.back();
        if (top.next < top.elements->size()) {
          Put(',');
          value = Fetch(*top.elements, top.next++);
          break;
        }
        Put(top.close);
        open.pop_back();
      }
    }
  }

  // Indented text of a value written at `level`: each element of a list or
  // object on its own line (CR LF) after two spaces per level, a member
  // entry's value at the entry's own level, scalars as the compact writer
  // writes them. A container's elements are read through GetCount (once)
  // and GetChild, unless it is one of the model's own list and object
  // classes, whose slots are read directly. The separator before an element
  // is written when anything was written for the container's elements so far
  // (which differs from "not the first element" only for an empty element
  // at a level below 1).
  void WriteReadable(const TLightJSONbase* value, int64_t level) {
    struct Open {
      const TLightJSONbase* container;
      const std::vector<TLightJSONbase*>* elements;  // or null: through GetChild
      int32_t count;
      int32_t next;
      int64_t level;     // the level its elements are written at
      size_t itemsFrom;  // where the text of its elements starts
      char close;
    };
    std::vector<Open> open;
    for (;;) {
      while (value != nullptr) {
        const TLightJSONclass modelClass = value->ModelClass();
        if (modelClass == TLightJSONclass::Entry) {
          const auto* entry = static_cast<const TLightJSONobjectmethod*>(value);
          WriteString(entry->EntryName);
          Put(':');
          value = entry->EntryValue;
        } else if (modelClass == TLightJSONclass::List || modelClass == TLightJSONclass::Object) {
          const bool list = modelClass == TLightJSONclass::List;
          // (Each class is matched against its own type only: type_info
          // compares its names when the types differ.)
          const std::vector<TLightJSONbase*>* elements = nullptr;
          int32_t count;
          if (typeid(*value) == (list ? typeid(TLightJSONlist) : typeid(TLightJSONobject))) {
            elements = &internal::ElementsAccess::Of(*static_cast<const TLightJSONcustomlist*>(value));
            count = static_cast<int32_t>(elements->size());
          } else {
            count = value->GetCount();
          }
          // The line break after the bracket is taken back if the elements write nothing.
          Put(list ? "[\r\n" : "{\r\n", 3);
          open.push_back({value, elements, count, 0, level + 1, position_, list ? ']' : '}'});
          PrepareLineStarts(level + 1);
          value = nullptr;
        } else {
          WriteScalar(value);
          value = nullptr;
        }
      }
      for (;;) {
        if (open.empty()) return;
        Open& top = open.back();
        if (top.next < top.count) {
          WriteLineStart(position_ != top.itemsFrom, top.level);
          level = top.level;
          const int32_t index = top.next++;
          value = top.elements ? Fetch(*top.elements, static_cast<size_t>(index)) : top.container->GetChild(index);
          break;
        }
        if (position_ == top.itemsFrom) {
          position_ -= 2;
        } else {
          Put("\r\n", 2);
          WriteLineStart(false, top.level - 1);
        }
        Put(top.close);
        open.pop_back();
      }
    }
  }

 private:
  // The element at `index`, with the one after it already on its way into
  // the cache (elements live apart in memory).
  static const TLightJSONbase* Fetch(const std::vector<TLightJSONbase*>& elements, size_t index) {
    if (index + 1 < elements.size() && elements[index + 1]) __builtin_prefetch(elements[index + 1]);
    return elements[index];
  }

  // Numbers, strings, booleans and null; any other class writes nothing.
  void WriteScalar(const TLightJSONbase* value) {
    switch (value->ModelClass()) {
      case TLightJSONclass::Number: WriteNumber(static_cast<const TLightJSONnumber*>(value)->NumberValue); return;
      case TLightJSONclass::String: WriteString(static_cast<const TLightJSONstring*>(value)->TextValue); return;
      case TLightJSONclass::Boolean:
        static_cast<const TLightJSONboolean*>(value)->BoolValue ? Put("true", 4) : Put("false", 5);
        return;
      case TLightJSONclass::Null: Put("null", 4); return;
      default: return;
    }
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

  // A text with characters from 80 hex up goes through the code page, or
  // is written as UTF-8.
  void WriteConvertedString(const std::u16string& text) {
    if (form_ == internal::TextForm::Utf8) return WriteUtf8String(text);
    const std::string bytes = platform::ToAnsi(text);
    Reserve(bytes.size() * 6 + 2);
    char* out = &buffer_[position_];
    *out++ = '"';
    for (char byte : bytes) out = PutContentByte(static_cast<unsigned char>(byte), out);
    *out++ = '"';
    position_ = static_cast<size_t>(out - buffer_.data());
  }

  // UTF-8 cannot carry a lone surrogate: it is written as its \u escape,
  // which the reader turns back into the unit.
  void WriteUtf8String(const std::u16string& text) {
    Put('"');
    size_t run = 0;
    for (;;) {
      const size_t lone = platform::FindUnpairedSurrogate(text, run);
      const std::string bytes = platform::ToUtf8(std::u16string_view(text).substr(run, lone - run));
      Reserve(bytes.size() * 6 + 6);
      char* out = &buffer_[position_];
      for (char byte : bytes) out = PutContentByte(static_cast<unsigned char>(byte), out);
      position_ = static_cast<size_t>(out - buffer_.data());
      if (lone == std::u16string::npos) break;
      static const char kHex[] = "0123456789ABCDEF";
      const char16_t unit = text[lone];
      const char escape[6] = {
          '\\', 'u', kHex[unit >> 12], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF], kHex[unit & 0xF]};
      Put(escape, sizeof escape);
      run = lone + 1;
    }
    Put('"');
  }

  void Reserve(size_t count) {
    if (buffer_.size() - position_ < count) Grow(count);
  }
  __attribute__((noinline)) void Grow(size_t count) {
    if (growth_ == Growth::Steps) {
      while (buffer_.size() - position_ < count) buffer_.resize(buffer_.size() + kGrowth);
    } else {
      buffer_.resize(std::max({buffer_.size() * 2, position_ + count, size_t{256}}));
    }
  }
  void Put(char c) {
    Reserve(1);
    buffer_[position_++] = c;
  }
  void Put(const char* bytes, size_t count) {
    Reserve(count);
    std::memcpy(&buffer_[position_], bytes, count);
    position_ += count;
  }
  // The text before an element of a readable container: ",\r\n" when
  // `separated`, then two spaces per level (none at levels below 1). It is
  // copied from lineStarts_, which holds ",\r\n" and the spaces of the
  // deepest level prepared so far, and room for an overlong copy.
  static constexpr size_t kShortCopy = 32;
  void PrepareLineStarts(int64_t level) {
    const size_t needed = 3 + static_cast<size_t>(std::max<int64_t>(level, 0)) * 2 + kShortCopy;
    if (lineStarts_.size() < needed) {
      lineStarts_.resize(std::max(needed, lineStarts_.size() * 2), ' ');
      std::memcpy(lineStarts_.data(), ",\r\n", 3);
    }
  }
  void WriteLineStart(bool separated, int64_t level) {
    const size_t count = (separated ? 3 : 0) + static_cast<size_t>(std::max<int64_t>(level, 0)) * 2;
    const char* from = lineStarts_.data() + (separated ? 0 : 3);
    Reserve(kShortCopy + count);
    char* out = &buffer_[position_];
    if (count <= kShortCopy)
      std::memcpy(out, from, kShortCopy);
    else
      std::memcpy(out, from, count);
    position_ += count;
  }

  // REQUIRES: room for six bytes at `out`.
  static char* PutContentByte(unsigned char byte, char* out) {
    char code = platform::internal::kJsonEscapes.code[byte];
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

  void WriteNumber(const long double& value) {
    // The reader accepts no text for not-a-number or the infinities; null
    // keeps the output valid.
    if (!internal::IsFiniteNumber(value)) return Put("null", 4);
    Reserve(internal::kNumberTextRoom);
    position_ += internal::FormatNumber(value, &buffer_[position_]);
  }

  const Growth growth_;
  const internal::TextForm form_;
  std::string buffer_;
  size_t position_ = 0;
  std::string lineStarts_ = ",\r\n" + std::string(kShortCopy, ' ');
};

}  // namespace

namespace internal {

std::string GenerateCompact(const TLightJSONbase* value, TextForm form) {
  TextWriter writer(TextWriter::Growth::Steps, form);
  writer.WriteCompact(value);
  return writer.Finish();
}

std::string GenerateReadable(const TLightJSONbase* value, int32_t level, TextForm form) {
  TextWriter writer(TextWriter::Growth::Doubling, form);
  writer.WriteReadable(value, level);
  return writer.Finish();
}

}  // namespace internal

std::string TLightJSON::GenerateText(const TLightJSONbase* value) {
  return internal::GenerateCompact(value, internal::TextForm::SystemCodePage);
}

std::string GenerateReadableText(const TLightJSONbase* value, int32_t& level) {
  // The level is only read, so it is unchanged on return even when writing raises.
  return internal::GenerateReadable(value, level, internal::TextForm::SystemCodePage);
}

}  // namespace uLightJSON
