// The fast path of both models' RFC 8259 UTF-8 doors: one pass over the
// bytes that builds a tree as it reads, for text that is well-formed JSON.
// It gives up (false) at the first thing it does not take whole — a fault
// of any kind, a lone surrogate escape, a depth past the limit, a number it
// leaves to the model — and the event reader then reads the text, so the
// answer and every error are the reader's.
//
// The tree is the model's: a Builder makes its values.
//   using Value = …;                          // movable; empty when default-made
//   using Target = …;                         // where a container's elements go
//   Value Container(bool array);               // a new empty list or object
//   Target Bind(Value& container, bool array);  // kept while the container is open
//   void Add(Target array, Value&& element);
//   void Put(Target object, std::u16string_view name, Value&& value);
//   Value String(std::u16string_view units);
//   bool Number(const NumberLiteral& literal, Value& out);  // false: give up
//   Value Boolean(bool); Value Null();
//
// Private to the JSON libraries.
#pragma once

#include <fast_float/fast_float.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json_common/internal/number_scan.h"
#include "json_common/internal/text_tables.h"

namespace zor_json::internal {

// A number literal (RFC 8259 grammar, checked) and its digits:
// -?(0|[1-9]d*)(.d+)?([eE][+-]?d{1,5})?
struct NumberLiteral {
  std::string_view text;
  bool negative = false;
  uint64_t digits = 0;  // the whole and fraction digits as one number (wraps past 19 digits)
  int wholeDigits = 0;
  int fractionDigits = -1;  // -1 without a '.'
  bool exponent = false;
  int64_t exponentValue = 0;  // signed, at most five digits
  int DigitCount() const noexcept { return wholeDigits + (fractionDigits > 0 ? fractionDigits : 0); }
};

template <class Builder>
class FastUtf8Reader {
 public:
  using Value = typename Builder::Value;

  // `maxDepth` 0 for no limit; with `partial` what follows the value is not read.
  FastUtf8Reader(Builder& builder, std::string_view text, uint64_t maxDepth, bool partial)
      : builder_(builder), p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth), partial_(partial) {}

  bool Run(Value& out) {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    size_t depth = 0;
    for (;;) {
      // A value.
      SkipSpace();
      if (p_ == end_) return false;
      Value value;
      switch (*p_) {
        case '{':
        case '[': {
          if (maxDepth_ != 0 && depth >= maxDepth_) return false;
          if (depth == open_.size()) open_.emplace_back();
          Open& level = open_[depth++];
          const bool array = *p_++ == '[';
          level.array = array;
          level.node = builder_.Container(array);
          level.target = builder_.Bind(level.node, array);
          SkipSpace();
          if (p_ == end_) return false;
          if (*p_ == (array ? ']' : '}')) {
            ++p_;
            value = std::move(level.node);
            --depth;
            break;
          }
          if (!array && !MemberName(level)) return false;
          continue;  // its first element or member value
        }
        case '"': {
          size_t n = 0;
          if (!String(units_, n)) return false;
          value = builder_.String(std::u16string_view(units_.data(), n));
          break;
        }
        case 't':
          if (!Word("true")) return false;
          value = builder_.Boolean(true);
          break;
        case 'f':
          if (!Word("false")) return false;
          value = builder_.Boolean(false);
          break;
        case 'n':
          if (!Word("null")) return false;
          value = builder_.Null();
          break;
        default: {
          NumberLiteral literal;
          if (!Number(literal) || !builder_.Number(literal, value)) return false;
          break;
        }
      }
      // The value is complete: into its container, then what follows it,
      // closing containers as their brackets come.
      for (;;) {
        if (depth == 0) {
          if (!partial_) {
            SkipSpace();
            if (p_ != end_) return false;
          } else if (p_ != end_ && p_[-1] != '"' && p_[-1] != ']' && p_[-1] != '}' && *p_ != ' ' && *p_ != '\n' &&
                     *p_ != '\r' && *p_ != '\t') {
            // A number or word at the top: what the reader makes of the
            // character right after it ("00", "truex") is the reader's.
            return false;
          }
          out = std::move(value);
          return true;
        }
        Open& into = open_[depth - 1];
        if (into.array) {
          builder_.Add(into.target, std::move(value));
        } else {
          builder_.Put(into.target, std::u16string_view(into.name.data(), into.nameLength), std::move(value));
        }
        SkipSpace();
        if (p_ == end_) return false;
        const char c = *p_++;
        if (c == ',') {
          if (!into.array) {
            SkipSpace();
            if (!MemberName(into)) return false;
          }
          break;  // the next element or member value
        }
        if (c != (into.array ? ']' : '}')) return false;
        value = std::move(into.node);
        --depth;
      }
    }
  }

