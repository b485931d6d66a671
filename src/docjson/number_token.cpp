// Number tokens to values: an exact fast path for the usual texts, the
// general conversion for everything else.
#include "docjson/internal/number_token.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

#include "json_common/internal/number_text.h"
#include "platform/strings.h"

namespace docjson::internal {

namespace {

inline bool IsDigitUnit(char16_t c) noexcept { return c >= '0' && c <= '9'; }

// Number text narrowed to 8-bit characters; numbers are short, so a small
// buffer avoids the heap for all but pathological tokens.
class NarrowText {
 public:
  explicit NarrowText(std::u16string_view text) {
    if (text.size() > sizeof small_) {
      large_.resize(text.size());
      data_ = large_.data();
    }
    for (size_t i = 0; i < text.size(); ++i) data_[i] = static_cast<char>(text[i]);
    size_ = text.size();
  }
  const char* begin() const noexcept { return data_; }
  const char* end() const noexcept { return data_ + size_; }
  std::string_view view() const noexcept { return {data_, size_}; }

 private:
  char small_[64];
  std::string large_;
  char* data_ = small_;
  size_t size_ = 0;
};

// The general conversion (the fast path's fallback).
double GeneralTextToDouble(std::u16string_view text) {
  NarrowText narrow(text);
  double value = 0;
  auto [end, ec] = std::from_chars(narrow.begin(), narrow.end(), value);
  if (ec == std::errc() && end == narrow.end()) return value;
  if (ec == std::errc::result_out_of_range && end == narrow.end()) {
    // Beyond the double range: an underflow reads as the nearest subnormal
    // or a zero of its sign; an overflow saturates, so that the writer's
    // 15-digit text of the largest doubles reads back.
    long double wide = 0;
    const bool fits = platform::TryStrToFloat(narrow.view(), wide);
    if (fits && std::fabs(wide) < 1) return static_cast<double>(wide);
    const bool negative = fits ? wide < 0 : text[0] == '-';
    return negative ? -DBL_MAX : DBL_MAX;
  }
  // Not well formed: the platform's conversion decides; its failure reads as 0.
  double platformValue = 0;
  return platform::TryStrToFloat(narrow.view(), platformValue) ? platformValue : 0.0;
}

constexpr size_t kFastTextMost = 64;

// Plain decimal text (-?d+(.d+)?([eE][+-]?d+)?) of at most 19 significant
// digits, read as w * 10^q and converted by zor_json::internal::ExactDecimalToDouble. False
// (nothing stored) for any other text, and where that step cannot decide.
bool PlainDecimalToDouble(std::u16string_view text, double& out) noexcept {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  uint64_t w = 0;
  int significant = 0;  // digits counted into w from the first non-zero one
  int64_t q = 0;
  const auto digits = [&](bool fraction) {
    const char16_t* from = p;
    for (; p != end && IsDigitUnit(*p); ++p) {
      const unsigned d = static_cast<unsigned>(*p - '0');
      if (significant > 0 || d != 0) {
        if (++significant > 19) return false;
        w = w * 10 + d;
      }
      if (fraction) --q;
    }
    return p != from;
  };
  if (!digits(false)) return false;
  if (p != end && *p == '.') {
    ++p;
    if (!digits(true)) return false;
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool minus = false;
    if (p != end && (*p == '+' || *p == '-')) minus = *p++ == '-';
    const char16_t* from = p;
    int64_t e = 0;
    for (; p != end && IsDigitUnit(*p); ++p) {
      if (p - from >= 5) return false;
      e = e * 10 + (*p - '0');
    }
    if (p == from) return false;
    q += minus ? -e : e;
  }
  if (p != end) return false;
  return zor_json::internal::ExactDecimalToDouble(negative, w, q, out);
}

}  // namespace

bool TryDecimalToInt64(std::u16string_view text, int64_t& value) noexcept {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  value = 0;
  if (i == text.size()) return true;
  if (text.size() - i <= 18) {  // cannot overflow: no checks per digit
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
      const unsigned digit = static_cast<unsigned>(text[i]) - '0';
      if (digit > 9) return true;
      magnitude = magnitude * 10 + digit;
    }
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
  }
  uint64_t magnitude = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!IsDigitUnit(c)) return true;
    const uint64_t digit = c - '0';
    if (magnitude > (UINT64_MAX - digit) / 10) {
      overflow = true;
    } else {
      magnitude = magnitude * 10 + digit;
    }
  }
  const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(INT64_MAX);
  if (overflow || magnitude > limit) return false;
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

int64_t DecimalToInt64(std::u16string_view text) noexcept {
  int64_t value = 0;
  if (TryDecimalToInt64(text, value)) return value;
  return !text.empty() && text[0] == '-' ? INT64_MIN : INT64_MAX;
}

bool TryTokenToCurrencyTicks(std::u16string_view token, int32_t fraction, int64_t& ticks) {
  // The digits with the first '.' taken out, on the stack for usual lengths.
  const size_t point = token.find(u'.');
  const std::u16string_view whole = token.substr(0, point);
  const std::u16string_view part = token.substr(point + 1, static_cast<size_t>(fraction));
  char16_t small[kFastTextMost];
  std::u16string large;
  char16_t* digits = small;
  const size_t n = whole.size() + part.size();
  if (n > kFastTextMost) {
    large.resize(n);
    digits = large.data();
  }
  std::char_traits<char16_t>::copy(digits, whole.data(), whole.size());
  std::char_traits<char16_t>::copy(digits + whole.size(), part.data(), part.size());
  static constexpr int64_t kScale[5] = {10000, 1000, 100, 10, 1};
  int64_t units = 0;
  if (!TryDecimalToInt64({digits, n}, units)) return false;
  return !__builtin_mul_overflow(units, kScale[fraction], &ticks);
}

double DecimalPartsToDouble(bool negative, uint64_t w, int64_t q, std::u16string_view token) {
  double value = 0;
  if (zor_json::internal::ExactDecimalToDouble(negative, w, q, value) && std::isnormal(value)) return value;
  return GeneralTextToDouble(token);
}

double TokenToDouble(std::u16string_view token) {
  double value = 0;
  // Zero, subnormal and infinite results keep the general rules for
  // underflow and overflow.
  if (PlainDecimalToDouble(token, value) && std::isnormal(value)) return value;
  return GeneralTextToDouble(token);
}

}  // namespace docjson::internal
