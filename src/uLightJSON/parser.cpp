// The reader: a recursive-descent parser over the bytes of an 8-bit text.
//
// Each recognizer starts at the current position and moves it only when it
// succeeds. A failing list, object or member frees what it built (the
// unique_ptrs) before it reports failure, so nothing of a failed parse
// survives. Nesting is bounded by TLightJSON::kMaxNestingDepth.
#include <fast_float/fast_float.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/strings.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/elements.h"
#include "uLightJSON/internal/name_indexer.h"
#include "uLightJSON/internal/pending_values.h"
#include "uLightJSON/internal/text.h"
#include "uLightJSON/internal/writers.h"

namespace uLightJSON {

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : begin_(text.data()), end_(text.data() + text.size()) {}

  // One value at `p`, or nullptr (p unchanged).
  // The recognizers are tried in the order true/false, null, number,
  // string, list, object; each fails at once unless the value starts with
  // its own first byte, so the first byte picks the only one that can match.
  TLightJSONbase* Value(const char*& p) {
    const char* q = p;
    SkipBlanks(q);
    if (q == end_) return nullptr;
    TLightJSONbase* value;
    switch (*q) {
      case 't': value = Literal(q, "true", 4) ? TLightJSONboolean::Generate(true) : nullptr; break;
      case 'f': value = Literal(q, "false", 5) ? TLightJSONboolean::Generate(false) : nullptr; break;
      case 'n': value = Literal(q, "null", 4) ? TLightJSONnull::Generate() : nullptr; break;
      case '"': value = String(q); break;
      case '[': value = List(q); break;
      case '{': value = Object(q); break;
      default: value = Number(q); break;
    }
    if (value) p = q;
    return value;
  }

 private:
  void SkipBlanks(const char*& p) const {
    if (p<end_&& static_cast<unsigned char>(*p)> 0x20) return;
#if defined(__SSE2__)
    // Indented text has long runs of blanks: sixteen bytes at a time.
    const __m128i space = _mm_set1_epi8(0x20);
    while (end_ - p >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i blank = _mm_cmpeq_epi8(_mm_max_epu8(bytes, space), space);
      const unsigned other = static_cast<unsigned>(_mm_movemask_epi8(blank)) ^ 0xFFFFu;
      if (other != 0) {
        p += __builtin_ctz(other);
        return;
      }
      p += 16;
    }
#endif
    while (p < end_ && static_cast<unsigned char>(*p) <= 0x20) ++p;
  }

