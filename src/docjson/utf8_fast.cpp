// The fast path of the RFC 8259 UTF-8 door: one pass over the bytes that
// builds the tree as it reads, for text that is well-formed JSON. It gives
// up (false) at the first thing it does not take whole — a fault of any
// kind, a lone surrogate escape, a depth past the limit, an unusual number —
// and the event reader then reads the text, so the answer and every error
// are the reader's.
#include <fast_float/fast_float.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "docjson.h"
#include "docjson/internal/number_token.h"
#include "docjson/internal/parse_machine.h"
#include "docjson/internal/utf8_tree.h"
#include "platform/internal/ascii.h"

namespace docjson::internal {

namespace {

constexpr int64_t kCurrencyScale[5] = {10000, 1000, 100, 10, 1};
// Number literals longer than this are left to the reader (they are rare).
constexpr size_t kLongestNumber = 64;

inline bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

class FastUtf8Builder {
 public:
  FastUtf8Builder(std::string_view text, const TDocUtf8Options& options)
      : p_(text.data()), end_(text.data() + text.size()), options_(options) {}

  bool Run(IDocValue& out);

 private:
  struct Open {
    IDocValue node;
    TDocArray* array = nullptr;
    TDocTableString* table = nullptr;
    std::u16string name;  // its first nameLength units are the waiting name
    size_t nameLength = 0;
  };

  void SkipSpace() noexcept {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool String(std::u16string& units, size_t& length);
  bool Escape(std::u16string& units, size_t& n);
  bool Number(IDocValue& value);
  bool Word(std::string_view word) noexcept {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) return false;
    p_ += word.size();
    return true;
  }
  // Room for `more` units after the first `n` of `units`.
  static char16_t* Room(std::u16string& units, size_t n, size_t more) {
    if (units.size() < n + more) units.resize(2 * (n + more));
    return units.data() + n;
  }

