// The compact and readable writers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "platform/strings.h"
#include "support/temp_dir.h"
#include "uLightJSON.h"

namespace {

using namespace uLightJSON;

// Pins the exact text that both writers yield for trees built by hand or parsed from text, and
// checks number conversion in each direction against the platform's own functions on random input.
// Write takes ownership of the tree and frees it once the text is made, so a pointer passed to it
// must not be used again. Tests that need the tree afterwards, to write it twice or to alter it,
// call GenerateText directly and free the tree themselves. String bytes depend on the system code
// page, so the tests with characters outside ASCII set it first.
std::string Write(TLightJSONbase* value) {
  std::unique_ptr<TLightJSONbase> owned(value);
  return TLightJSON::GenerateText(owned.get());
}

// A null tree and a plain TLightJSONbase both give empty text; the word null comes from
// TLightJSONnull. A member written outside an object gives its name and value without braces.
TEST(LightWriter, EmptyAndAbsentValues) {
  EXPECT_EQ(TLightJSON::GenerateText(nullptr), "");
  EXPECT_EQ(Write(TLightJSONlist::Generate()), "[]");
  EXPECT_EQ(Write(TLightJSONobject::Generate(true)), "{}");
  EXPECT_EQ(Write(new TLightJSONbase), "");
  EXPECT_EQ(Write(TLightJSONnull::Generate()), "null");
  EXPECT_EQ(Write(TLightJSONboolean::Generate(false)), "false");
  EXPECT_EQ(Write(TLightJSONobjectmethod::Generate(u"k", TLightJSONboolean::Generate(true))), "\"k\":true");
}

TEST(LightWriter, EmptySlotsAndEntriesWithoutValue) {
  auto* list = TLightJSONlist::Generate();
  list->Add(int32_t{1});
  list->Add(int32_t{2});
  list->Add(int32_t{3});
  // The slot stays in the list when its value goes, so the count is still three and both commas
  // are written.
  list->SetChild(1, nullptr);
  EXPECT_EQ(Write(list), "[1,,3]");

  auto* object = TLightJSONobject::Generate(true);
  object->Add(u"a", int32_t{1});
  // Owning the old value here means OldSetField must only overwrite the slot: if it freed the
  // value too, this pointer would free it a second time.
  std::unique_ptr<TLightJSONbase> previous(object->OldGetField(u"a"));
  object->OldSetField(u"a", nullptr);
  EXPECT_EQ(Write(object), "{\"a\":}");
}

TEST(LightWriter, MembersInInsertionOrderAndAfterDelete) {
  auto* object = TLightJSONobject::Generate(true);
  object->Add(u"z", int32_t{1});
  object->Add(u"a", int32_t{2});
  object->Add(u"m", int32_t{3});
  object->Add(u"b", int32_t{4});
  EXPECT_EQ(TLightJSON::GenerateText(object), "{\"z\":1,\"a\":2,\"m\":3,\"b\":4}");
  // Delete fills the gap with the last member instead of shifting the rest: z, a, m, b without
  // index 1 becomes z, b, m. Insertion order therefore holds only until the first deletion.
  object->Delete(1);
  EXPECT_EQ(Write(object), "{\"z\":1,\"b\":4,\"m\":3}");
}

TEST(LightWriter, StringBytesAndEscapes) {
  zortest::CodePageGuard codePage("WINDOWS-1252");
  const struct {
    std::u16string text;
    std::string written;
  } cases[] = {
      {u"\t/\x01\"", "\"\\t\\/\\u0001\\\"\""},
      {u"\b\f\n\r\\", "\"\\b\\f\\n\\r\\\\\""},
      {u"\x1F\x0B", "\"\\u001F\\u000B\""},
      {std::u16string(1, u'\0'), "\"\\u0000\""},
      {u"it's", "\"it's\""},
      {u"\u00e9", "\"\xE9\""},  // the code page's byte, unescaped
      {u"\u20ac\u00ff", "\"\x80\xFF\""},
      {u"\u4e2d", "\"?\""},  // what the code page conversion gives
      {u"\x7F", "\"\x7F\""},
      // Longer texts: care is needed at any position, also deep in the text.
      {u"abcdefghijklmnop/rst", "\"abcdefghijklmnop\\/rst\""},
      {u"abcdefg\"ijklmnopqrs\t", "\"abcdefg\\\"ijklmnopqrs\\t\""},
      {u"abcdefghijkl\u00e9nopqrstuvwxyz", "\"abcdefghijkl\xE9nopqrstuvwxyz\""},
      {u"abcdefghijklmnopqrstuvwx\x1F", "\"abcdefghijklmnopqrstuvwx\\u001F\""},
      {u"abcdefghijklmno\u4e2d", "\"abcdefghijklmno?\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Write(TLightJSONstring::Generate(c.text)), c.written);
}

// Here one unit can become two or three bytes, so the output outgrows the unit count. U+0080 and
// U+07FF are the first and last characters that take two bytes, and U+FFFD takes three.
TEST(LightWriter, StringsInAUtf8CodePage) {
  zortest::CodePageGuard codePage("UTF-8");
  const struct {
    std::u16string text;
    std::string written;
  } cases[] = {
      {u"\u00e9\u4e2d", "\"\xC3\xA9\xE4\xB8\xAD\""},
      // A character from 80 hex up at every position of a longer text.
      {u"Arri\u00e8re-sc\u00e8ne central", "\"Arri\xC3\xA8re-sc\xC3\xA8ne central\""},
      {u"abcdefghijklmn\u0080", "\"abcdefghijklmn\xC2\x80\""},
      {u"abcdefgh\u07FFijklmnop", "\"abcdefgh\xDF\xBFijklmnop\""},
      {u"abcdefghijklmnopqrstuvw\uFFFD", "\"abcdefghijklmnopqrstuvw\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Write(TLightJSONstring::Generate(c.text)), c.written);
}

// Numbers are rounded to 15 significant digits and lose trailing zeros. Plain notation runs from
// 0.00001 up to below 1E15; outside that range an exponent is used. 9999999999999995 has 16
// digits, so it rounds up to 1E16, while 999999999999999 fits and stays plain. Negative zero loses
// its sign, and NaN and the infinities become null because JSON has no text for them.
TEST(LightWriter, NumberTexts) {
  const struct {
    // The 1e4000 row needs a long double with a wider exponent range than double, which ends near
    // 1.8e308.
    long double value;
    const char* written;
  } cases[] = {
      {20, "20"},
      {2.5L, "2.5"},
      {1e20L, "1E20"},
      {0.000001L, "1E-6"},
      {12345678901234567.0L, "1.23456789012346E16"},
      {1234567890123456789.0L, "1.23456789012346E18"},
      {0, "0"},
      {-0.0L, "0"},
      {5, "5"},
      {-12, "-12"},
      {0.5L, "0.5"},
      {1.0L / 3, "0.333333333333333"},
      {1.5e-7L, "1.5E-7"},
      {0.00001L, "0.00001"},
      {0.0000099L, "9.9E-6"},
      {999999999999999.0L, "999999999999999"},
      {9999999999999995.0L, "1E16"},
      {1e15L, "1E15"},
      {123456.789L, "123456.789"},
      {-65.613616999999977L, "-65.613617"},
      {1e-300L, "1E-300"},
      {1e4000L, "1E4000"},
      {std::numeric_limits<long double>::quiet_NaN(), "null"},
      {std::numeric_limits<long double>::infinity(), "null"},
      {-std::numeric_limits<long double>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(Write(TLightJSONnumber::Generate(c.value)), c.written);
}

// The writer has its own fast digit generation; it must agree with the
// platform's general format everywhere, near-halves included.
TEST(LightWriter, NumberTextsMatchThePlatformFormat) {
  // The fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  for (int i = 0; i < 200000; ++i) {
    long double value;
    switch (i % 4) {
      // Setting the low bit keeps the integer odd and nonzero, so its lowest bit always matters;
      // the binary exponent then runs from -130 to 69.
      case 0: value = std::ldexp(static_cast<long double>(random() | 1), static_cast<int>(random() % 200) - 130); break;
      case 1: value = mantissa(random) * std::pow(10.0L, static_cast<int>(random() % 60) - 25); break;
      case 2: {
        // Decimal texts with 16 digits sit close to the 15-digit halves.
        std::string text = std::to_string(random() % 9000000000000000ULL + 1000000000000000ULL);
        // The point goes in after 1 to 15 of the 16 digits, so at least one digit follows it and
        // back() below replaces a digit, not the point. With 5 as the sixteenth digit, rounding to
        // 15 has to decide a tie or something very near one.
        text.insert(1 + random() % 15, ".");
        text.back() = '5';
        value = platform::StrToFloat(text + "e" + std::to_string(static_cast<int>(random() % 40) - 20));
        break;
      }
      // Short decimals from 0 to 99.999, the everyday case with few digits.
      default: value = static_cast<long double>(random() % 100000) / 1000; break;
    }
    if (random() % 2) value = -value;
    std::unique_ptr<TLightJSONnumber> number(TLightJSONnumber::Generate(value));
    ASSERT_EQ(TLightJSON::GenerateText(number.get()), platform::FloatToStrGeneral(value, 15))
        << static_cast<double>(value);
  }
}

// The reader's fast conversion must agree with the platform's text-to-float.
TEST(LightWriter, ReaderNumbersMatchThePlatformConversion) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 100000; ++i) {
    std::string text = (random() % 3 == 0) ? "-" : "";
    // Odd rounds use at most five digits, even rounds up to 19, which still fits in 64 bits. With
    // up to 11 more digits after the point and exponents from -35 to 34, both short and very long
    // digit strings occur.
    text += std::to_string(random() % (i % 2 ? 100000ULL : 10000000000000000000ULL));
    if (random() % 2) text += "." + std::to_string(random() % 100000000000ULL);
    if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 70) - 35);
    std::unique_ptr<TLightJSONbase> value(TLightJSON::ParseText(text));
    ASSERT_NE(value, nullptr) << text;
    // The comparison is exact, with no tolerance, so a difference in the last bit fails. The cast
    // is unchecked and relies on each generated text being read as a number.
    ASSERT_EQ(static_cast<TLightJSONnumber*>(value.get())->NumberValue, platform::StrToFloat(text)) << text;
  }
}

// Elements are indented by two spaces for each level above the starting one, and the closing
// bracket goes back to the starting level: at level 1 the elements get four spaces and the bracket
// two. At -1 the elements get none. Empty containers stay on one line.
TEST(LightReadable, LayoutWithCrLf) {
  const struct {
    std::string compact;
    int32_t level;
    std::string readable;
  } cases[] = {
      {"{}", 0, "{}"},
      {"[]", 0, "[]"},
      {"7", 0, "7"},
      {"[1,2]", 0, "[\r\n  1,\r\n  2\r\n]"},
      {"{\"a\":{\"b\":1},\"c\":[1,2]}", 0,
       "{\r\n  \"a\":{\r\n    \"b\":1\r\n  },\r\n  \"c\":[\r\n    1,\r\n    2\r\n  ]\r\n}"},
      {"[1,2]", 1, "[\r\n    1,\r\n    2\r\n  ]"},
      {"[[]]", 0, "[\r\n  []\r\n]"},
      {"[1,2]", -1, "[\r\n1,\r\n2\r\n]"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TLightJSONbase> value(TLightJSON::ParseText(c.compact));
    ASSERT_NE(value, nullptr) << c.compact;
    // The writer takes the level by reference and must hand it back unchanged, so each case works
    // on a copy.
    int32_t level = c.level;
    EXPECT_EQ(GenerateReadableText(value.get(), level), c.readable) << c.compact;
    EXPECT_EQ(level, c.level) << "the level is restored";
  }
  int32_t level = 0;
  EXPECT_EQ(GenerateReadableText(nullptr, level), "");
  EXPECT_EQ(level, 0);
}

TEST(LightReadable, EmptyFirstSlotAtLevelBelowZero) {
  // The separator test looks at the text built so far, so an empty first
  // element at a negative level gets no comma after it.
  std::unique_ptr<TLightJSONlist> list(TLightJSONlist::Generate());
  list->Add(int32_t{1});
  list->Add(int32_t{2});
  list->SetChild(0, nullptr);
  // At -1 the element indent is zero, so after the empty slot the text still ends with the opening
  // line break. At 0 two spaces have been written by then, and the comma follows them.
  int32_t level = -1;
  EXPECT_EQ(GenerateReadableText(list.get(), level), "[\r\n2\r\n]");
  level = 0;
  EXPECT_EQ(GenerateReadableText(list.get(), level), "[\r\n  ,\r\n  2\r\n]");
}

// An empty list's line break is taken back after the text of its elements
// (nothing) has begun. Swept over the output's first block boundary, the
// break lies at the very end of a full block in some of these cases.
TEST(LightReadable, EmptyListTakenBackAtABlockEdge) {
  for (int count = 640; count < 700; ++count) {
    // A row takes six bytes, so widths 1 to 6 close the gap between one count and the next. The
    // text ahead of the inner list thus takes each length from 3849 to 4208 bytes once.
    for (size_t width = 1; width <= 6; ++width) {
      std::unique_ptr<TLightJSONlist> outer(TLightJSONlist::Generate());
      std::string expected = "[\r\n";
      for (int i = 0; i < count; ++i) {
        outer->Add(u"x");
        expected += "\"x\",\r\n";
      }
      outer->Add(std::u16string(width, u'y'));
      expected += "\"" + std::string(width, 'y') + "\",\r\n[]\r\n]";
      auto* inner = TLightJSONlist::Generate();
      inner->Add(int32_t{1});
      // The inner list keeps one slot without a value, so the writer starts on its elements and
      // only then finds that they gave no text.
      inner->SetChild(0, nullptr);
      outer->Add(inner);
      // Starting at -2 puts the inner elements at indent zero, so no spaces follow the line break
      // that has to be taken back.
      int32_t level = -2;
      const std::string written = GenerateReadableText(outer.get(), level);
      // The difference is at the end: compare the ends, the whole must match.
      ASSERT_EQ(written.substr(written.size() - std::min<size_t>(written.size(), 24)),
                expected.substr(expected.size() - 24))
          << count << " " << width;
      ASSERT_EQ(written, expected) << count << " " << width;
    }
  }
}

TEST(LightWriter, LargeOutputGrowsTheBuffer) {
  std::unique_ptr<TLightJSONlist> list(TLightJSONlist::Generate());
  std::string expected = "[";
  for (int i = 0; i < 30000; ++i) {
    list->Add(u"item");
    expected += i ? ",\"item\"" : "\"item\"";
  }
  expected += "]";
  // Guards the test itself: if the items were cut down, the text might no longer be long enough to
  // make the buffer grow. It is now 210001 bytes.
  EXPECT_GT(expected.size(), 150000u);
  EXPECT_EQ(TLightJSON::GenerateText(list.get()), expected);
}

}  // namespace
