// Number literals of JSON text to values, in one place for every reader of
// the library: the event reader, and the parsers built on it.
//
// A literal keeps its text; its value is given as an int64_t when it is an
// integer (no fraction, no exponent) that fits, and always as the nearest
// double (an integer beyond 64 bits too: never clamped to the 64-bit limit).
#pragma once

#include <cstdint>
#include <string_view>

namespace zor_json::internal {

struct NumberValue {
  bool is_integer = false;  // no '.', no exponent in the literal
  bool has_int64 = false;   // is_integer and within the int64_t range
  bool finite = true;       // false when the magnitude is beyond the double range
  int64_t int_value = 0;    // when has_int64
  double double_value = 0;  // the nearest double (+-infinity when not finite)
};

// A decimal w * 10^q (negative: its sign) whose double is converted later;
// `exact` false when the literal has more than 19 significant digits, so that
// only its text gives the nearest double.
struct DecimalParts {
  uint64_t w = 0;
  int64_t q = 0;
  bool negative = false;
  bool exact = true;
};

// The nearest double of a number ScanJsonNumber left to later.
double DecimalPartsToDouble(const DecimalParts& parts, std::string_view text) noexcept;

// What ScanJsonNumber found.
enum class NumberScan : uint8_t {
  kOk,                 // a number ends at `stop`
  kMore,               // the bytes ran out and more may follow: nothing decided
  kNoDigitAfterMinus,  // at `stop`: '-' not followed by a digit
  kLeadingZero,        // at `stop`: a digit after a leading 0
  kNoDigitAfterPoint,  // at `stop`: '.' not followed by a digit
  kNoDigitInExponent,  // at `stop`: 'e' (and its sign) not followed by a digit
};

// Reads the RFC 8259 number that starts at p ('-' or a digit) and converts
// it, in one pass. The number ends at the first byte that cannot continue
// it, or at `end` when `last` says no byte follows; without `last`, reaching
// `end` gives kMore. On kOk, `stop` is where the number ends and `value` its
// value; with `later` the double of a number that is not an int64_t is left
// to DecimalPartsToDouble(*later, text), for readers that convert on demand.
NumberScan ScanJsonNumber(const char* p, const char* end, bool last, const char*& stop, NumberValue& value,
                          DecimalParts* later = nullptr) noexcept;

// w * 10^q (w of at most 19 digits) as the nearest double, exactly: Clinger's
// exact products for small w and q, else the Eisel-Lemire step of
// fast_float. False (nothing stored) where that step cannot decide.
bool ExactDecimalToDouble(bool negative, uint64_t w, int64_t q, double& out) noexcept;

// Whether the whole text is one number by RFC 8259's grammar
// (-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?).
bool IsJsonNumber(std::string_view text) noexcept;

// The value of a text that IsJsonNumber accepts.
NumberValue ConvertJsonNumber(std::string_view text) noexcept;

// The value of a run of number characters (+ - . digits e E) that the widened
// grammar reads as a number even when it is not well formed ("5.", "-.5",
// "1-2"): the value of its longest leading part a decimal conversion reads
// ("1-2" is 1), 0 when there is none. An integer when the run is digits
// after an optional '-'.
NumberValue ConvertLenientNumber(std::string_view text) noexcept;

}  // namespace zor_json::internal
