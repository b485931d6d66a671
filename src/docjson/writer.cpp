// Writing values as JSON text: the recursive walk, escaping, number texts
// and the entry points AsJSon, SaveTo and CalcSize.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "docjson.h"
#include "docjson/internal/double_text.h"
#include "docjson/internal/processing_guard.h"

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

// Sink adapters: the string buffer is called directly (it is the common
// sink and the hot path), every other writer through its virtual Append.
struct StringSink {
  TDocWriterString& writer;
  int32_t Append(const char16_t* buffer, int32_t count) { return writer.TDocWriterString::Append(buffer, count); }
};
struct AnySink {
  TDocWriter& writer;
  int32_t Append(const char16_t* buffer, int32_t count) { return writer.Append(buffer, count); }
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

// The escape sequence for one unit; returns its length.
int32_t EscapeUnit(char16_t c, char16_t out[6]) {
  char16_t shorthand = 0;
  switch (c) {
    case 0x08: shorthand = u'b'; break;
    case 0x09: shorthand = u't'; break;
    case 0x0A: shorthand = u'n'; break;
    case 0x0C: shorthand = u'f'; break;
    case 0x0D: shorthand = u'r'; break;
    case u'"': shorthand = u'"'; break;
    case u'\\': shorthand = u'\\'; break;
    case u'/': shorthand = u'/'; break;
    default: break;
  }
  out[0] = u'\\';
  if (shorthand) {
    out[1] = shorthand;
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
// Eight units at a time: a bit pair set for each unit the mode escapes
// (unsigned compares by saturating subtraction, so no unit is misjudged).
int EscapeMask(const char16_t* units, bool escape) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  const __m128i zero = _mm_setzero_si128();
  const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x1F)), zero);
  __m128i hit =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')), _mm_cmpeq_epi16(v, _mm_set1_epi16('\\'))),
                   _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('/')), control));
  if (escape) {
    const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7F)), zero);
    hit = _mm_or_si128(hit, _mm_xor_si128(ascii, _mm_set1_epi16(-1)));
  }
  return _mm_movemask_epi8(hit);
}
#endif

// The index of the first unit at or after `from` that the mode escapes, or `size`.
size_t FindEscape(const char16_t* data, size_t from, size_t size, bool escape) {
  size_t i = from;
#if defined(__SSE2__)
  for (; i + 8 <= size; i += 8) {
    if (const int mask = EscapeMask(data + i, escape)) return i + static_cast<size_t>(__builtin_ctz(mask)) / 2;
  }
#endif
  for (; i < size; ++i) {
    if (escape ? NeedsFullEscape(data[i]) : NeedsMinimalEscape(data[i])) return i;
  }
  return size;
}

// Appends the text escaped in the chosen mode, runs of plain units in one call.
template <typename Sink>
void AppendEscaped(Sink& sink, std::u16string_view text, bool escape) {
  const char16_t* data = text.data();
  const size_t size = text.size();
  for (size_t run = 0;;) {
    const size_t i = FindEscape(data, run, size, escape);
    if (i > run) sink.Append(data + run, static_cast<int32_t>(i - run));
    if (i == size) return;
    char16_t sequence[6];
    sink.Append(sequence, EscapeUnit(data[i], sequence));
    run = i + 1;
  }
}