  bool Literal(const char*& p, const char* word, size_t length) const {
    if (static_cast<size_t>(end_ - p) < length || std::string_view(p, length) != std::string_view(word, length))
      return false;
    p += length;
    return true;
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // Moves `q` past a run of digits and appends them to `digits` (which
  // wraps past 19 digits; the caller then does not use it): eight at a time
  // with fast_float's word-wide step, then one at a time.
  void DigitRun(const char*& q, uint64_t& digits) const {
    while (end_ - q >= 8 && fast_float::is_made_of_eight_digits_fast(q)) {
      digits = digits * 100000000 + fast_float::parse_eight_digits_unrolled(q);
      q += 8;
    }
    while (q < end_ && IsDigit(*q)) digits = digits * 10 + static_cast<unsigned>(*q++ - '0');
  }

  // One pass over the grammar gathers the digits; up to 19 of them with a
  // small exponent convert at once (ExactDecimal), anything else goes
  // through ReadNumberText, which decides the same way for those texts.
  TLightJSONbase* Number(const char*& p) const {
    const char* q = p;
    const bool negative = q < end_ && *q == '-';
    if (q < end_ && (*q == '+' || *q == '-')) ++q;
    uint64_t digits = 0;
    const char* whole = q;
    DigitRun(q, digits);
    if (q == whole) return nullptr;
    ptrdiff_t count = q - whole;
    int exponent = 0;
    if (q < end_ && *q == '.') {
      const char* fraction = ++q;
      DigitRun(q, digits);
      if (q == fraction) return nullptr;
      count += q - fraction;
      exponent = -static_cast<int>(std::min<ptrdiff_t>(q - fraction, 1 << 20));
    }
    bool small = count <= 19;
    if (q < end_ && (*q == 'e' || *q == 'E')) {
      ++q;
      bool minus = false;
      if (q < end_ && (*q == '+' || *q == '-')) minus = *q++ == '-';
      const char* written = q;
      int power = 0;
      while (q < end_ && IsDigit(*q)) {
        if (power < 100000) power = power * 10 + (*q - '0');
        ++q;
      }
      if (q == written) return nullptr;
      small = small && power < 100000;
      exponent += minus ? -power : power;
    }
    // Converted before the number is made: reading back the 80-bit zero
    // that its constructor stores would stall on the store.
    long double value;
    if (!(small && internal::ExactDecimal(negative, digits, exponent, value)) &&
        !internal::ReadNumberText(std::string_view(p, static_cast<size_t>(q - p)), value))
      return nullptr;
    TLightJSONnumber* number = new TLightJSONnumber;
    number->NumberValue = value;
    p = q;
    return number;
  }

  // The UTF-8 bytes of a \u escape's value; false when its bytes are not
  // hexadecimal. `hex` holds the (up to four) bytes after the "\u".
  static bool UnicodeEscape(std::string_view hex, std::string& bytes) {
    uint32_t unit = 0;
    bool plain = hex.size() == 4;
    for (size_t k = 0; plain && k < 4; ++k) {
      char c = hex[k];
      uint32_t nibble;
      if (c >= '0' && c <= '9')
        nibble = static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        nibble = static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        nibble = static_cast<uint32_t>(c - 'A' + 10);
      else
        plain = false, nibble = 0;
      unit = unit * 16 + nibble;
    }
    if (!plain) {
      // Anything else goes through the platform's integer text, as "$xxxx".
      char text[8] = {'$'};
      hex.copy(text + 1, hex.size());
      int64_t wide = 0;
      if (!platform::TryStrToInt64(std::string_view(text, hex.size() + 1), wide) || wide < 0 || wide > 0xFFFF)
        return false;
      unit = static_cast<uint32_t>(wide);
    }
    internal::AppendCodeUnitAsUtf8(unit, bytes);
    return true;
  }

  // The text of a string at `p` into `text`; false (p unchanged) when there
  // is no string or an escape is malformed.
  bool StringText(const char*& p, std::u16string& text) {
    if (p == end_ || *p != '"') return false;
    const char* q = p + 1;
    bool escaped = false, wide = false;  // any backslash; any byte from 80 hex up
#if defined(__SSE2__)
    // Sixteen bytes at a time up to the first quote or backslash.
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    while (end_ - q >= 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      int stops = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
      int high = _mm_movemask_epi8(bytes);
      if (stops == 0) {
        wide |= high != 0;
        q += 16;
        continue;
      }
      const int before = __builtin_ctz(static_cast<unsigned>(stops));
      wide |= (high & ((1 << before) - 1)) != 0;
      q += before;
      break;
    }
#endif
    while (q < end_) {
      unsigned char c = static_cast<unsigned char>(*q);
      if (c == '"') break;
      if (c == '\\') {
        escaped = true;
        q += 2;
        continue;
      }
      wide |= c >= 0x80;
      ++q;
    }
    if (q >= end_) return false;
    std::string_view content(p + 1, static_cast<size_t>(q - p - 1));
    if (!escaped && !wide) {
      // (Bytes below 80 hex: each converts to its unit.)
      text = std::u16string(content.begin(), content.end());
    } else if (!escaped) {
      internal::AppendUtf8AsUtf16(content, text);
    } else {
      if (!Unescape(content, bytes_)) return false;
      internal::AppendUtf8AsUtf16(bytes_, text);
    }
    p = q + 1;
    return true;
  }

  // The bytes a string's content stands for, escapes resolved.
  static bool Unescape(std::string_view content, std::string& bytes) {
    bytes.clear();
    size_t i = 0;
    while (i < content.size()) {
      size_t backslash = content.find('\\', i);
      if (backslash == std::string_view::npos) backslash = content.size();
      bytes.append(content.data() + i, backslash - i);
      if (backslash == content.size()) break;
      i = backslash + 1;
      char code = i < content.size() ? content[i] : '\0';
      ++i;
      switch (code) {
        case '"': bytes.push_back('"'); break;
        case '\'': bytes.push_back('\''); break;
        case '/': bytes.push_back('/'); break;
        case '\\': bytes.push_back('\\'); break;
        case 'b': bytes.push_back('\b'); break;
        case 'f': bytes.push_back('\f'); break;
        case 'n': bytes.push_back('\n'); break;
        case 'r': bytes.push_back('\r'); break;
        case 't': bytes.push_back('\t'); break;
        case 'u': {
          std::string_view hex = content.substr(std::min(i, content.size()), 4);
          if (!UnicodeEscape(hex, bytes)) return false;
          i += hex.size();
          break;
        }
        default: break;  // an unknown escape is dropped with its backslash
      }
    }
    return true;
  }

  TLightJSONstring* String(const char*& p) {
    auto string = std::make_unique<TLightJSONstring>();
    if (!StringText(p, string->TextValue)) return nullptr;
    return string.release();
  }

  // Guards the nesting depth of one list or object.
  struct Nesting {
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() { --depth_; }
    int& depth_;
  };

  // One container's share of the pending stack. Its elements are moved into
  // the container's slots at once, at their exact count (Take); whatever is
  // still pending when the level ends without Take (a failure or an error)
  // is freed.
  class Pending {
   public:
    explicit Pending(internal::PendingValues& stack) : stack_(stack), start_(stack.size()) {}
    ~Pending() { stack_.FreeFrom(start_); }
    int32_t Count() const { return static_cast<int32_t>(stack_.size() - start_); }
    void Push(std::unique_ptr<TLightJSONbase> value) {
      stack_.push(value.get());
      value.release();
    }
    void Take(TLightJSONcustomlist& container) { stack_.MoveInto(container, start_); }

   private:
    internal::PendingValues& stack_;
    size_t start_;
  };

  TLightJSONbase* List(const char*& p) {
    Nesting nesting(depth_);
    if (depth_ > TLightJSON::kMaxNestingDepth) return nullptr;
    const char* q = p;
    SkipBlanks(q);
    if (q == end_ || *q != '[') return nullptr;
    ++q;
    auto list = std::make_unique<TLightJSONlist>();
    Pending elements(pending_);
    while (std::unique_ptr<TLightJSONbase> element{Value(q)}) {
      elements.Push(std::move(element));
      SkipBlanks(q);
      if (q < end_ && *q == ',') ++q;
    }
    SkipBlanks(q);
    if (q == end_ || *q != ']') return nullptr;
    elements.Take(*list);
    p = q + 1;
    return list.release();
  }

  TLightJSONbase* Object(const char*& p) {
    Nesting nesting(depth_);
    if (depth_ > TLightJSON::kMaxNestingDepth) return nullptr;
    const char* q = p;
    SkipBlanks(q);
    if (q == end_ || *q != '{') return nullptr;
    ++q;
    auto object = std::make_unique<TLightJSONobject>(true);
    Pending members(pending_);
    while (std::unique_ptr<TLightJSONobjectmethod> entry = Member(q)) {
      const auto position = static_cast<size_t>(members.Count());
      const std::u16string& name = entry->EntryName;
      members.Push(std::move(entry));
      // The first names go in at once (see NameIndexer); a name already
      // indexed keeps the position of its first member.
      if (position < internal::NameIndexer::kInsertedAtOnce)
        object->GetHashTable()->Insert(name, static_cast<int32_t>(position));
      SkipBlanks(q);
      if (q < end_ && *q == ',') ++q;
    }
    SkipBlanks(q);
    if (q == end_ || *q != '}') return nullptr;
    members.Take(*object);
    names_.Index(*object);
    p = q + 1;
    return object.release();
  }

  std::unique_ptr<TLightJSONobjectmethod> Member(const char*& p) {
    const char* q = p;
    SkipBlanks(q);
    if (q == end_ || *q != '"') return nullptr;  // (the closing brace ends here, before any allocation)
    auto entry = std::make_unique<TLightJSONobjectmethod>();
    if (!StringText(q, entry->EntryName)) return nullptr;
    SkipBlanks(q);
    if (q == end_ || *q != ':') return nullptr;
    ++q;
    entry->EntryValue = Value(q);
    if (!entry->EntryValue) return nullptr;
    p = q;
    return entry;
  }

  const char* begin_;
  const char* end_;
  int depth_ = 0;
  std::string bytes_;                // scratch for unescaped string contents
  internal::PendingValues pending_;  // elements of the open containers, see Pending
  internal::NameIndexer names_;      // the objects' name indexes
};

}  // namespace

TLightJSONbase* TLightJSON::ParseText(const std::string& text) { return internal::ParseBytes(text); }

TLightJSONbase* internal::ParseBytes(std::string_view view) {
  if (view.empty()) return nullptr;
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  if (view.empty()) return nullptr;
  try {
    Reader reader(view);
    const char* p = view.data();
    return reader.Value(p);
  } catch (const std::exception&) {
    return nullptr;  // no partial tree: every level released its own part
  }
}

}  // namespace uLightJSON