  const char* p_;
  const char* const end_;
  const TDocUtf8Options& options_;
  std::vector<Open> open_;
  std::u16string units_;  // string values, reused
};

// The string whose opening quote is at p_, as UTF-16 in units[0, length).
bool FastUtf8Builder::String(std::u16string& units, size_t& length) {
  ++p_;
  size_t n = 0;
  for (;;) {
#if defined(__SSE2__)
    // Sixteen bytes at a time while none is a quote, a backslash, a control
    // character or outside ASCII: widened as they are.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i zero = _mm_setzero_si128();
    while (end_ - p_ >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
      char16_t* to = Room(units, n, 16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(v, zero));
      // A signed compare: bytes 0x80..0xFF are negative, so "below 0x20" takes them too.
      const __m128i stop =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), _mm_cmpgt_epi8(space, v));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
      if (mask != 0) {
        const unsigned run = static_cast<unsigned>(__builtin_ctz(mask));
        n += run;
        p_ += run;
        break;
      }
      n += 16;
      p_ += 16;
    }
#endif
    if (p_ == end_) return false;
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      ++p_;
      length = n;
      return true;
    }
    if (c == '\\') {
      if (!Escape(units, n)) return false;
      continue;
    }
    if (c < 0x20) return false;
    if (c < 0x80) {
      *Room(units, n, 1) = static_cast<char16_t>(c);
      ++n;
      ++p_;
      continue;
    }
    // A UTF-8 sequence, checked whole: no overlong form, no surrogate, nothing past U+10FFFF.
    const auto* s = reinterpret_cast<const unsigned char*>(p_);
    const size_t left = static_cast<size_t>(end_ - p_);
    const auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
      return i < left && s[i] >= lo && s[i] <= hi;
    };
    uint32_t code;
    if (c >= 0xC2 && c <= 0xDF && cont(1)) {
      code = ((c & 0x1Fu) << 6) | (s[1] & 0x3Fu);
      p_ += 2;
    } else if (c >= 0xE0 && c <= 0xEF && cont(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) && cont(2)) {
      code = ((c & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
      p_ += 3;
    } else if (c >= 0xF0 && c <= 0xF4 && cont(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) && cont(2) &&
               cont(3)) {
      code = ((c & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
      p_ += 4;
    } else {
      return false;
    }
    char16_t* to = Room(units, n, 2);
    if (code < 0x10000) {
      *to = static_cast<char16_t>(code);
      n += 1;
    } else {
      to[0] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      to[1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      n += 2;
    }
  }
}

// The escape at p_ (a backslash), appended at units[n].
bool FastUtf8Builder::Escape(std::u16string& units, size_t& n) {
  if (end_ - p_ < 2) return false;
  char16_t unit;
  switch (p_[1]) {
    case '"': unit = '"'; break;
    case '\\': unit = '\\'; break;
    case '/': unit = '/'; break;
    case 'b': unit = '\b'; break;
    case 'f': unit = '\f'; break;
    case 'n': unit = '\n'; break;
    case 'r': unit = '\r'; break;
    case 't': unit = '\t'; break;
    case 'u': {
      const auto hex4 = [this](const char* at, uint32_t& value) {
        if (end_ - at < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
          const int digit = HexValue(static_cast<unsigned char>(at[i]));
          if (digit < 0) return false;
          value = value * 16 + static_cast<uint32_t>(digit);
        }
        return true;
      };
      uint32_t first = 0;
      if (!hex4(p_ + 2, first)) return false;
      if (first >= 0xDC00 && first < 0xE000) return false;  // a lone low surrogate
      if (first >= 0xD800 && first < 0xDC00) {
        // Only a pair: a high surrogate followed by an escaped low one.
        uint32_t second = 0;
        if (end_ - p_ < 12 || p_[6] != '\\' || p_[7] != 'u' || !hex4(p_ + 8, second) || second < 0xDC00 ||
            second >= 0xE000)
          return false;
        char16_t* to = Room(units, n, 2);
        to[0] = static_cast<char16_t>(first);
        to[1] = static_cast<char16_t>(second);
        n += 2;
        p_ += 12;
        return true;
      }
      *Room(units, n, 1) = static_cast<char16_t>(first);
      ++n;
      p_ += 6;
      return true;
    }
    default: return false;
  }
  *Room(units, n, 1) = unit;
  ++n;
  p_ += 2;
  return true;
}

// The number whose first character is at p_, of the kind the parser gives it.
bool FastUtf8Builder::Number(IDocValue& value) {
  const char* const start = p_;
  const char* q = p_;
  const bool negative = *q == '-';
  if (negative) ++q;
  if (q == end_ || !IsDigit(*q)) return false;
  uint64_t w = 0;  // wraps past 19 digits, where it is not used
  // A digit run into w, eight digits at a time while they last.
  const auto digitRun = [this, &q, &w] {
    while (end_ - q >= 8 && fast_float::is_made_of_eight_digits_fast(q)) {
      w = w * 100000000 + fast_float::parse_eight_digits_unrolled(q);
      q += 8;
    }
    while (q != end_ && IsDigit(*q)) w = w * 10 + static_cast<unsigned>(*q++ - '0');
  };
  const char* const whole = q;
  if (*q == '0') {
    ++q;
  } else {
    digitRun();
  }
  const ptrdiff_t wholeDigits = q - whole;
  ptrdiff_t fractionDigits = -1;
  if (q != end_ && *q == '.') {
    const char* const fraction = ++q;
    digitRun();
    fractionDigits = q - fraction;
    if (fractionDigits == 0) return false;
  }
  bool exponent = false;
  int64_t e = 0;
  if (q != end_ && (*q == 'e' || *q == 'E')) {
    exponent = true;
    ++q;
    bool minus = false;
    if (q != end_ && (*q == '+' || *q == '-')) minus = *q++ == '-';
    const char* const from = q;
    while (q != end_ && IsDigit(*q) && q - from < 5) e = e * 10 + (*q++ - '0');
    if (q == from || (q != end_ && IsDigit(*q))) return false;  // no digit, or more than five
    if (minus) e = -e;
  }
  const auto length = static_cast<size_t>(q - start);
  if (length > kLongestNumber) return false;
  p_ = q;
  const ptrdiff_t digits = wholeDigits + (fractionDigits > 0 ? fractionDigits : 0);
  const int64_t signedW = negative ? -static_cast<int64_t>(w) : static_cast<int64_t>(w);
  if (!exponent && fractionDigits < 0 && wholeDigits <= 18) {
    value = IDocValue(TDocValue::Make(signedW));
    return true;
  }
  int64_t ticks = 0;
  if (!exponent && fractionDigits >= 1 && fractionDigits <= 4 && digits <= 18 &&
      !__builtin_mul_overflow(signedW, kCurrencyScale[fractionDigits], &ticks)) {
    value = IDocValue(TDocValue::Make(platform::Currency::FromTicks(ticks)));
    return true;
  }
  // Everything else as the parser reads the same token.
  char16_t token[kLongestNumber];
  platform::internal::WidenBytes(start, length, token);
  const std::u16string_view text(token, length);
  if (exponent || fractionDigits > 4) {
    if (digits <= 19) {
      const int64_t q10 = e - (fractionDigits > 0 ? fractionDigits : 0);
      value = IDocValue(TDocValue::Make(DecimalPartsToDouble(negative, w, q10, text)));
    } else {
      value = IDocValue(TDocValue::Make(TokenToDouble(text)));
    }
    return true;
  }
  value = NumberTokenValue(text, 1 - (fractionDigits < 0 ? 1 : 0),
                           fractionDigits < 0 ? -1 : static_cast<int32_t>(fractionDigits));
  return true;
}

bool FastUtf8Builder::Run(IDocValue& out) {
  if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
  size_t depth = 0;
  IDocValue root;
  for (;;) {
    // A value.
    SkipSpace();
    if (p_ == end_) return false;
    IDocValue value;
    switch (*p_) {
      case '{':
      case '[': {
        if (options_.MaxDepth != 0 && depth >= options_.MaxDepth) return false;
        if (depth == open_.size()) open_.emplace_back();
        Open& level = open_[depth++];
        const bool array = *p_++ == '[';
        level.node = IDocValue(TDocValue::Make(array ? stArray : stObject));
        level.array = array ? level.node->AsArray() : nullptr;
        level.table = array ? nullptr : level.node->AsObject();
        SkipSpace();
        if (p_ == end_) return false;
        if (*p_ == (array ? ']' : '}')) {
          ++p_;
          value = std::move(level.node);
          --depth;
          break;
        }
        if (!array) {
          if (*p_ != '"' || !String(level.name, level.nameLength)) return false;
          SkipSpace();
          if (p_ == end_ || *p_ != ':') return false;
          ++p_;
        }
        continue;  // its first element or member value
      }
      case '"': {
        size_t n = 0;
        if (!String(units_, n)) return false;
        value = IDocValue(TDocValue::Make(std::u16string_view(units_.data(), n)));
        break;
      }
      case 't':
        if (!Word("true")) return false;
        value = IDocValue(TDocValue::Make(true));
        break;
      case 'f':
        if (!Word("false")) return false;
        value = IDocValue(TDocValue::Make(false));
        break;
      case 'n':
        if (!Word("null")) return false;
        value = IDocValue(TDocValue::Make(stNull));
        break;
      default:
        if (!Number(value)) return false;
        break;
    }
    // The value is complete: into its container, then what follows it,
    // closing containers as their brackets come.
    for (;;) {
      if (depth == 0) {
        if (!options_.Partial) {
          SkipSpace();
          if (p_ != end_) return false;
        }
        out = std::move(value);
        return true;
      }
      Open& into = open_[depth - 1];
      if (into.array) {
        into.array->Add(std::move(value));
      } else {
        into.table->PutO(std::u16string_view(into.name.data(), into.nameLength), std::move(value));
      }
      SkipSpace();
      if (p_ == end_) return false;
      const char c = *p_++;
      if (c == ',') {
        if (into.table) {
          SkipSpace();
          if (p_ == end_ || *p_ != '"' || !String(into.name, into.nameLength)) return false;
          SkipSpace();
          if (p_ == end_ || *p_ != ':') return false;
          ++p_;
        }
        break;  // the next element or member value
      }
      if (c != (into.array ? ']' : '}')) return false;
      value = std::move(into.node);
      --depth;
    }
  }
}

}  // namespace

bool ParseUtf8Fast(std::string_view text, const TDocUtf8Options& options, IDocValue& out) {
  FastUtf8Builder builder(text, options);
  return builder.Run(out);
}

}  // namespace docjson::internal