 private:
  struct Open {
    Value node;
    typename Builder::Target target{};
    bool array = false;
    std::u16string name;  // its first nameLength units are the waiting name
    size_t nameLength = 0;
  };

  static constexpr uint64_t kPowersOfTen[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

  static bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
  static int HexValue(unsigned char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  static bool IsSpace(char c) noexcept { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

  void SkipSpace() noexcept {
    // Most values follow their delimiter at once.
    if (p_ == end_ || static_cast<unsigned char>(*p_) > ' ') return;
    // Or follow one space (as after ':' in laid-out text).
    if (end_ - p_ >= 2 && *p_ == ' ' && static_cast<unsigned char>(p_[1]) > ' ') {
      ++p_;
      return;
    }
#if defined(__SSE2__)
    // Indentation comes in long runs: sixteen bytes at a time.
    while (end_ - p_ >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
      const __m128i space =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                       _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))));
      const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(space)) & 0xFFFFu;
      if (other != 0) {
        p_ += __builtin_ctz(other);
        return;
      }
      p_ += 16;
    }
#endif
    while (p_ != end_ && IsSpace(*p_)) ++p_;
  }

  bool Word(std::string_view word) noexcept {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) return false;
    p_ += word.size();
    return true;
  }

  // A member name at p_ and the ':' after it.
  bool MemberName(Open& object) {
    if (p_ == end_ || *p_ != '"' || !String(object.name, object.nameLength)) return false;
    SkipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    return true;
  }

  // Room for `more` units after the first `n` of `units`.
  static char16_t* Room(std::u16string& units, size_t n, size_t more) {
    if (units.size() < n + more) units.resize(2 * (n + more));
    return units.data() + n;
  }

  // The string whose opening quote is at p_, as UTF-16 in units[0, length).
  bool String(std::u16string& units, size_t& length) {
    ++p_;
    size_t n = 0;
    for (;;) {
#if defined(__SSE2__)
      // Sixteen bytes at a time while none is a quote, a backslash, a
      // control character or outside ASCII: widened as they are.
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
        const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                          _mm_cmpgt_epi8(space, v));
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
      // Text outside ASCII mostly comes in runs: one sequence after another
      // before the block loop is tried again.
      do {
        if (!Sequence(units, n)) return false;
      } while (p_ != end_ && static_cast<unsigned char>(*p_) >= 0x80);
    }
  }

  // The UTF-8 sequence at p_, checked whole (no overlong form, no
  // surrogate, nothing past U+10FFFF), appended at units[n].
  bool Sequence(std::u16string& units, size_t& n) {
    const auto* s = reinterpret_cast<const unsigned char*>(p_);
    const size_t left = static_cast<size_t>(end_ - p_);
    const unsigned c = s[0];
    const auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
      return i < left && s[i] >= lo && s[i] <= hi;
    };
    uint32_t code;
    if (c >= 0xE1 && c != 0xED && c <= 0xEF && left >= 3 && (s[1] & 0xC0u) == 0x80 && (s[2] & 0xC0u) == 0x80) {
      // The most common form outside ASCII first: three bytes whose lead
      // rules out an overlong form and a surrogate by itself.
      *Room(units, n, 1) = static_cast<char16_t>(((c & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu));
      ++n;
      p_ += 3;
      return true;
    }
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
    return true;
  }

  // Four hexadecimal digits at `at`.
  bool Hex4(const char* at, uint32_t& value) const noexcept {
    if (end_ - at < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexValue(static_cast<unsigned char>(at[i]));
      if (digit < 0) return false;
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
  }

  // The escape at p_ (a backslash), appended at units[n].
  bool Escape(std::u16string& units, size_t& n) {
    if (end_ - p_ < 2) return false;
    if (char unit = 0; StandardEscapeChar(p_[1], unit)) {
      *Room(units, n, 1) = static_cast<char16_t>(unit);
      ++n;
      p_ += 2;
      return true;
    }
    switch (p_[1]) {
      case 'u': {
        uint32_t first = 0;
        if (!Hex4(p_ + 2, first)) return false;
        if (first >= 0xDC00 && first < 0xE000) return false;  // a lone low surrogate
        if (first >= 0xD800 && first < 0xDC00) {
          // Only a pair: a high surrogate followed by an escaped low one.
          uint32_t second = 0;
          if (end_ - p_ < 12 || p_[6] != '\\' || p_[7] != 'u' || !Hex4(p_ + 8, second) || second < 0xDC00 ||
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
  }

  // The number literal at p_ (its first character is not a quote, bracket or letter).
  bool Number(NumberLiteral& literal) {
    const char* const start = p_;
    const char* q = p_;
    literal.negative = *q == '-';
    if (literal.negative) ++q;
    if (q == end_ || !IsDigit(*q)) return false;
    uint64_t w = 0;
    // A digit run into w, eight bytes at a time: a block of eight digits
    // at once, and in the block where the run ends its leading digits at
    // once.
    const auto digitRun = [this, &q, &w] {
      while (end_ - q >= 8) {
        const uint64_t block = number_scan::Load8(q);
        const int digits = number_scan::LeadingDigits(block);
        if (digits == 8) {
          w = w * 100000000 + fast_float::parse_eight_digits_unrolled(block);
          q += 8;
          continue;
        }
        if (digits != 0) {
          w = w * kPowersOfTen[digits] + number_scan::FirstDigitsValue(block, digits);
          q += digits;
        }
        return;
      }
      while (q != end_ && IsDigit(*q)) w = w * 10 + static_cast<unsigned>(*q++ - '0');
    };
    const char* const whole = q;
    if (*q == '0') {
      ++q;
    } else {
      digitRun();
    }
    literal.wholeDigits = static_cast<int>(q - whole);
    if (q != end_ && *q == '.') {
      const char* const fraction = ++q;
      digitRun();
      literal.fractionDigits = static_cast<int>(q - fraction);
      if (literal.fractionDigits == 0) return false;
    }
    if (q != end_ && (*q == 'e' || *q == 'E')) {
      literal.exponent = true;
      ++q;
      bool minus = false;
      if (q != end_ && (*q == '+' || *q == '-')) minus = *q++ == '-';
      const char* const from = q;
      int64_t e = 0;
      while (q != end_ && IsDigit(*q) && q - from < 5) e = e * 10 + (*q++ - '0');
      if (q == from || (q != end_ && IsDigit(*q))) return false;  // no digit, or more than five
      literal.exponentValue = minus ? -e : e;
    }
    literal.digits = w;
    literal.text = std::string_view(start, static_cast<size_t>(q - start));
    p_ = q;
    return true;
  }

  Builder& builder_;
  const char* p_;
  const char* const end_;
  const uint64_t maxDepth_;
  const bool partial_;
  std::vector<Open> open_;
  std::u16string units_;  // string values, reused
};

}  // namespace zor_json::internal
