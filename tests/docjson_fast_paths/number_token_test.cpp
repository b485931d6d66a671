// Number tokens: the in-place conversion gives exactly what the general
// conversion it replaced gives, over generated texts of every shape the
// grammar lets through, and the parser hands those values on unchanged.
#include "docjson/internal/number_token.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "docjson.h"
#include "platform/strings.h"

namespace {

using namespace docjson;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A tenth of the full count, because instrumented code runs far slower. The bulk checks on each
// kind of token are fractions of this constant, so they scale with it.
constexpr int kGenerated = 200000;
#else
constexpr int kGenerated = 2000000;
#endif

// ---- The reference: the conversion as it was before the fast path ----

// An integer's value, or false when its digits are beyond 64 bits (the
// token is then a double).
bool ReferenceDecimal(std::u16string_view text, int64_t& value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  value = 0;
  // An empty text or a lone minus counts as the integer 0, not as a failure.
  if (i == text.size()) return true;
  uint64_t magnitude = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A character that is no digit makes the whole token 0, not the digits before it: "12-3" gives
    // 0. This return comes before the range check, so it also wins over an overflow already seen.
    if (c < '0' || c > '9') return true;
    const uint64_t digit = c - '0';
    // Tested before multiplying, so the magnitude cannot wrap. With 1844674407370955161 so far, a
    // digit 5 still fits and gives UINT64_MAX, while a 6 is refused. The loop goes on after an
    // overflow because a later non-digit still decides the result.
    if (magnitude > (UINT64_MAX - digit) / 10) {
      overflow = true;
    } else {
      magnitude = magnitude * 10 + digit;
    }
  }
  // The negative side reaches one further: -9223372036854775808 is an integer, 9223372036854775808
  // is not.
  const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(INT64_MAX);
  if (overflow || magnitude > limit) return false;
  // The negation is done unsigned, so a magnitude of 2^63 becomes INT64_MIN without a signed
  // overflow.
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

double ReferenceDouble(std::u16string_view text) {
  std::string narrow(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) narrow[i] = static_cast<char>(text[i]);
  double value = 0;
  auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  // A result counts only if the whole text was consumed. For "1.5e" from_chars stops before the
  // 'e', so the text goes on to the platform's conversion at the end.
  if (ec == std::errc() && end == narrow.data() + narrow.size()) return value;
  if (ec == std::errc::result_out_of_range && end == narrow.data() + narrow.size()) {
    // The C library's reading: an underflow is the nearest subnormal or a
    // signed zero; an overflow saturates.
    const double read = std::strtod(narrow.c_str(), nullptr);
    // strtod gives an infinity for an overflow. It is clamped to the largest finite double of the
    // same sign, so "-1e309" gives -DBL_MAX.
    if (std::isinf(read)) return read < 0 ? -DBL_MAX : DBL_MAX;
    return read;
  }
  double platformValue = 0;
  return platform::TryStrToFloat(narrow, platformValue) ? platformValue : 0.0;
}

// Joins the digits on both sides of the point into one integer and scales it to ten-thousandths:
// "12.34" with fraction 2 gives 1234, times 100, so 123400 ticks. The token must contain a point
// and fraction must be 0 to 4, since it indexes kScale.
bool ReferenceTicks(std::u16string_view token, int32_t fraction, int64_t& ticks) {
  const size_t point = token.find(u'.');
  std::u16string digits(token.substr(0, point));
  digits.append(token.substr(point + 1, static_cast<size_t>(fraction)));
  static constexpr int64_t kScale[5] = {10000, 1000, 100, 10, 1};
  int64_t units = 0;
  // False if the joined digits or the scaled ticks leave 64 bits; the token is then a double.
  // "1000000000000000.5" fails at the scaling: 10000000000000005 fits, but 1000 times that does
  // not.
  return ReferenceDecimal(digits, units) && !__builtin_mul_overflow(units, kScale[fraction], &ticks);
}

// The parser's flags for a whole token read character by character.
struct Flags {
  int32_t decimal = 0;
  int32_t fraction = -1;
};

Flags FlagsOf(std::u16string_view token) {
  Flags f;
  for (char16_t c : token) {
    if (c >= '0' && c <= '9') {
      // A fifth fraction digit sets -1, which means no currency, and the test for >= 0 keeps it
      // there through further digits: "1.2345" ends at 4, "1.23456" at -1.
      if (f.decimal == 1 && f.fraction >= 0) f.fraction = f.fraction + 1 > 4 ? -1 : f.fraction + 1;
    } else if (c == '.') {
      // A second point starts the count again, while ReferenceTicks cuts at the first one. "1.2.3"
      // thus has fraction 1 and reads as 1.2, or 12000 ticks.
      f.decimal = 1;
      f.fraction = 0;
    } else if (c == 'e' || c == 'E') {
      // An exponent rules out a currency, and the digits after it are not counted as fraction
      // digits.
      f.decimal = 1;
      f.fraction = -1;
    }
  }
  return f;
}

// Comparing bit patterns tells -0.0 from 0.0, which == on doubles would treat as equal.
uint64_t Bits(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// ---- Generated number texts ----

class NumberTexts {
 public:
  explicit NumberTexts(uint32_t seed) : rng_(seed) {}

  std::u16string Next() {
    // The values 6 and 7 both reach the default, so a quarter of the texts are scrambled ones.
    switch (Pick(8)) {
      case 0: return Printed(RandomDouble(), "%.17g");
      case 1: return Printed(RandomDouble(), "%.15g");
      case 2: return Printed(RandomDouble(), Pick(2) ? "%.6e" : "%.20f");
      case 3: return Digits(1 + Pick(25), Pick(2));  // integers, some past 64 bits
      case 4: return Decimal();
      case 5: return Boundary();
      default: return Scramble();
    }
  }

 private:
  // The distribution includes both ends, hence n - 1; n must be at least 1, or the bound would
  // wrap.
  uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }

  double RandomDouble() {
    // Random bits rather than a random value spread the results over the whole range of exponents.
    // Infinities and NaNs are replaced, as their printed text is no number token.
    uint64_t bits = std::uniform_int_distribution<uint64_t>()(rng_);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return std::isfinite(d) ? d : 1.5;
  }

  static std::u16string Printed(double d, const char* format) {
    // The longest text comes from "%.20f" of a double near the maximum: a sign, 309 digits, a
    // point and 20 decimals make 331 characters, which fits.
    char buf[512];
    std::snprintf(buf, sizeof buf, format, d);
    return platform::Widen(buf);
  }

  std::u16string Digits(uint32_t count, bool negative) {
    std::u16string s = negative ? u"-" : u"";
    for (uint32_t i = 0; i < count; ++i) s += static_cast<char16_t>('0' + Pick(10));
    return s;
  }

  // Digits, a fraction of 0 to 22 digits and maybe an exponent.
  std::u16string Decimal() {
    std::u16string s = Digits(1 + Pick(20), Pick(2));
    // Pick(23) can be 0, which leaves a bare point at the end of the digits, as in "12.".
    if (Pick(4)) s += u"." + Digits(Pick(23), false);
    if (Pick(2)) {
      s += Pick(2) ? u'e' : u'E';
      if (Pick(2)) s += Pick(2) ? u'-' : u'+';
      s += Digits(1 + Pick(3), false);
    }
    return s;
  }

  // Around the limits: subnormals, the largest doubles, overflow, long digit runs.
  std::u16string Boundary() {
    static const char* const kTexts[] = {
        "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
        "1e-400", "-1e-400", "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309",
        "-1e309", "0.0", "-0.0", "0e10", "-0.00000", "9007199254740993", "9007199254740993.0",
        "179769313486231570000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "0.000000000000000000000000000000000000000000000000000000000000000000000000000000001",
        "123456789012345678901234.5",
        // Beyond an integer's or a currency's range: doubles, never clamped.
        "18446744073709551615", "-9223372036854775809", "9223372036854775807", "-9223372036854775808",
        "1000000000000000.5", "922337203685477.5807", "-922337203685477.5809",
        // Below the double range without an exponent: zero or a subnormal.
        "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000001",
        "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000005",
        "-0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001"};
    return platform::Widen(kTexts[Pick(std::size(kTexts))]);
  }

  // Any string of number characters: what the grammar lets through.
  std::u16string Scramble() {
    static constexpr char16_t kUnits[] = u"0123456789-+.eE0123456789";
    std::u16string s = Pick(2) ? u"-" : std::u16string(1, static_cast<char16_t>('0' + Pick(10)));
    const uint32_t n = Pick(12);
    // The array's size includes the terminating null, so one is subtracted to keep it out of the
    // texts. The digits are listed twice to make them more frequent than signs, points and
    // exponents.
    for (uint32_t i = 0; i < n; ++i) s += kUnits[Pick(std::size(kUnits) - 1)];
    return s;
  }

  std::mt19937_64 rng_;
};

TEST(NumberToken, ConversionMatchesTheGeneralOneOnGeneratedTexts) {
  NumberTexts texts(20261223);
  int doubles = 0, currencies = 0, integers = 0;
  for (int i = 0; i < kGenerated; ++i) {
    const std::u16string token = texts.Next();
    const Flags f = FlagsOf(token);
    int64_t expected = 0, got = 0;
    // The reference decides the kind as well as the value: an integer or currency shape whose
    // value does not fit falls through to the last branch and is expected as a double.
    if (f.decimal == 0 && ReferenceDecimal(token, expected)) {
      ++integers;
      ASSERT_TRUE(internal::TryDecimalToInt64(token, got)) << platform::ToUtf8(token);
      ASSERT_EQ(got, expected) << platform::ToUtf8(token);
    } else if (f.decimal == 1 && f.fraction >= 0 && ReferenceTicks(token, f.fraction, expected)) {
      ++currencies;
      ASSERT_TRUE(internal::TryTokenToCurrencyTicks(token, f.fraction, got)) << platform::ToUtf8(token);
      ASSERT_EQ(got, expected) << platform::ToUtf8(token);
    } else {
      ++doubles;
      if (f.decimal == 0) {
        // The reference has refused this token, so the in-place conversion must refuse it too;
        // accepting it would turn a double into a wrong integer.
        ASSERT_FALSE(internal::TryDecimalToInt64(token, got)) << platform::ToUtf8(token);
      } else if (f.fraction >= 0) {
        ASSERT_FALSE(internal::TryTokenToCurrencyTicks(token, f.fraction, got)) << platform::ToUtf8(token);
      }
      ASSERT_EQ(Bits(internal::TokenToDouble(token)), Bits(ReferenceDouble(token))) << platform::ToUtf8(token);
    }
  }
  // Every kind of token was exercised in bulk.
  EXPECT_GT(doubles, kGenerated / 4);
  // These bounds are set loosely; they catch a generator or a classification that has stopped
  // producing one of the kinds.
  EXPECT_GT(currencies, kGenerated / 20);
  EXPECT_GT(integers, kGenerated / 20);
}

TEST(NumberToken, EdgeTexts) {
  struct Case {
    const char16_t* text;
    double expected;
  };
  const Case cases[] = {
      {u"1e-400", 0.0},                                       // underflow reads as zero
      {u"-1e400", -DBL_MAX},                                  // overflow saturates
      {u"1.7976931348623159e308", DBL_MAX},                   // the writer's text of the largest double
      {u"4.9406564584124654e-324", 4.9406564584124654e-324},  // subnormals are kept
      {u"1.5e", 0.0},                                         // malformed: the platform's conversion fails
      {u"0.1e1", 1.0},
      {u"-12.5e3", -12500.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.text));
    EXPECT_EQ(Bits(internal::TokenToDouble(c.text)), Bits(c.expected));
    // The reference is held to the same literals, so an error shared by both conversions cannot
    // pass as agreement.
    EXPECT_EQ(Bits(ReferenceDouble(c.text)), Bits(c.expected));
  }
}

