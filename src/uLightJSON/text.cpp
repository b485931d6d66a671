// UTF-8 decoding and number text for the light model.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "json_common/internal/shortest_double.h"
#include "json_common/internal/text_tables.h"
#include "platform/strings.h"
#include "uLightJSON/internal/text.h"

namespace uLightJSON::internal {

void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out) {
  platform::AppendUtf8AsUtf16(bytes, out, /*acceptEncodedSurrogates=*/true);
}

void AppendCodeUnitAsUtf8(uint32_t unit, std::string& out) {
  if (unit < 0x80) {
    out.push_back(static_cast<char>(unit));
  } else if (unit < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | ((unit >> 12) & 0x0F)));
    out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  }
}

bool ReadNumberText(std::string_view text, long double& value) {
  // Fast path: up to 19 significant digits and a small decimal exponent give
  // an exact integer and an exact power of ten, so one multiplication or
  // division rounds correctly, as the platform's conversion does.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t mantissa = 0;
  int digits = 0;
  int exponent = 0;
  bool exact = true;
  auto takeDigit = [&](char c, bool fraction) {
    if (mantissa == 0 && c == '0') {
      if (fraction) --exponent;
      return;
    }
    if (digits == 19) {
      exact = false;
      return;
    }
    mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    ++digits;
    if (fraction) --exponent;
  };
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') takeDigit(text[i++], false);
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') takeDigit(text[i++], true);
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    int written = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (written < 100000) written = written * 10 + (text[i] - '0');
      ++i;
    }
    if (written >= 100000) exact = false;
    exponent += expNegative ? -written : written;
  }
  if (exact && i == text.size() && ExactDecimal(negative, mantissa, exponent, value)) return true;
  return platform::TryStrToFloat(text, value);
}

namespace {

// Lays out sign, significant digits (no trailing zeros) and the decimal
// exponent of the first digit in the general format.
size_t LayOutGeneral(bool negative, const char* digits, int count, int exponent, char* out) {
  char* start = out;
  if (negative) *out++ = '-';
  if (exponent + 1 <= 15 && exponent >= -5) {
    if (exponent >= 0) {
      int whole = exponent + 1;
      if (count <= whole) {
        std::memcpy(out, digits, static_cast<size_t>(count));
        out += count;
        std::memset(out, '0', static_cast<size_t>(whole - count));
        out += whole - count;
      } else {
        std::memcpy(out, digits, static_cast<size_t>(whole));
        out += whole;
        *out++ = '.';
        std::memcpy(out, digits + whole, static_cast<size_t>(count - whole));
        out += count - whole;
      }
    } else {
      *out++ = '0';
      *out++ = '.';
      std::memset(out, '0', static_cast<size_t>(-exponent - 1));
      out += -exponent - 1;
      std::memcpy(out, digits, static_cast<size_t>(count));
      out += count;
    }
  } else {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, static_cast<size_t>(count - 1));
      out += count - 1;
    }
    *out++ = 'E';
    if (exponent < 0) *out++ = '-';
    int magnitude = exponent < 0 ? -exponent : exponent;
    char reversed[8];
    int n = 0;
    do {
      reversed[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0);
    while (n > 0) *out++ = reversed[--n];
  }
  return static_cast<size_t>(out - start);
}

size_t CopyText(const std::string& text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

// The nearest integer, ties to even (the FPU's default rounding), without
// the control-word switch that a C++ conversion (truncation) costs. Beyond
// the int64 range, and for not-a-number, the FPU stores INT64_MIN (its
// "integer indefinite"; the invalid-operation exception is masked).
int64_t RoundToInteger(long double value) {
  int64_t result;
  asm("fistpll %0" : "=m"(result) : "t"(value) : "st");
  return result;
}

const char* const kDigitPairs = zor_json::internal::kDigitPairs.text;

size_t WriteWholeNumber(int64_t value, char* out) {
  char text[24];
  char* end = text + sizeof text;
  char* p = end;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  while (magnitude >= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * magnitude, 2);
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--p = '-';
  std::memcpy(out, p, static_cast<size_t>(end - p));
  return static_cast<size_t>(end - p);
}

// REQUIRES: value < 10^15. Writes exactly fifteen digits.
void WriteFifteenDigits(uint64_t value, char* digits) {
  const char* kPairs = kDigitPairs;
  uint32_t high = static_cast<uint32_t>(value / 100000000);  // seven digits
  uint32_t low = static_cast<uint32_t>(value % 100000000);   // eight digits
  for (int k = 13; k >= 7; k -= 2) {
    std::memcpy(digits + k, kPairs + 2 * (low % 100), 2);
    low /= 100;
  }
  for (int k = 5; k >= 1; k -= 2) {
    std::memcpy(digits + k, kPairs + 2 * (high % 100), 2);
    high /= 100;
  }
  digits[0] = static_cast<char>('0' + high);
}

}  // namespace

