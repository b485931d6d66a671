// Writing values as JSON text: the recursive walk, escaping, number texts
// and the entry points AsJSon, SaveTo and CalcSize.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "docjson.h"
#include "docjson/internal/double_text.h"
#include "docjson/internal/limits.h"
#include "docjson/internal/walk_stack.h"
#include "json_common/internal/json_escapes.h"

namespace docjson {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789abcdef";

// CR LF followed by up to 255 spaces: one line break with its indentation.
struct LineBreaks {
  char16_t text[2 + 255];
  constexpr LineBreaks() : text{} {
    text[0] = u'\r';
    text[1] = u'\n';
    for (int i = 2; i < 2 + 255; ++i) text[i] = u' ';
  }
};
constexpr LineBreaks kLineBreaks;

}  // namespace

namespace internal {

// The string writer's buffer, filled in place by the value writer.
struct StringWriterTail {
  // Where `count` more units (and the NUL after them) fit, growing the
  // buffer as an append of that many units would; null when that would pass
  // the buffer's limit (the units really written may still fit).
  static char16_t* Room(TDocWriterString& writer, int32_t count) {
    if (count >= writer.capacity_ - writer.position_) {
      if (static_cast<int64_t>(writer.position_) + count + 8 > kMaxCount) return nullptr;
      writer.Grow(count);
    }
    return writer.buffer_ + writer.position_;
  }
  // Takes the units written at the end of the text; returns their count.
  static int32_t Take(TDocWriterString& writer, int32_t count) noexcept {
    writer.position_ += count;
    writer.buffer_[writer.position_] = 0;
    return count;
  }
};

}  // namespace internal

