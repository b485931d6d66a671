// The compact and the readable writers.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json_common/internal/json_escapes.h"
#include "json_common/internal/text_tables.h"
#include "json_common/internal/utf8_escape.h"
#include "platform/strings.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/elements.h"
#include "uLightJSON/internal/number_format.h"
#include "uLightJSON/internal/text.h"
#include "uLightJSON/internal/writers.h"

namespace uLightJSON {

namespace {

[[noreturn]] void RaiseCapacity() {
  throw ELightCapacityError("JSON text longer than the writers make (" + std::to_string(internal::TextLimit()) +
                            " bytes)");
}

// The bytes written so far: blocks filled one after the other and joined
// into one text, allocated once at its exact size, at the end. When a block
// has no room left, a new one is taken and the full one kept as it is, so
// nothing written is copied before the join, no byte is stored before it is
// written, and the blocks stay small enough for the heap to hand the same
// memory back call after call. (A doubling buffer copies everything about
// once more, and its large blocks often come fresh from the system, each
// page faulting on first touch.)
class Output {
 public:
  // At least `count` bytes of room at Cursor().
  void Reserve(size_t count) {
    if (static_cast<size_t>(end_ - cursor_) < count) NewBlock(count);
  }
  char* Cursor() const { return cursor_; }
  // After writing up to `to`, which Reserve made room for.
  void MoveTo(char* to) { cursor_ = to; }
  // The count of bytes written so far.
  size_t Position() const { return before_ + static_cast<size_t>(cursor_ - block_); }
  // Drops the last `count` bytes written. REQUIRES: count <= Position().
  void TakeBack(size_t count) {
    while (count > 0) {
      const size_t here = static_cast<size_t>(cursor_ - block_);
      if (here > 0) {
        const size_t taken = std::min(count, here);
        cursor_ -= taken;
        count -= taken;
      } else {
        Filled& last = filled_.back();
        const size_t taken = std::min(count, last.size);
        last.size -= taken;
        before_ -= taken;
        count -= taken;
        if (last.size == 0) filled_.pop_back();
      }
    }
  }
  std::string Join() const {
    std::string text;
    text.reserve(Position());
    for (const Filled& block : filled_) text.append(block.bytes.get(), block.size);
    text.append(block_, static_cast<size_t>(cursor_ - block_));
    return text;
  }

 private:
  // Blocks start at 4 KiB and double up to 64 KiB (below the size the heap
  // serves from fresh system pages); a longer piece gets a block of its own.
  static constexpr size_t kFirstBlock = 4096, kLargestBlock = 65536;

  __attribute__((noinline)) void NewBlock(size_t count) {
    const size_t used = static_cast<size_t>(cursor_ - block_);
    if (before_ + used > internal::TextLimit()) RaiseCapacity();  // the text written so far is past the limit
    if (used > 0) {
      filled_.push_back({std::move(current_), used});
      before_ += used;
    }
    nextSize_ = std::min(nextSize_ * 2, kLargestBlock);
    const size_t size = std::max(nextSize_, count);
    current_.reset(new char[size]);
    block_ = cursor_ = current_.get();
    end_ = block_ + size;
  }

  struct Filled {
    std::unique_ptr<char[]> bytes;
    size_t size;
  };
  std::vector<Filled> filled_;
  std::unique_ptr<char[]> current_;
  char* block_ = nullptr;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  size_t before_ = 0;  // bytes in filled_
  size_t nextSize_ = kFirstBlock / 2;
};

// The walk that writes a tree into an Output, compact or readable. It keeps
// its open containers on an explicit stack, so any depth the heap can hold
// is written without recursion, in one pass.
class TextWriter {
 public:
  explicit TextWriter(const internal::TextLayout& layout)
      : form_(layout.form),
        readable_(layout.readable),
        escapeSlash_(layout.escape_slash),
        asciiOnly_(layout.ascii_only),
        exactNumbers_(layout.exact_numbers),
        width_(std::clamp(layout.width, 0, 32)),
        lineEnd_(layout.crlf ? "\r\n" : "\n") {
    lineStarts_ = "," + lineEnd_ + std::string(kShortCopy, ' ');
  }