// Parsed as array elements, each generated text gives the value the
// reference conversion gives, of the kind its flags select.
TEST(NumberToken, ParsedValuesMatchTheReference) {
  NumberTexts texts(7);
  std::vector<std::u16string> tokens;
  std::u16string doc = u"[";
  for (int i = 0; i < 20000; ++i) {
    tokens.push_back(texts.Next());
    doc += tokens.back() + (i % 3 ? u", " : u",\n");
  }
  // The last index, 19999, leaves 1 when divided by 3, so the text ends in ", " and only the space
  // is replaced. The document therefore ends in ",]", and the length check below expects no extra
  // element for that comma.
  doc.back() = u']';
  IDocValue parsed = DV(doc);
  ASSERT_TRUE(parsed);
  TDocArray& items = *parsed->AsArray();
  // Must hold before the loop, which pairs each element with its token by index.
  ASSERT_EQ(items.Length(), static_cast<int32_t>(tokens.size()));
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::u16string& token = tokens[i];
    SCOPED_TRACE(platform::ToUtf8(token));
    const IDocValue v = items.GetO(static_cast<int32_t>(i));
    const Flags f = FlagsOf(token);
    int64_t expected = 0;
    // The same order of choices as in the direct test, here checked against the data type the
    // parser stored as well as the value.
    if (f.decimal == 0 && ReferenceDecimal(token, expected)) {
      ASSERT_EQ(v->GetDataType(), stInt);
      EXPECT_EQ(v->AsInteger(), expected);
    } else if (f.decimal == 1 && f.fraction >= 0 && ReferenceTicks(token, f.fraction, expected)) {
      ASSERT_EQ(v->GetDataType(), stCurrency);
      EXPECT_EQ(v->AsCurrency().ticks, expected);
    } else {
      ASSERT_EQ(v->GetDataType(), stDouble);
      EXPECT_EQ(Bits(v->AsDouble()), Bits(ReferenceDouble(token)));
    }
  }
}

}  // namespace