namespace {

// The writer assembles short runs of text (a member's separator, line break,
// name and colon, and a scalar's text) in place and hands each run to the
// sink in one append. These bound the run.
constexpr size_t kMaxFusedUnits = 64;                              // the longest name or text put in a run
constexpr int32_t kEscapedUnitMost = 6;                            // \uXXXX
constexpr int32_t kLineBreakMost = 2 + 255 + 3;                    // CR LF, spaces, what PutLineBreak may overwrite
constexpr int32_t kMemberPrefixMost = 1 + kLineBreakMost + 1 + 3;  // , CR LF spaces " ...":
constexpr int32_t kScalarMost = 40;                                // the longest number or literal text
static_assert(kScalarMost >= internal::kDoubleTextSize);
constexpr int32_t kRunCapacity = kMemberPrefixMost + 2 * (2 + kEscapedUnitMost * static_cast<int32_t>(kMaxFusedUnits));
// The longest text the string buffer takes in place (escaped in one pass,
// at most six units per unit); longer ones go in runs between escapes.
constexpr size_t kInPlaceText = 4096;

// Sink adapters. Reserve gives room for a run of at most `most` units and
// Commit hands over what was written there. The string buffer is filled in
// place (it is the common sink and the hot path; it grows first when the
// run may not fit); every other writer gets each run through its virtual
// Append. kLongestRunText is the longest text a string or name written in
// a run may have: a staged run has a fixed room.
//
// Failure() is the first negative result a sink gave (0 while there is
// none): it sticks, so a failure early in the walk is not hidden by later
// appends that succeed. The string buffer never fails (it raises instead).
struct StringSink {
  explicit StringSink(TDocWriterString& target) noexcept : writer(target) {}
  TDocWriterString& writer;
  static constexpr size_t kLongestRunText = kInPlaceText;
  static constexpr int32_t Failure() noexcept { return 0; }
  int32_t Append(const char16_t* buffer, int32_t count) { return writer.TDocWriterString::Append(buffer, count); }
  // Near the buffer's limit a run is staged, so that only the units it
  // holds count against the limit.
  std::unique_ptr<char16_t[]> staging;
  char16_t* Reserve(int32_t most) {
    if (char16_t* room = internal::StringWriterTail::Room(writer, most)) return room;
    staging.reset(new char16_t[static_cast<size_t>(most)]);
    return staging.get();
  }
  int32_t Commit(char16_t* start, char16_t* end) {
    const auto count = static_cast<int32_t>(end - start);
    if (start == staging.get()) return Append(start, count);
    return internal::StringWriterTail::Take(writer, count);
  }
};
struct AnySink {
  explicit AnySink(TDocWriter& target) noexcept : writer(target) {}
  TDocWriter& writer;
  int32_t failure = 0;
  static constexpr size_t kLongestRunText = kMaxFusedUnits;
  char16_t staging[kRunCapacity];
  int32_t Failure() const noexcept { return failure; }
  int32_t Append(const char16_t* buffer, int32_t count) {
    const int32_t result = writer.Append(buffer, count);
    if (result < 0 && failure == 0) failure = result;
    return result;
  }
  char16_t* Reserve(int32_t) noexcept { return staging; }
  int32_t Commit(char16_t* start, char16_t* end) { return Append(start, static_cast<int32_t>(end - start)); }
};

template <typename Sink>
int32_t AppendLiteral(Sink& sink, std::u16string_view text) {
  return sink.Append(text.data(), static_cast<int32_t>(text.size()));
}

// Only the level's lowest 8 bits drive the space count.
template <typename Sink>
int32_t AppendLineBreak(Sink& sink, int32_t level) {
  return sink.Append(kLineBreaks.text, 2 + (level & 0xFF));
}

// Units that full escaping writes as something else.
bool NeedsFullEscape(char16_t c) { return c < 0x20 || c >= 0x80 || c == u'"' || c == u'\\' || c == u'/'; }
// Units that minimal escaping writes as something else: controls (so the
// text stays standard JSON), the quote, the slash and the backslash.
bool NeedsMinimalEscape(char16_t c) { return c < 0x20 || c == u'"' || c == u'\\' || c == u'/'; }
template <bool kEscape>
bool NeedsEscape(char16_t c) {
  return kEscape ? NeedsFullEscape(c) : NeedsMinimalEscape(c);
}

// The escape sequence for one unit; returns its length. The shorthands are
// the ones the 8-bit writers use.
int32_t EscapeUnit(char16_t c, char16_t out[6]) {
  const char code = c < 0x80 ? platform::internal::kJsonEscapes.code[c] : 'u';
  out[0] = u'\\';
  if (code != 'u') {
    out[1] = static_cast<char16_t>(code);
    return 2;
  }
  out[1] = u'u';
  out[2] = kHexDigits[(c >> 12) & 0xF];
  out[3] = kHexDigits[(c >> 8) & 0xF];
  out[4] = kHexDigits[(c >> 4) & 0xF];
  out[5] = kHexDigits[c & 0xF];
  return 6;
}

#if defined(__SSE2__)
// A bit pair set for each unit of the block that the mode escapes
// (unsigned compares by saturating subtraction, so no unit is misjudged).
template <bool kEscape>
int EscapeBits(__m128i v) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x1F)), zero);
  __m128i hit =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')), _mm_cmpeq_epi16(v, _mm_set1_epi16('\\'))),
                   _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('/')), control));
  if constexpr (kEscape) {
    const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7F)), zero);
    hit = _mm_or_si128(hit, _mm_xor_si128(ascii, _mm_set1_epi16(-1)));
  }
  return _mm_movemask_epi8(hit);
}
#endif

// The index of the first unit at or after `from` that the mode escapes, or `size`.
template <bool kEscape>
size_t FindEscape(const char16_t* data, size_t from, size_t size) {
  size_t i = from;
#if defined(__SSE2__)
  for (; i + 8 <= size; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    if (const int bits = EscapeBits<kEscape>(v)) return i + static_cast<size_t>(__builtin_ctz(bits)) / 2;
  }
#endif
  for (; i < size; ++i) {
    if (NeedsEscape<kEscape>(data[i])) return i;
  }
  return size;
}

// ---- Text put at a position (the parts of a run) ----

char16_t* PutUnits(char16_t* out, std::u16string_view text) noexcept {
  std::char_traits<char16_t>::copy(out, text.data(), text.size());
  return out + text.size();
}

// CR LF and the level's spaces, the spaces four at a time: up to three units
// past the end may be overwritten (the room reserved allows for it, and the
// next part of the run or the next run writes over them).
char16_t* PutLineBreak(char16_t* out, int32_t level) noexcept {
  constexpr uint64_t kFourSpaces = 0x0020002000200020ull;
  out[0] = u'\r';
  out[1] = u'\n';
  out += 2;
  const int32_t spaces = level & 0xFF;
  for (int32_t i = 0; i < spaces; i += 4) std::memcpy(out + i, &kFourSpaces, sizeof kFourSpaces);
  return out + spaces;
}

