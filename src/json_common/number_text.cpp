// Number literals to values: integers exactly, everything else through
// fast_float's correctly rounded decimal conversion.
#include "json_common/internal/number_text.h"

#include "json_common/internal/number_scan.h"

#include <fast_float/fast_float.h>

#include <cmath>

namespace zor_json::internal {

namespace {

// Checks number literals and turns them into an int64_t where the value fits and a double
// otherwise. ScanJsonNumber reads the digits once, takes the integer path first, then tries the
// decimal parts, and goes back to the text when those can't settle the rounding. A caller may
// instead take the parts away and finish later through DecimalPartsToDouble, which needs the
// literal's text for that same fallback. The lenient entry hands strict JSON to this path and
// handles other spellings itself.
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
  // Negating while unsigned keeps the lowest value defined: 2^63 wraps to itself and casts to
  // INT64_MIN, where a signed negation would overflow.
  out = negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
  return true;
}

double NearestDouble(const char* begin, const char* end, bool& finite) noexcept {
  double value = 0;
  const auto result = fast_float::from_chars(begin, end, value);
  // An unmoved pointer means no number was read, so the result is a finite 0; text after a valid
  // prefix is ignored.
  if (result.ptr == begin) value = 0;
  finite = std::isfinite(value);
  return value;
}

}  // namespace

bool ExactDecimalToDouble(bool negative, uint64_t w, int64_t q, double& out) noexcept {
  using Format = fast_float::binary_format<double>;
  double value = 0;
  if (w == 0) {
    value = 0.0;
  } else if (q >= Format::min_exponent_fast_path() && q <= Format::max_exponent_fast_path() &&
             w <= Format::max_mantissa_fast_path() && fast_float::detail::rounds_to_nearest()) {
    // Both operands are exact doubles here, so the single operation rounds only once: 1.25 arrives
    // as w = 125, q = -2 and becomes 125 / 100.
    value = static_cast<double>(w);
    value = q < 0 ? value / Format::exact_power_of_ten(-q) : value * Format::exact_power_of_ten(q);
  } else {
    const fast_float::adjusted_mantissa am = fast_float::compute_float<Format>(q, w);
    // A negative power2 marks a rounding that w and q could not settle; out stays unwritten and
    // the caller must convert the text.
    if (am.power2 < 0) return false;
    fast_float::to_float(false, am, value);
  }
  // The sign goes on last, so a negative zero keeps it as -0.0.
  out = negative ? -value : value;
  return true;
}

double DecimalPartsToDouble(const DecimalParts& parts, std::string_view text) noexcept {
  double value = 0;
  if (parts.exact && ExactDecimalToDouble(parts.negative, parts.w, parts.q, value)) return value;
  bool finite = true;
  return NearestDouble(text.data(), text.data() + text.size(), finite);
}

NumberScan ScanJsonNumber(const char* p, const char* end, bool last, const char*& stop, NumberValue& value,
                          DecimalParts* later) noexcept {
  const char* const start = p;
  NumberDigits digits;
  const NumberScan scan = ReadJsonNumber(p, end, last, stop, digits);
  if (scan != NumberScan::kOk) return scan;
  value = NumberValue();
  value.is_integer = digits.integer;
  if (digits.Int64(value.int_value)) {
    value.has_int64 = true;
    // An int64_t zero has no sign, so "-0" gets int_value 0 but double_value -0.0.
    value.double_value = digits.negative && digits.w == 0 ? -0.0 : static_cast<double>(value.int_value);
    return NumberScan::kOk;
  }
  // Reached only without an int64_t value: has_int64 stays false and the caller still owes the
  // double conversion.
  if (later != nullptr) {
    *later = {digits.w, digits.q, digits.negative, digits.Exact()};
    return NumberScan::kOk;
  }
  if (!digits.Exact() || !ExactDecimalToDouble(digits.negative, digits.w, digits.q, value.double_value))
    value.double_value = NearestDouble(start, stop, value.finite);
  // ExactDecimalToDouble reports no overflow itself, so an infinity from it is caught here.
  value.finite = std::isfinite(value.double_value);
  return NumberScan::kOk;
}

bool IsJsonNumber(std::string_view text) noexcept {
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  if (i == n) return false;
  // A leading zero stands alone: "01" stops at index 1 and fails the final length test.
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
  const char* stop = nullptr;
  // The scan's status is dropped; a failed scan leaves the default value in out.
  if (!text.empty()) ScanJsonNumber(text.data(), text.data() + text.size(), true, stop, out);
  return out;
}

NumberValue ConvertLenientNumber(std::string_view text) noexcept {
  if (IsJsonNumber(text)) return ConvertJsonNumber(text);
  NumberValue out;
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  out.is_integer = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  // Leading zeros get here, as in "007", which gives 7; an integer out of range falls through with
  // is_integer set and has_int64 unset.
  if (out.is_integer && IntegerFits(digits, negative, out.int_value)) {
    out.has_int64 = true;
    out.double_value = static_cast<double>(out.int_value);
    return out;
  }
  out.double_value = NearestDouble(text.data(), text.data() + text.size(), out.finite);
  return out;
}

}  // namespace zor_json::internal
