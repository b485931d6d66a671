// Exact decimal comparison and divisibility of the document model's numbers.
#include "jsonschema/internal/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "docjson/value.h"

namespace zorJsonSchema::internal {

namespace {

using u128 = unsigned __int128;

Decimal Normalized(bool negative, uint64_t mantissa, int32_t exponent) {
  Decimal d;
  if (mantissa == 0) return d;
  while (mantissa % 10 == 0) {
    mantissa /= 10;
    ++exponent;
  }
  d.negative = negative;
  d.mantissa = mantissa;
  d.exponent = exponent;
  return d;
}

uint64_t Magnitude(int64_t value) {
  return value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
}

int DigitCount(uint64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// |a| vs |b| for finite non-zero decimals.
int CompareMagnitude(const Decimal& a, const Decimal& b) {
  // The position of the leading digit decides first.
  const int64_t leadA = static_cast<int64_t>(DigitCount(a.mantissa)) + a.exponent;
  const int64_t leadB = static_cast<int64_t>(DigitCount(b.mantissa)) + b.exponent;
  if (leadA != leadB) return leadA < leadB ? -1 : 1;
  // Same leading position: align to the smaller exponent (at most 19 digits apart).
  u128 ma = a.mantissa;
  u128 mb = b.mantissa;
  for (int32_t e = a.exponent; e > b.exponent; --e) ma *= 10;
  for (int32_t e = b.exponent; e > a.exponent; --e) mb *= 10;
  return ma < mb ? -1 : (ma > mb ? 1 : 0);
}

// 10^k mod m, by squaring (m < 2^64, so products fit 128 bits).
uint64_t PowTenMod(uint64_t k, uint64_t m) {
  u128 result = 1 % m;
  u128 base = 10 % m;
  while (k > 0) {
    if (k & 1) result = result * base % m;
    base = base * base % m;
    k >>= 1;
  }
  return static_cast<uint64_t>(result);
}

}  // namespace

Decimal Decimal::FromInt(int64_t value) { return Normalized(value < 0, Magnitude(value), 0); }

Decimal Decimal::FromTicks(int64_t ticks) { return Normalized(ticks < 0, Magnitude(ticks), -4); }

Decimal Decimal::FromDouble(double value) {
  Decimal d;
  if (std::isnan(value)) {
    d.nan = true;
    return d;
  }
  if (std::isinf(value)) {
    d.infinite = true;
    d.negative = value < 0;
    return d;
  }
  if (value == 0) return d;
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return d;
  // d.ddddde[+-]xx: the digits and the exponent of the shortest form.
  const char* p = buffer;
  const bool negative = *p == '-';
  if (negative) ++p;
  uint64_t mantissa = 0;
  int32_t fractionDigits = 0;
  bool afterPoint = false;
  for (; p != end && *p != 'e'; ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    if (afterPoint) ++fractionDigits;
  }
  // The text is not NUL-terminated: the exponent is read up to `end` only.
  int32_t exponent = 0;
  if (p != end) {
    const char* from = p + 1;
    if (from != end && *from == '+') ++from;
    std::from_chars(from, end, exponent);
  }
  return Normalized(negative, mantissa, exponent - fractionDigits);
}

Decimal Decimal::FromValue(const docjson::TDocValue& value) {
  switch (value.GetDataType()) {
    case docjson::stInt: return FromInt(value.AsInteger());
    case docjson::stCurrency: return FromTicks(value.AsCurrency().ticks);
    default: return FromDouble(value.AsDouble());
  }
}

std::string Decimal::Text() const {
  if (nan) return "NaN";
  if (infinite) return negative ? "-Infinity" : "Infinity";
  if (mantissa == 0) return "0";
  std::string digits = std::to_string(mantissa);
  std::string out = negative ? "-" : "";
  const int64_t count = static_cast<int64_t>(digits.size());
  if (exponent >= 0 && count + exponent <= 21) {
    out += digits;
    out.append(static_cast<size_t>(exponent), '0');
  } else if (exponent < 0 && count + exponent > 0) {
    out += digits.substr(0, static_cast<size_t>(count + exponent));
    out += '.';
    out += digits.substr(static_cast<size_t>(count + exponent));
  } else if (exponent < 0 && count + exponent > -6) {
    out += "0.";
    out.append(static_cast<size_t>(-(count + exponent)), '0');
    out += digits;
  } else {
    out += digits.substr(0, 1);
    if (count > 1) out += "." + digits.substr(1);
    const int64_t e = exponent + count - 1;
    out += e < 0 ? "e-" : "e+";
    out += std::to_string(e < 0 ? -e : e);
  }
  return out;
}

int Compare(const Decimal& a, const Decimal& b, bool& unordered) noexcept {
  unordered = a.nan || b.nan;
  if (unordered) return 0;
  const int signA = a.IsZero() ? 0 : (a.negative ? -1 : 1);
  const int signB = b.IsZero() ? 0 : (b.negative ? -1 : 1);
  if (signA != signB) return signA < signB ? -1 : 1;
  if (signA == 0) return 0;
  if (a.infinite || b.infinite) {
    if (a.infinite && b.infinite) return 0;
    return (a.infinite ? 1 : -1) * signA;
  }
  return CompareMagnitude(a, b) * signA;
}

bool IsMultipleOf(const Decimal& a, const Decimal& b) noexcept {
  if (a.nan || a.infinite || b.nan || b.infinite || b.mantissa == 0) return false;
  if (a.mantissa == 0) return true;
  // a / b = (ma / mb) × 10^(ea - eb).
  const int64_t shift = static_cast<int64_t>(a.exponent) - b.exponent;
  if (shift >= 0) {
    const u128 product =
        static_cast<u128>(a.mantissa % b.mantissa) * PowTenMod(static_cast<uint64_t>(shift), b.mantissa);
    return product % b.mantissa == 0;
  }
  // ma must be divisible by mb × 10^-shift; ma has no trailing zeros, so
  // only shift 0 can work past this point (mantissas carry no factor 10).
  // With trailing zeros stripped, ma divisible by 10 is impossible: no
  // negative shift divides.
  return false;
}

}  // namespace zorJsonSchema::internal