// The text escaped in the chosen mode. The room holds six units per unit of
// the text: blocks of eight (then four) units are stored whole while they
// are checked, and the output goes on right after the first unit of a block
// that needs escaping, so what was stored past it is written over.
template <bool kEscape>
char16_t* PutEscaped(char16_t* out, const char16_t* data, size_t size) noexcept {
  size_t i = 0;
#if defined(__SSE2__)
  // Past a block stored whole: all of it when no unit needs escaping, else
  // its plain units and the escape of the first unit that does.
  const auto advance = [&](int bits, size_t block) noexcept {
    if (bits == 0) {
      i += block;
      out += block;
      return;
    }
    const size_t plain = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(bits))) / 2;
    out += plain;
    i += plain;
    out += EscapeUnit(data[i++], out);
  };
  while (size - i >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    advance(EscapeBits<kEscape>(v), 8);
  }
  while (size - i >= 4) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + i));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), v);
    advance(EscapeBits<kEscape>(v) & 0xFF, 4);
  }
#endif
  for (; i < size; ++i) {
    const char16_t c = data[i];
    if (NeedsEscape<kEscape>(c)) {
      out += EscapeUnit(c, out);
    } else {
      *out++ = c;
    }
  }
  return out;
}

char16_t* PutEscaped(char16_t* out, std::u16string_view text, bool escape) noexcept {
  return escape ? PutEscaped<true>(out, text.data(), text.size()) : PutEscaped<false>(out, text.data(), text.size());
}

char16_t* PutAscii(char16_t* out, const char* text, size_t length) noexcept {
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out + length;
}