  // The text; raises ELightCapacityError past the size limit (NewBlock
  // stops a text that keeps growing long before).
  std::string Finish() const {
    if (output_.Position() > internal::TextLimit()) RaiseCapacity();
    return output_.Join();
  }

  // The text of a value written at `level` and everything under it. The
  // class decides, tested as number, string, boolean, null, list, member
  // entry, object; anything else writes nothing. A member entry writes its
  // name, a colon and its value (at the entry's own level).
  //
  // Compact: no whitespace; an empty slot writes nothing between its commas.
  // Readable: each element of a list or object on its own line (CR LF)
  // after two spaces per level (none at levels below 1). A container's
  // elements are read through GetCount (once) and GetChild, unless it is
  // one of the model's own list and object classes, whose slots are read
  // directly (the compact text reads every list and object's slots). The
  // separator before an element is written when anything was written for
  // the container's elements so far (which differs from "not the first
  // element" only for an empty element at a level below 1).
  void Write(const TLightJSONbase* value, int64_t level) {
    for (;;) {
      // Down: a member entry goes on to its value, a container is opened.
      while (value != nullptr) {
        const TLightJSONclass modelClass = value->ModelClass();
        if (modelClass == TLightJSONclass::Entry) {
          const auto* entry = static_cast<const TLightJSONobjectmethod*>(value);
          WriteString(entry->EntryName);
          Put(':');
          value = entry->EntryValue;
        } else if (modelClass == TLightJSONclass::List || modelClass == TLightJSONclass::Object) {
          OpenContainer(value, modelClass == TLightJSONclass::List, level);
          value = nullptr;
        } else {
          WriteScalar(value);
          value = nullptr;
        }
      }
      // Up: the next element of the innermost open container, closing those
      // that are done.
      for (;;) {
        if (open_.empty()) return;
        Open& top = open_.back();
        if (top.next < top.count) {
          if (readable_) {
            WriteLineStart(output_.Position() != top.itemsFrom, top.level);
          } else if (top.next > 0) {
            Put(',');
          }
          level = top.level;
          const int32_t index = top.next++;
          value = top.elements ? Fetch(*top.elements, static_cast<size_t>(index)) : top.container->GetChild(index);
          break;
        }
        CloseContainer(top);
        open_.pop_back();
      }
    }
  }

 private:
  struct Open {
    const TLightJSONbase* container;
    const std::vector<TLightJSONbase*>* elements;  // or null: through GetChild
    int32_t count;
    int32_t next;
    int64_t level;     // the level its elements are written at
    size_t itemsFrom;  // where the text of its elements starts
    char close;
  };

  void OpenContainer(const TLightJSONbase* value, bool list, int64_t level) {
    const std::vector<TLightJSONbase*>* elements = nullptr;
    int32_t count;
    // (Each class is matched against its own type only: type_info compares
    // its names when the types differ.)
    if (!readable_ || typeid(*value) == (list ? typeid(TLightJSONlist) : typeid(TLightJSONobject))) {
      elements = &internal::ElementsAccess::Of(*static_cast<const TLightJSONcustomlist*>(value));
      count = static_cast<int32_t>(elements->size());
    } else {
      count = value->GetCount();
    }
    if (readable_) {
      // The line break after the bracket is taken back if the elements write nothing.
      Put(list ? '[' : '{');
      Put(lineEnd_.data(), lineEnd_.size());
      PrepareLineStarts(level + 1);
    } else {
      Put(list ? '[' : '{');
    }
    open_.push_back({value, elements, count, 0, level + 1, output_.Position(), list ? ']' : '}'});
  }

  void CloseContainer(const Open& top) {
    if (readable_) {
      if (output_.Position() == top.itemsFrom) {
        output_.TakeBack(lineEnd_.size());
      } else {
        Put(lineEnd_.data(), lineEnd_.size());
        WriteLineStart(false, top.level - 1);
      }
    }
    Put(top.close);
  }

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
    output_.Reserve(text.size() * 6 + 2);
    char* out = output_.Cursor();
    *out++ = '"';
    if (form_ == internal::TextForm::Utf8) {
      out = zor_json::internal::PutUtf8Escaped<true>(out, text.data(), text.size(), escapeSlash_, asciiOnly_);
      *out++ = '"';
      output_.MoveTo(out);
      return;
    }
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
      if (!zor_json::internal::IsAscii(*unit)) return WriteConvertedString(text);
      out = PutContentByte(static_cast<unsigned char>(*unit), out);
    }
    *out++ = '"';
    output_.MoveTo(out);
  }