size_t FormatNumber15(long double value, char* out) {
  static_assert(std::numeric_limits<long double>::digits == 64, "x87 80-bit long double expected");
  // Whole numbers below 10^15 are written as they are (zero as 0). A value
  // of 2^63 or more gives the FPU's "indefinite" integer, which compares
  // unequal.
  const int64_t whole = RoundToInteger(value);
  if (static_cast<long double>(whole) == value && whole > -1000000000000000LL && whole < 1000000000000000LL)
    return WriteWholeNumber(whole, out);
  // Sign and binary exponent from the value narrowed to a double (reading
  // the 80-bit exponent word back from memory would stall the store). A
  // value outside the double range gives an exponent the fast path rejects.
  const double narrow = static_cast<double>(value);
  uint64_t bits;
  std::memcpy(&bits, &narrow, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const long double magnitude = std::fabs(value);
  const int binaryExponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  // floor(log10) estimate, corrected below.
  int exponent = (binaryExponent * 78913) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    int scale = 14 - exponent;
    if (scale > kMaxExactPower || scale < -kMaxExactPower) break;
    long double scaled = scale >= 0 ? magnitude * kPowersOfTen[scale] : magnitude / kPowersOfTen[-scale];
    int64_t rounded = RoundToInteger(scaled);
    if (rounded < 100000000000000LL) {
      --exponent;
      continue;
    }
    if (rounded > 1000000000000000LL) {
      ++exponent;
      continue;
    }
    // One rounding of relative size 2^-64 lies between `scaled` and the
    // exact product; it can decide the last digit only near a half.
    long double fraction = scaled - static_cast<long double>(rounded);
    if (fraction > 0.4999L || fraction < -0.4999L) break;
    if (rounded == 1000000000000000LL) {
      rounded = 100000000000000LL;
      ++exponent;
    }
    char digits[16];
    WriteFifteenDigits(static_cast<uint64_t>(rounded), digits);
    int count = 15;
    while (count > 1 && digits[count - 1] == '0') --count;
    return LayOutGeneral(negative, digits, count, exponent, out);
  }
  return CopyText(platform::FloatToStrGeneral(value, 15), out);
}

size_t FormatNumberExact(long double value, char* out) {
  constexpr long double kTwoTo64 = 18446744073709551616.0L;
  const auto wholeDigits = [out](long double whole) {
    char* p = out;
    if (whole < 0) *p++ = '-';
    return static_cast<size_t>(std::to_chars(p, p + 24, static_cast<uint64_t>(std::fabs(whole))).ptr - out);
  };
  // Whole numbers below 2^64 in magnitude (zero aside: -0 keeps its sign).
  if (value != 0 && std::fabs(value) < kTwoTo64 && value == std::trunc(value)) return wholeDigits(value);
  const double narrow = static_cast<double>(value);
  // A value whose double is whole is written as that whole number, as the
  // double read back is: its text then reads back to itself.
  if (narrow != 0 && std::fabs(narrow) < kTwoTo64 && narrow == std::trunc(narrow)) return wholeDigits(narrow);
  // Outside the double's range the value keeps its own 15 digits.
  if (!std::isfinite(narrow) || (narrow == 0) != (value == 0)) return FormatNumber15(value, out);
  char* end = zor_json::internal::PutShortestDouble(out, narrow);
  // The reader takes the text as the nearest 80-bit value, which rounds to
  // the double again unless the text lies within 2^-64 of a point halfway
  // between two doubles; there 17 digits, far from any halfway point, do.
  long double back;
  if (ReadNumberText(std::string_view(out, static_cast<size_t>(end - out)), back) &&
      static_cast<double>(back) == narrow)
    return static_cast<size_t>(end - out);
  return static_cast<size_t>(
      std::to_chars(out, out + zor_json::internal::kShortestDoubleRoom, narrow, std::chars_format::scientific, 16).ptr -
      out);
}

}  // namespace uLightJSON::internal