// "00" to "99", two units each.
struct DigitPairs {
  char16_t units[200];
  constexpr DigitPairs() : units{} {
    for (int i = 0; i < 100; ++i) {
      units[2 * i] = static_cast<char16_t>(u'0' + i / 10);
      units[2 * i + 1] = static_cast<char16_t>(u'0' + i % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

// 10^0 .. 10^19, the powers of ten below 2^64.
struct PowersOfTen {
  uint64_t value[20];
  constexpr PowersOfTen() : value{} {
    uint64_t p = 1;
    for (uint64_t& v : value) {
      v = p;
      p *= 10;
    }
  }
};
constexpr PowersOfTen kPowersOfTen;

// From the bit length: 1233 / 4096 is log10(2) from below, so the guess is
// the digit count or one more.
int DecimalDigits(uint64_t n) noexcept {
  const int guess = ((64 - __builtin_clzll(n | 1)) * 1233) >> 12;
  return guess + 1 - ((n | 1) < kPowersOfTen.value[guess] ? 1 : 0);  // 0 has one digit
}

// Writes the digits of n ending at `end`, two at a time.
template <typename Unsigned>
void PutDigitsBefore(char16_t* end, Unsigned n) noexcept {
  while (n >= 100) {
    const auto pair = static_cast<size_t>(n % 100) * 2;
    n /= 100;
    end -= 2;
    end[0] = kDigitPairs.units[pair];
    end[1] = kDigitPairs.units[pair + 1];
  }
  if (n >= 10) {
    end[-2] = kDigitPairs.units[n * 2];
    end[-1] = kDigitPairs.units[n * 2 + 1];
  } else {
    end[-1] = static_cast<char16_t>(u'0' + n);
  }
}

// The decimal text of an integer, as std::to_chars gives it ("-" and the
// digits, no leading zeros), written as units straight into the run.
char16_t* PutInteger(char16_t* out, int64_t value) noexcept {
  uint64_t n = static_cast<uint64_t>(value);
  if (value < 0) {
    *out++ = u'-';
    n = 0 - n;
  }
  char16_t* const end = out + DecimalDigits(n);
  if (n <= UINT32_MAX) {
    PutDigitsBefore(end, static_cast<uint32_t>(n));  // cheaper division steps
  } else {
    PutDigitsBefore(end, n);
  }
  return end;
}

// The text of a double: 15 significant digits in C's %g style, as
// platform::FloatToTextG gives it, independent of the locale ("1.5",
// "1e+20", "-0.0001"). Non-finite doubles have no JSON form: they write null.
// Negative zero writes "0": "-0" would read back as the integer 0 anyway, and
// a second write would then differ from the first.
char16_t* PutDouble(char16_t* out, double value) noexcept {
  if (!std::isfinite(value)) return PutUnits(out, u"null");
  if (value == 0.0) return PutUnits(out, u"0");
  return out + internal::DoubleText(value, out);  // the run has room for kDoubleTextSize units
}

// The text of a currency: the integer part, a point and the fraction without
// its trailing zeros; a whole amount keeps one zero after the point ("1.0"),
// so the text is standard JSON and still reads back as the same currency.
char16_t* PutCurrency(char16_t* out, int64_t ticks) noexcept {
  if (ticks == 0) return PutUnits(out, u"0");
  const bool negative = ticks < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
  // Digits from the right: four fraction digits, then at least one more.
  char digits[24];
  int count = 0;
  while (magnitude > 0 || count < 5) {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  int fraction_end = 0;  // fraction digits digits[0..3] are kept from here on
  while (fraction_end < 3 && digits[fraction_end] == '0') ++fraction_end;
  char text[32];
  size_t length = 0;
  if (negative) text[length++] = '-';
  for (int i = count - 1; i >= 4; --i) text[length++] = digits[i];
  text[length++] = '.';
  for (int i = 3; i >= fraction_end; --i) text[length++] = digits[i];
  return PutAscii(out, text, length);
}

// Appends the text escaped in the chosen mode, runs of plain units in one
// call (for texts too long for one run).
template <bool kEscape, typename Sink>
void AppendEscaped(Sink& sink, std::u16string_view text) {
  const char16_t* data = text.data();
  const size_t size = text.size();
  for (size_t run = 0;;) {
    const size_t i = FindEscape<kEscape>(data, run, size);
    // A run longer than one append can take goes in pieces.
    for (size_t piece = run; piece < i; piece += internal::kMaxCount) {
      sink.Append(data + piece,
                  static_cast<int32_t>(i - piece < internal::kMaxCount ? i - piece : internal::kMaxCount));
    }
    if (i == size || sink.Failure() != 0) return;
    char16_t sequence[6];
    sink.Append(sequence, EscapeUnit(data[i], sequence));
    run = i + 1;
  }
}
template <typename Sink>
void AppendEscaped(Sink& sink, std::u16string_view text, bool escape) {
  if (escape) {
    AppendEscaped<true>(sink, text);
  } else {
    AppendEscaped<false>(sink, text);
  }
}

// A member or element that the container's walk leaves out.
bool IsSkipped(const TDocValue* value) { return value && (value->IsType(stMethod) || value->GetProcessing()); }

// One container being written: where the walk over it stands.
struct WriteFrame {
  TDocValue* value;
  int32_t level;   // the level of its members or elements
  int32_t index;   // an array's next element
  size_t entries;  // an object's entries still to write sit on the entry stack from here up
  bool first;      // nothing written inside it yet
};

}  // namespace

int32_t TDocValue::FusedTextMost() const noexcept {
  switch (kind_) {
    case stObject:
    case stArray:
    case stMethod: return 0;
    case stString: {
      const size_t size = storage().text.size();
      return size <= kMaxFusedUnits ? 2 + kEscapedUnitMost * static_cast<int32_t>(size) : 0;
    }
    default: return kScalarMost;
  }
}

char16_t* TDocValue::PutScalar(char16_t* out, bool escape) const {
  switch (kind_) {
    case stNull: return PutUnits(out, u"null");
    case stBoolean: return PutUnits(out, payload().boolean ? u"true" : u"false");
    case stInt: return PutInteger(out, payload().integer);
    case stDouble: return PutDouble(out, payload().number);
    case stCurrency: return PutCurrency(out, payload().integer);
    case stString:
      *out++ = u'"';
      out = PutEscaped(out, storage().text, escape);
      *out++ = u'"';
      return out;
    default: return out;
  }
}

// The walk keeps the containers being written on an explicit stack (no
// recursion, whatever the depth), each with its processing flag set; an
// object's members come from an in-order walk of its tree kept on a second
// stack. It stops at the first sink failure.
template <typename Sink>
int32_t TDocValue::WriteWith(Sink& sink, bool indent, bool escape, int32_t level) {
  struct Walk {
    Sink& sink;
    const bool indent;
    const bool escape;
    internal::WalkStack<WriteFrame, 32> frames{};
    internal::WalkStack<const TDocAvlEntry*, 64> entries{};

    Walk(Sink& target, bool indenting, bool escaping) : sink(target), indent(indenting), escape(escaping) {}
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() {
      // Left only when an append raised: the flags still go.
      while (!frames.empty()) {
        frames.back().value->processing_ = false;
        frames.pop_back();
      }
    }

    // Stacks the entry and its chain of lesser children; the last one
    // stacked comes first in member order.
    void StackLesser(const TDocAvlEntry* entry) {
      for (; entry; entry = entry->GetLess()) {
        __builtin_prefetch(entry->GetValue().Get());  // its value is written soon
        entries.push_back(entry);
      }
    }

    // Starts writing a value that is not written in a run: a container (its
    // opening, or the whole of an empty one) or a long text. Returns the
    // result of its last append.
    int32_t Open(TDocValue& value, int32_t at_level) {
      if (value.kind_ == stString) {
        const std::u16string_view text = value.storage().text;
        if (text.size() <= Sink::kLongestRunText) {
          char16_t* start = sink.Reserve(2 + kEscapedUnitMost * static_cast<int32_t>(text.size()));
          return sink.Commit(start, value.PutScalar(start, escape));
        }
        if (AppendLiteral(sink, u"\"") < 0) return sink.Failure();
        AppendEscaped(sink, value.storage().text, escape);
        return sink.Failure() != 0 ? sink.Failure() : AppendLiteral(sink, u"\"");
      }
      const int32_t inner = indent ? at_level + 1 : at_level;
      if (value.kind_ == stObject) {
        const TDocTableString& table = value.storage().table;
        if (table.IsEmpty()) return AppendLiteral(sink, u"{}");
        frames.push_back(WriteFrame{&value, inner, 0, entries.size(), true});
        value.processing_ = true;
        StackLesser(table.GetRoot());
        return AppendLiteral(sink, u"{");
      }
      if (value.storage().array.Length() == 0) return AppendLiteral(sink, u"[]");
      frames.push_back(WriteFrame{&value, inner, 0, 0, true});
      value.processing_ = true;
      char16_t* start = sink.Reserve(1 + kLineBreakMost);
      char16_t* out = start;
      *out++ = u'[';
      if (indent) out = PutLineBreak(out, inner);
      return sink.Commit(start, out);
    }

    // Writes the container's closing and leaves it.
    int32_t Close() {
      WriteFrame& frame = frames.back();
      int32_t result;
      if (frame.value->kind_ == stObject) {
        if (indent) AppendLineBreak(sink, frame.level - 1);
        result = AppendLiteral(sink, u"}");
      } else {
        result = AppendLiteral(sink, u"]");
      }
      frame.value->processing_ = false;
      frames.pop_back();
      return result;
    }

    // One run for the separator, the line break, the name, the colon and a
    // scalar value; a long name goes on its own between two runs. A value
    // written on its own follows the run.
    void Member(WriteFrame& frame, const TDocAvlEntry& entry) {
      TDocValue* value = entry.GetValue().Get();
      if (IsSkipped(value)) return;
      const std::u16string_view name = entry.GetName();
      const bool fused_name = name.size() <= kMaxFusedUnits;
      const int32_t scalar_most = value ? value->FusedTextMost() : 4;
      const int32_t name_most = fused_name ? kEscapedUnitMost * static_cast<int32_t>(name.size()) : 0;
      char16_t* start = sink.Reserve(kMemberPrefixMost + name_most + scalar_most);
      char16_t* out = start;
      if (!frame.first) *out++ = u',';
      frame.first = false;
      if (indent) out = PutLineBreak(out, frame.level);
      *out++ = u'"';
      if (!fused_name) {
        sink.Commit(start, out);
        AppendEscaped(sink, name, escape);
        if (sink.Failure() != 0) return;
        start = out = sink.Reserve(3 + scalar_most);
      } else {
        out = PutEscaped(out, name, escape);
      }
      out[0] = u'"';
      out[1] = u':';
      out[2] = u' ';  // written over when not indenting
      out += indent ? 3 : 2;
      if (!value) {
        out = PutUnits(out, u"null");
      } else if (scalar_most > 0) {
        out = value->PutScalar(out, escape);
      }
      sink.Commit(start, out);
      if (value && scalar_most == 0 && sink.Failure() == 0) Open(*value, frame.level);  // the frame may move
    }

    // The separator and the element: a scalar in one run, anything else on its own.
    void Element(WriteFrame& frame, TDocValue* element) {
      if (IsSkipped(element)) return;
      const int32_t scalar_most = element ? element->FusedTextMost() : 4;
      if (scalar_most == 0) {
        if (!frame.first) AppendLiteral(sink, u",");
        frame.first = false;
        if (sink.Failure() == 0) Open(*element, frame.level);  // the frame may move from here on
        return;
      }
      char16_t* start = sink.Reserve(1 + scalar_most);
      char16_t* out = start;
      if (!frame.first) *out++ = u',';
      frame.first = false;
      out = element ? element->PutScalar(out, escape) : PutUnits(out, u"null");
      sink.Commit(start, out);
    }

    int32_t Run(TDocValue& top, int32_t at_level) {
      int32_t result = Open(top, at_level);
      while (!frames.empty() && sink.Failure() == 0) {
        WriteFrame& frame = frames.back();
        if (frame.value->kind_ == stArray) {
          // The block holds the references; the walk does not change the document.
          const TDocArray& array = frame.value->storage().array;
          if (frame.index >= array.length_) {
            result = Close();
          } else {
            Element(frame, array.Slots()[frame.index++]);
          }
        } else if (entries.size() == frame.entries) {
          result = Close();
        } else {
          const TDocAvlEntry* entry = entries.back();
          entries.pop_back();
          StackLesser(entry->GetGreater());
          Member(frame, *entry);
        }
      }
      return sink.Failure() != 0 ? sink.Failure() : result;
    }
  };

  if (processing_) return AppendLiteral(sink, u"null");
  switch (kind_) {
    case stMethod: return 0;
    case stObject:
    case stArray: break;
    case stString:
      if (FusedTextMost() == 0) {
        Walk(sink, indent, escape).Open(*this, level);
        return sink.Failure();  // a text's Write gives 0 when it does not fail
      }
      [[fallthrough]];
    default: {
      // A scalar's text in one append (it cannot reach other values).
      char16_t* start = sink.Reserve(FusedTextMost());
      const int32_t result = sink.Commit(start, PutScalar(start, escape));
      return kind_ == stString && result >= 0 ? 0 : result;
    }
  }

  Walk walk(sink, indent, escape);
  return walk.Run(*this, level);
}

int32_t TDocValue::Write(TDocWriter& writer, bool indent, bool escape, int32_t level) {
  if (TDocWriterString* buffer = writer.DirectBuffer()) {
    StringSink sink{*buffer};
    return WriteWith(sink, indent, escape, level);
  }
  AnySink sink{writer};
  return WriteWith(sink, indent, escape, level);
}

namespace {

int32_t Saturated(int64_t count) noexcept { return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count); }

}  // namespace

std::u16string TDocValue::AsJSon(bool indent, bool escape) {
  TDocWriterString writer;
  if (Write(writer, indent, escape, 0) < 0 || writer.GetPosition() <= 0) return std::u16string();
  return writer.GetString();
}

int32_t TDocValue::SaveTo(platform::TStream& stream, bool indent, bool escape) {
  // With full escaping every unit is ASCII, so one byte per unit loses nothing.
  TDocAnsiWriterStream ansi(stream);
  TDocUnicodeWriterStream unicode(stream);
  TDocWriterStream& writer = escape ? static_cast<TDocWriterStream&>(ansi) : unicode;
  if (Write(writer, indent, escape, 0) < 0) {
    writer.Reset();
    return 0;
  }
  return Saturated(stream.GetSize());
}

int32_t TDocValue::SaveTo(const std::string& fileName, bool indent, bool escape) {
  platform::TFileStream file(fileName, platform::fmCreate);
  return SaveTo(file, indent, escape);
}

int32_t TDocValue::SaveTo(int socket, bool indent, bool escape) {
  TDocWriterSock writer(socket);
  if (Write(writer, indent, escape, 0) < 0) return 0;
  return writer.GetCount();
}

int32_t TDocValue::CalcSize(bool indent, bool escape) { return Saturated(CalcSize64(indent, escape)); }

int64_t TDocValue::CalcSize64(bool indent, bool escape) {
  TDocWriterFake writer;
  if (Write(writer, indent, escape, 0) < 0) return 0;
  return writer.GetCount64();
}

}  // namespace docjson
