/*
 * Checks the text helpers: code page and UTF-8 conversion, the search for unpaired surrogates, and
 * conversion between numbers and text. Most tests run tables of inputs with fixed expected
 * results; the surrogate search is instead compared with a simple reference loop on generated
 * texts. The code page and the C numeric locale are process-wide settings, so tests that change
 * them put them back, by a guard object or by hand. The first test depends on that, as it expects
 * the default code page.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "platform/exceptions.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

TEST(CodePage, Windows1252IsTheDefaultAndLacksBecomeQuestionMarks) {
  EXPECT_EQ(GetSystemCodePage(), "WINDOWS-1252");
  EXPECT_EQ(ToAnsi(u"caf\u00e9 \u20ac"), "caf\xE9 \x80");
  EXPECT_EQ(FromAnsi("caf\xE9 \x80"), u"caf\u00e9 \u20ac");
  // Greek and a surrogate pair are not in Windows-1252: one '?' each.
  EXPECT_EQ(ToAnsi(u"a\u03a9b\U0001F600c"), "a?b?c");
}

TEST(CodePage, Utf8CanBeSelectedAndUnknownNamesAreRefused) {
  zortest::CodePageGuard guard("UTF-8");
  EXPECT_EQ(ToAnsi(u"caf\u00e9"), "caf\xC3\xA9");
  EXPECT_EQ(FromAnsi("caf\xC3\xA9"), u"caf\u00e9");
  EXPECT_THROW(SetSystemCodePage("NO-SUCH-CODE-PAGE"), EConvertError);
  // The refused name must leave the earlier setting in force.
  EXPECT_EQ(GetSystemCodePage(), "UTF-8");
}

TEST(Utf8, RoundTripsAndReplacesMalformedSequences) {
  // One character for each UTF-8 length, from one byte to four; the last is a surrogate pair in
  // UTF-16.
  std::u16string text = u"a\u00e9\u20ac\U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  // Some literals are split before "a" because it is a hex digit and would be absorbed into the
  // preceding \x escape.
  struct Case {
    const char* bytes;
    std::u16string expected;
  } cases[] = {
      {"\xC3", u"\uFFFD"},  // truncated
      {"\xFF"
       "a",
       u"\uFFFDa"},  // never valid
      {"\xE2\x82"
       "a",
       u"\uFFFDa"},                             // maximal subpart replaced once
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.expected) << c.bytes;
  EXPECT_EQ(ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");
}

// The first lone surrogate at or after `from`, found unit by unit.
size_t LoneSurrogateByUnit(std::u16string_view text, size_t from) {
  // A start in the middle of a pair sees only the low half and reports it. For a, D83D, DE00 a
  // search from 1 finds nothing, but one from 2 returns 2. The tested function has to agree, since
  // it is tried from each start.
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] < 0xD800 || text[i] >= 0xE000) continue;
    if (text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      ++i;
      continue;
    }
    return i;
  }
  return std::u16string_view::npos;
}

// Texts of many lengths with pairs, lone halves and their neighbours
// (U+D7FF, U+E000) at every position, searched from every start.
TEST(Utf16, FindUnpairedSurrogateAgreesWithAUnitByUnitSearch) {
  EXPECT_EQ(FindUnpairedSurrogate(u""), std::u16string_view::npos);
  EXPECT_EQ(FindUnpairedSurrogate(u"a\U0001F600b"), std::u16string_view::npos);
  EXPECT_EQ(FindUnpairedSurrogate(std::u16string(u"ab\xDC00")), 2u);
  const char16_t units[] = {u'a', 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
  unsigned seed = 5;
  for (size_t length = 1; length < 40; ++length) {
    for (int trial = 0; trial < 60; ++trial) {
      std::u16string text(length, u'x');
      for (int k = 0; k < 3; ++k) {
        // The fixed seed makes a failure repeatable. Unsigned overflow simply wraps, and the
        // shifts skip the lowest bits, which repeat quickly in this kind of generator.
        seed = seed * 1103515245 + 12345;
        text[(seed >> 8) % length] = units[(seed >> 20) % std::size(units)];
      }
      // Includes from == length, where nothing is left to search and the answer is npos.
      for (size_t from = 0; from <= length; ++from)
        ASSERT_EQ(FindUnpairedSurrogate(text, from), LoneSurrogateByUnit(text, from)) << length << " from " << from;
    }
  }
}

TEST(NumberText, IntegersAcceptWholeTextsOnly) {
  // The value column counts only when ok is true. The last rows sit on the edges of the 64-bit
  // range: one above the maximum is refused, not wrapped.
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"0", true, 0},
      {"-12", true, -12},
      {"+7", true, 7},
      {" 42 ", true, 42},
      {"$FF", true, 255},
      {"0x10", true, 16},
      {"12a", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {"1.5", false, 0},
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0},
  };
  for (const auto& c : cases) {
    int64_t value = -99;
    EXPECT_EQ(TryStrToInt64(std::string_view(c.text), value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_THROW(StrToInt64("x"), EConvertError);
  try {
    StrToInt64("x1");
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
  }
}

TEST(NumberText, FloatsUseADotWhateverTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because the next setlocale call may overwrite the string that the returned pointer
  // refers to.
  std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may not exist; the test holds either way
  double value = 0;
  EXPECT_TRUE(TryStrToFloat(std::string_view("1.5"), value));
  EXPECT_EQ(value, 1.5);
  EXPECT_TRUE(TryStrToFloat(std::string_view("-2.5E-3"), value));
  EXPECT_EQ(value, -0.0025);
  EXPECT_TRUE(TryStrToFloat(std::string_view("1e+20"), value));
  EXPECT_EQ(value, 1e20);
  EXPECT_TRUE(TryStrToFloat(std::string_view("INF"), value));
  EXPECT_TRUE(std::isinf(value));
  // A parser that followed a German locale would accept this as one and a half.
  EXPECT_FALSE(TryStrToFloat(std::string_view("1,5"), value));
  EXPECT_FALSE(TryStrToFloat(std::string_view("1.5x"), value));
  EXPECT_FALSE(TryStrToFloat(std::string_view("1e999"), value));
  EXPECT_FALSE(TryStrToFloat(std::u16string_view(u"1\u00e95"), value));
  EXPECT_EQ(FloatToTextG(0.1), "0.1");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumberText, UnderflowWithoutExponentReadsAsSubnormalOrZeroNotRefused) {
  long double wide = 1;
  // This is 1e-4932 written out, just below the smallest normal value of an 80-bit long double
  // (about 3.4e-4932), so it must come back as a subnormal.
  EXPECT_TRUE(TryStrToFloat("0." + std::string(4931, '0') + "1", wide));
  EXPECT_EQ(wide, 1e-4932L);
  EXPECT_TRUE(TryStrToFloat("-0." + std::string(6000, '0') + "1", wide));
  EXPECT_EQ(wide, 0.0L);
  // Negative zero compares equal to zero, so the sign needs its own check.
  EXPECT_TRUE(std::signbit(wide));
  EXPECT_TRUE(TryStrToFloat(std::string_view("1e-99999"), wide));
  EXPECT_EQ(wide, 0.0L);
  double narrow = 1;
  // 1e-331 is below half the smallest double subnormal (about 4.9e-324) and rounds to zero.
  EXPECT_TRUE(TryStrToFloat("0." + std::string(330, '0') + "1", narrow));
  EXPECT_EQ(narrow, 0.0);
  // Overflow is still refused, written either way.
  EXPECT_FALSE(TryStrToFloat("1" + std::string(5000, '0'), wide));
  EXPECT_FALSE(TryStrToFloat(std::string_view("1e99999"), wide));
}

TEST(NumberText, GeneralFormatFollowsTheFixedAndScientificRules) {
  // Results carry at most 15 significant digits, so the 16-digit 1234567890123456 is rounded and
  // switches to an exponent. For small values the switch lies between 0.00001, still fixed, and
  // 1E-6.
  struct Case {
    long double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {5, "5"},
      {-12, "-12"},
      {0.5, "0.5"},
      {20, "20"},
      {2.5, "2.5"},
      {1e20, "1E20"},
      {1e-6, "1E-6"},
      {0.00001L, "0.00001"},
      {1.5e-7, "1.5E-7"},
      {1.0L / 3, "0.333333333333333"},
      {123456789012345.0L, "123456789012345"},
      {1234567890123456.0L, "1.23456789012346E15"},
      {1234567890123456789.0L, "1.23456789012346E18"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStrGeneral(c.value), c.text) << static_cast<double>(c.value);
  EXPECT_EQ(FloatToStrGeneral(NAN), "NAN");
  EXPECT_EQ(FloatToStrGeneral(-HUGE_VALL), "-INF");
}

TEST(NumberText, HexAndDecimalText) {
  EXPECT_EQ(IntToHex(0x1F, 4), "001F");
  // The second argument is a minimum width: it pads with zeros but never cuts digits off.
  EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
  // INT64_MIN has no positive counterpart in 64 bits, so negating it before formatting would
  // overflow.
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

}  // namespace
