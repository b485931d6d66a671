// The numbers of the document model (64-bit integers, currencies in
// ten-thousandths, doubles) as exact decimals: mantissa × 10^exponent.
// A double is taken as its shortest decimal text, which is what the JSON
// text said. Comparison and multipleOf are exact on them.
//
// Private to the jsonschema module.
#pragma once

#include <cstdint>
#include <string>

namespace docjson {
class TDocValue;
}

namespace zorJsonSchema::internal {

struct Decimal {
  bool negative = false;
  uint64_t mantissa = 0;  // no trailing zero digits (0 for zero)
  int32_t exponent = 0;
  // A double that is infinite or NaN (built by code, never parsed): it
  // orders beyond every finite value (NaN orders with nothing).
  bool infinite = false;
  bool nan = false;

  static Decimal FromInt(int64_t value);
  static Decimal FromTicks(int64_t ticks);
  static Decimal FromDouble(double value);
  // REQUIRES: the value is a number (stInt, stCurrency or stDouble).
  static Decimal FromValue(const docjson::TDocValue& value);

  bool IsInteger() const noexcept { return !infinite && !nan && (mantissa == 0 || exponent >= 0); }
  bool IsZero() const noexcept { return !infinite && !nan && mantissa == 0; }
  // The decimal text ("12", "-0.5", "1e+300" style for far exponents).
  std::string Text() const;
};

// -1, 0 or 1; `unordered` is set (and 0 returned) when either is NaN.
int Compare(const Decimal& a, const Decimal& b, bool& unordered) noexcept;
// Whether a is an integer multiple of b. REQUIRES: b > 0.
bool IsMultipleOf(const Decimal& a, const Decimal& b) noexcept;

}  // namespace zorJsonSchema::internal