  // A text with characters from 80 hex up goes through the code page.
  void WriteConvertedString(const std::u16string& text) {
    const std::string bytes = platform::ToAnsi(text);
    output_.Reserve(bytes.size() * 6 + 2);
    char* out = output_.Cursor();
    *out++ = '"';
    for (char byte : bytes) out = PutContentByte(static_cast<unsigned char>(byte), out);
    *out++ = '"';
    output_.MoveTo(out);
  }

  void Put(char c) {
    output_.Reserve(1);
    char* out = output_.Cursor();
    *out = c;
    output_.MoveTo(out + 1);
  }
  void Put(const char* bytes, size_t count) {
    output_.Reserve(count);
    char* out = output_.Cursor();
    std::memcpy(out, bytes, count);
    output_.MoveTo(out + count);
  }
  // The text before an element of a readable container: a comma and the
  // line end when `separated`, then width_ spaces per level (none at levels
  // below 1). It is copied from lineStarts_, which holds the comma, the line
  // end and the spaces of the deepest level prepared so far, and room for an
  // overlong copy.
  static constexpr size_t kShortCopy = 32;
  void PrepareLineStarts(int64_t level) {
    const size_t needed = 1 + lineEnd_.size() + Spaces(level) + kShortCopy;
    if (lineStarts_.size() < needed) lineStarts_.resize(std::max(needed, lineStarts_.size() * 2), ' ');
  }
  void WriteLineStart(bool separated, int64_t level) {
    const size_t head = 1 + lineEnd_.size();
    const size_t count = (separated ? head : 0) + Spaces(level);
    const char* from = lineStarts_.data() + (separated ? 0 : head);
    output_.Reserve(kShortCopy + count);
    char* out = output_.Cursor();
    if (count <= kShortCopy)
      std::memcpy(out, from, kShortCopy);
    else
      std::memcpy(out, from, count);
    output_.MoveTo(out + count);
  }

  // REQUIRES: room for six bytes at `out`.
  static char* PutContentByte(unsigned char byte, char* out) {
    char code = zor_json::internal::kJsonEscapes.code[byte];
    if (code == 0) {
      *out++ = static_cast<char>(byte);
    } else if (code != 'u') {
      *out++ = '\\';
      *out++ = code;
    } else {
      const char* const kHex = zor_json::internal::kHexDigitsUpper;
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
    output_.Reserve(internal::kNumberTextRoom);
    char* out = output_.Cursor();
    output_.MoveTo(out +
                   (exactNumbers_ ? internal::FormatNumberExact(value, out) : internal::FormatNumber(value, out)));
  }

  size_t Spaces(int64_t level) const { return static_cast<size_t>(std::max<int64_t>(level, 0)) * width_; }

  const internal::TextForm form_;
  const bool readable_;
  const bool escapeSlash_;
  const bool asciiOnly_;
  const bool exactNumbers_;
  const size_t width_;
  const std::string lineEnd_;
  std::vector<Open> open_;
  Output output_;
  std::string lineStarts_;
};

}  // namespace

namespace internal {

namespace {
std::atomic<size_t> g_textLimit{kMaxTextBytes};
}  // namespace

size_t TextLimit() noexcept { return g_textLimit.load(std::memory_order_relaxed); }
size_t SetTextLimit(size_t bytes) noexcept { return g_textLimit.exchange(bytes, std::memory_order_relaxed); }

std::string Generate(const TLightJSONbase* value, int64_t level, const TextLayout& layout) {
  TextWriter writer(layout);
  writer.Write(value, level);
  return writer.Finish();
}

std::string GenerateCompact(const TLightJSONbase* value, TextForm form) {
  TextLayout layout;
  layout.form = form;
  return Generate(value, 0, layout);
}

std::string GenerateReadable(const TLightJSONbase* value, int32_t level, TextForm form) {
  TextLayout layout;
  layout.form = form;
  layout.readable = true;
  return Generate(value, level, layout);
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