template <typename Sink>
int32_t AppendAscii(Sink& sink, const char* text, size_t length) {
  char16_t wide[64];
  for (size_t i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  return sink.Append(wide, static_cast<int32_t>(length));
}

template <typename Sink>
int32_t AppendInteger(Sink& sink, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return AppendAscii(sink, digits, static_cast<size_t>(end - digits));
}

// The text of a double: 15 significant digits in C's %g style, as
// platform::FloatToTextG gives it, independent of the locale ("1.5",
// "1e+20", "-0.0001"). Non-finite doubles have no JSON form: they write null.
// Negative zero writes "0": "-0" would read back as the integer 0 anyway, and
// a second write would then differ from the first.
template <typename Sink>
int32_t AppendDouble(Sink& sink, double value) {
  if (!std::isfinite(value)) return AppendLiteral(sink, u"null");
  if (value == 0.0) return AppendLiteral(sink, u"0");
  char text[internal::kDoubleTextSize];
  return AppendAscii(sink, text, static_cast<size_t>(internal::DoubleText(value, text)));
}

// The text of a currency: the integer part, a point and the fraction without
// its trailing zeros; a whole amount keeps one zero after the point ("1.0"),
// so the text is standard JSON and still reads back as the same currency.
template <typename Sink>
int32_t AppendCurrency(Sink& sink, int64_t ticks) {
  if (ticks == 0) return AppendLiteral(sink, u"0");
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
  return AppendAscii(sink, text, length);
}

// The processing flag is set for the walk over one value.
using WriteGuard = internal::ProcessingGuard;

// A member or element that the container's walk leaves out.
bool IsSkipped(const TDocValue* value) { return value && (value->IsType(stMethod) || value->GetProcessing()); }

// A table of up to 2^20 members is at most 29 levels deep (AVL height
// stays below 1.45 * log2(n + 2)), well inside the cursor's path; the
// recursive walk then visits exactly the members the cursor would.
constexpr int32_t kMaxRecursiveMembers = 1 << 20;

// Writes the members of one object, in member order, with their separators.
// `write_value(TDocValue&)` writes one member value at the members' level.
template <typename Sink, typename WriteValue>
struct MemberWriter {
  Sink& sink;
  bool indent;
  bool escape;
  int32_t level;
  WriteValue write_value;
  bool first = true;

  // The in-order walk (lesser side first), looping down the greater side.
  void WalkInOrder(const TDocAvlEntry* entry) {
    for (; entry; entry = entry->GetGreater()) {
      // The value is written after the lesser subtree: load it meanwhile.
      __builtin_prefetch(entry->GetValue().Get());
      WalkInOrder(entry->GetLess());
      Write(*entry);
    }
  }

  void Write(const TDocAvlEntry& entry) {
    TDocValue* value = entry.GetValue().Get();
    if (IsSkipped(value)) return;
    if (!first) AppendLiteral(sink, u",");
    first = false;
    if (indent) AppendLineBreak(sink, level);
    AppendLiteral(sink, u"\"");
    AppendEscaped(sink, entry.GetName(), escape);
    AppendLiteral(sink, indent ? std::u16string_view(u"\": ") : std::u16string_view(u"\":"));
    if (value) {
      write_value(*value);
    } else {
      AppendLiteral(sink, u"null");
    }
  }
};

}  // namespace

template <typename Sink>
int32_t TDocValue::WriteWith(Sink& sink, bool indent, bool escape, int32_t level) {
  if (processing_) return AppendLiteral(sink, u"null");
  WriteGuard guard(*this);
  switch (kind_) {
    case stNull: return AppendLiteral(sink, u"null");
    case stBoolean: return AppendLiteral(sink, payload_.boolean ? u"true" : u"false");
    case stInt: return AppendInteger(sink, payload_.integer);
    case stDouble: return AppendDouble(sink, payload_.number);
    case stCurrency: return AppendCurrency(sink, payload_.integer);
    case stString:
      AppendLiteral(sink, u"\"");
      AppendEscaped(sink, storage_.text, escape);
      AppendLiteral(sink, u"\"");
      return 0;
    case stMethod: return 0;
    case stObject: {
      TDocTableString& table = storage_.table;
      if (table.IsEmpty()) return AppendLiteral(sink, u"{}");
      AppendLiteral(sink, u"{");
      if (indent) ++level;
      const auto write_value = [&](TDocValue& value) { value.WriteWith(sink, indent, escape, level); };
      MemberWriter<Sink, decltype(write_value)> members{sink, indent, escape, level, write_value};
      if (table.Count() <= kMaxRecursiveMembers) {
        members.WalkInOrder(table.GetRoot());
      } else {
        TDocAvlIterator cursor(table);
        for (cursor.First(); TDocAvlEntry* entry = cursor.GetIter(); cursor.Next()) members.Write(*entry);
      }
      if (indent) {
        --level;
        AppendLineBreak(sink, level);
      }
      return AppendLiteral(sink, u"}");
    }
    case stArray: {
      TDocArray& array = storage_.array;
      if (array.Length() == 0) return AppendLiteral(sink, u"[]");
      AppendLiteral(sink, u"[");
      if (indent) {
        ++level;
        AppendLineBreak(sink, level);
      }
      bool first = true;
      // The block holds the references; the walk does not change the document.
      for (int32_t i = 0; i < array.length_; ++i) {
        TDocValue* element = array.block_[i];
        if (IsSkipped(element)) continue;
        if (!first) AppendLiteral(sink, u",");
        first = false;
        if (element) {
          element->WriteWith(sink, indent, escape, level);
        } else {
          AppendLiteral(sink, u"null");
        }
      }
      return AppendLiteral(sink, u"]");
    }
  }
  return 0;
}

int32_t TDocValue::Write(TDocWriter& writer, bool indent, bool escape, int32_t level) {
  if (typeid(writer) == typeid(TDocWriterString)) {
    StringSink sink{static_cast<TDocWriterString&>(writer)};
    return WriteWith(sink, indent, escape, level);
  }
  AnySink sink{writer};
  return WriteWith(sink, indent, escape, level);
}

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
  return static_cast<int32_t>(stream.GetSize());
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

int32_t TDocValue::CalcSize(bool indent, bool escape) {
  TDocWriterFake writer;
  if (Write(writer, indent, escape, 0) < 0) return 0;
  return writer.GetCount();
}

}  // namespace docjson
