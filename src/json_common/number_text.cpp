// Number literals to values: integers exactly, everything else through
// fast_float's correctly rounded decimal conversion.
#include "json_common/internal/number_text.h"

#include <fast_float/fast_float.h>

#include <cmath>

namespace json_common {

namespace {

inline bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The digits of an integer literal (after any '-') as int64_t; false when
// the value leaves the range.
bool IntegerFits(std::string_view digits, bool negative, int64_t& out) noexcept {
  if (digits.size() > 19) return false;
  uint64_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  // 19 digits cannot wrap a uint64_t, so the tests below see the true value.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (value > limit) return false;
  out = negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
  return true;
}

double NearestDouble(const char* begin, const char* end, bool& finite) noexcept {
  double value = 0;
  const auto result = fast_float::from_chars(begin, end, value);
  if (result.ptr == begin) value = 0;
  finite = std::isfinite(value);
  return value;
}

}  // namespace

bool IsJsonNumber(std::string_view text) noexcept {
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  if (i == n) return false;
  if (text[i] == '0') {
    ++i;
  } else if (IsDigit(text[i])) {
    while (i < n && IsDigit(text[i])) ++i;
  } else {
    return false;
  }
  if (i < n && text[i] == '.') {
    ++i;
    if (i == n || !IsDigit(text[i])) return false;
    while (i < n && IsDigit(text[i])) ++i;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == n || !IsDigit(text[i])) return false;
    while (i < n && IsDigit(text[i])) ++i;
  }
  return i == n;
}

NumberValue ConvertJsonNumber(std::string_view text) noexcept {
  NumberValue out;
  const bool negative = !text.empty() && text[0] == '-';
  out.is_integer = text.find_first_of(".eE") == std::string_view::npos;
  if (out.is_integer && IntegerFits(text.substr(negative ? 1 : 0), negative, out.int_value)) {
    out.has_int64 = true;
    out.double_value = static_cast<double>(out.int_value);
    // -0 is an integer 0, and its double keeps the sign.
    if (negative && out.int_value == 0) out.double_value = -0.0;
    return out;
  }
  out.double_value = NearestDouble(text.data(), text.data() + text.size(), out.finite);
  return out;
}

NumberValue ConvertLenientNumber(std::string_view text) noexcept {
  if (IsJsonNumber(text)) return ConvertJsonNumber(text);
  NumberValue out;
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  out.is_integer = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (out.is_integer && IntegerFits(digits, negative, out.int_value)) {
    out.has_int64 = true;
    out.double_value = static_cast<double>(out.int_value);
    return out;
  }
  out.double_value = NearestDouble(text.data(), text.data() + text.size(), out.finite);
  return out;
}

}  // namespace json_common
