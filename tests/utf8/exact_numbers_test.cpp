// Numbers through the UTF-8 door of both models: every double comes back as
// the same double, 64-bit integers come back exactly, -0 keeps its sign, the
// largest doubles stay finite. Also the door writers' layout options.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "docjson.h"
#include "docjson/utf8.h"
#include "platform/strings.h"
#include "uLightJSON.h"
#include "utf8/generated_doubles.h"

namespace {

using utf8_tests::Bits;
using utf8_tests::GeneratedDoubles;

constexpr size_t kDoubles = 2'000'000;

TEST(Utf8ExactNumbers, EveryDoubleComesBackTheSameThroughTheDocumentModel) {
  const std::vector<double> values = GeneratedDoubles(kDoubles);
  docjson::IDocValue list = docjson::TDocValue::Make(docjson::stArray);
  for (double value : values) list->AsArray()->Add(docjson::IDocValue(docjson::TDocValue::Make(value)));
  const std::string text = docjson::AsJSonUtf8(list);
  const docjson::TDocParseResult back = docjson::ParseUtf8(text, true, false);
  ASSERT_TRUE(back) << back.Message;
  docjson::TDocArray* elements = back.Value->AsArray();
  ASSERT_EQ(elements->Length(), static_cast<int32_t>(values.size()));
  size_t wrong = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const double read = elements->GetO(static_cast<int32_t>(i))->AsDouble();
    if (Bits(read) != Bits(values[i]) && ++wrong <= 5) {
      ADD_FAILURE() << "wrote " << values[i] << " (bits " << std::hex << Bits(values[i]) << "), read " << read;
    }
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(Utf8ExactNumbers, EveryDoubleComesBackTheSameThroughTheLightModel) {
  const std::vector<double> values = GeneratedDoubles(kDoubles);
  std::unique_ptr<uLightJSON::TLightJSONlist> list(uLightJSON::TLightJSONlist::Generate());
  for (double value : values) list->Add(uLightJSON::TLightJSONnumber::Generate(value));
  const std::string text = uLightJSON::GenerateUtf8Text(list.get());
  std::unique_ptr<uLightJSON::TLightJSONbase> back(uLightJSON::ParseUtf8Text(text));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetCount(), static_cast<int32_t>(values.size()));
  size_t wrong = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const auto* number = dynamic_cast<const uLightJSON::TLightJSONnumber*>(back->GetChild(static_cast<int32_t>(i)));
    const double read = number ? static_cast<double>(number->NumberValue) : std::nan("");
    if (Bits(read) != Bits(values[i]) && ++wrong <= 5) {
      ADD_FAILURE() << "wrote " << values[i] << " (bits " << std::hex << Bits(values[i]) << "), read " << read;
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// The texts themselves: shortest, signed zero, finite extremes, exact integers.
TEST(Utf8ExactNumbers, TextsOfTheDoorWriters) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.30000000000000004, "0.30000000000000004"},
      {-65.61361699999998, "-65.61361699999998"},
      {0.1, "0.1"},
      {-0.0, "-0e0"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {1e22, "1e+22"},
      {9223372036854775808.0, "9.223372036854776e+18"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(docjson::AsJSonUtf8(docjson::IDocValue(docjson::TDocValue::Make(c.value))), c.text) << c.text;
    std::unique_ptr<uLightJSON::TLightJSONnumber> number(uLightJSON::TLightJSONnumber::Generate(c.value));
    if (c.value != 9223372036854775808.0) {  // whole below 2^64: the light model writes its digits
      EXPECT_EQ(uLightJSON::GenerateUtf8Text(number.get()), c.text) << c.text;
    }
  }
  // The document model reads one to four fraction digits as a currency, so
  // such a double whose ten-thousandths pass 2^53 takes an exponent.
  EXPECT_EQ(docjson::AsJSonUtf8(docjson::IDocValue(docjson::TDocValue::Make(1000000000000000.5))),
            "1.0000000000000005e+15");
  EXPECT_EQ(docjson::AsJSonUtf8(docjson::IDocValue(docjson::TDocValue::Make(-7779071977325.2266))),
            "-7.779071977325227e+12");
  EXPECT_EQ(docjson::AsJSonUtf8(docjson::IDocValue(docjson::TDocValue::Make(900719925474.0991))), "900719925474.0991");
  // The light model holds whole numbers below 2^64 exactly and writes their digits.
  const long double wholes[] = {9223372036854775807.0L, -9223372036854775808.0L, 18446744073709551615.0L,
                                9223372036854775808.0L};
  const char* const texts[] = {"9223372036854775807", "-9223372036854775808", "18446744073709551615",
                               "9223372036854775808"};
  for (size_t i = 0; i < std::size(wholes); ++i) {
    std::unique_ptr<uLightJSON::TLightJSONnumber> number(uLightJSON::TLightJSONnumber::Generate(wholes[i]));
    EXPECT_EQ(uLightJSON::GenerateUtf8Text(number.get()), texts[i]);
    std::unique_ptr<uLightJSON::TLightJSONbase> back(uLightJSON::ParseUtf8Text(texts[i]));
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<uLightJSON::TLightJSONnumber*>(back.get())->NumberValue, wholes[i]) << texts[i];
  }
  // The document model's integers, at both ends.
  EXPECT_EQ(docjson::AsJSonUtf8(docjson::DVUtf8("[9223372036854775807,-9223372036854775808]")),
            "[9223372036854775807,-9223372036854775808]");
  // The package's own writers keep their 15 digits.
  EXPECT_EQ(platform::ToUtf8(docjson::IDocValue(docjson::TDocValue::Make(0.30000000000000004))->AsJSon()), "0.3");
  std::unique_ptr<uLightJSON::TLightJSONnumber> big(uLightJSON::TLightJSONnumber::Generate(9223372036854775807.0L));
  EXPECT_EQ(uLightJSON::TLightJSON::GenerateText(big.get()), "9.22337203685478E18");
}

// A light number that is not whole but whose double is (1234000000000 plus
// a fraction the double cannot hold) was written as that double's shortest
// text, "1.234e+12", which reads back whole and was then written
// "1234000000000": the door's text did not read back to itself.
TEST(Utf8ExactNumbers, ALightNumberWhoseDoubleIsWholeReadsBackToItsOwnText) {
  const char* const texts[] = {"12340000000000000005E-7", "-4503599627370496.25", "9007199254740993.5",
                               "0.9999999999999999999"};
  for (const char* text : texts) {
    std::unique_ptr<uLightJSON::TLightJSONbase> number(uLightJSON::ParseUtf8Text(text));
    ASSERT_TRUE(number) << text;
    const std::string written = uLightJSON::GenerateUtf8Text(number.get());
    std::unique_ptr<uLightJSON::TLightJSONbase> back(uLightJSON::ParseUtf8Text(written));
    ASSERT_TRUE(back) << written;
    EXPECT_EQ(uLightJSON::GenerateUtf8Text(back.get()), written) << text;
    EXPECT_EQ(static_cast<double>(static_cast<uLightJSON::TLightJSONnumber*>(back.get())->NumberValue),
              static_cast<double>(static_cast<uLightJSON::TLightJSONnumber*>(number.get())->NumberValue))
        << text;
  }
  std::unique_ptr<uLightJSON::TLightJSONbase> first(uLightJSON::ParseUtf8Text(texts[0]));
  EXPECT_EQ(uLightJSON::GenerateUtf8Text(first.get()), "1234000000000");
}

TEST(Utf8ExactNumbers, NegativeZeroKeepsItsSign) {
  const docjson::TDocParseResult doc =
      docjson::ParseUtf8(docjson::AsJSonUtf8(docjson::IDocValue(docjson::TDocValue::Make(-0.0))));
  ASSERT_TRUE(doc) << doc.Message;
  EXPECT_TRUE(std::signbit(doc.Value->AsDouble()));
  std::unique_ptr<uLightJSON::TLightJSONnumber> zero(uLightJSON::TLightJSONnumber::Generate(-0.0L));
  std::unique_ptr<uLightJSON::TLightJSONbase> back(uLightJSON::ParseUtf8Text(uLightJSON::GenerateUtf8Text(zero.get())));
  ASSERT_TRUE(back);
  EXPECT_TRUE(std::signbit(static_cast<uLightJSON::TLightJSONnumber*>(back.get())->NumberValue));
}

// ---- layout options ----

TEST(Utf8WriteOptions, DocumentModelLayoutAndEscaping) {
  const docjson::IDocValue doc = docjson::DVUtf8(R"({"a":[1,{"b":"x/é"},[],{}]})");
  ASSERT_TRUE(doc);
  docjson::TDocUtf8WriteOptions options;
  EXPECT_EQ(docjson::AsJSonUtf8(doc, options), "{\"a\":[1,{\"b\":\"x/é\"},[],{}]}");
  options.Indent = true;
  EXPECT_EQ(docjson::AsJSonUtf8(doc, options),
            "{\n  \"a\": [\n    1,\n    {\n      \"b\": \"x/é\"\n    },\n    [],\n    {}\n  ]\n}");
  options.IndentWidth = 1;
  options.CrLf = true;
  options.EscapeSlash = true;
  options.AsciiOnly = true;
  EXPECT_EQ(docjson::AsJSonUtf8(doc, options),
            "{\r\n \"a\": [\r\n  1,\r\n  {\r\n   \"b\": \"x\\/\\u00e9\"\r\n  },\r\n  [],\r\n  {}\r\n ]\r\n}");
  // A pair outside ASCII as two escapes, a lone surrogate as its escape in any mode.
  const docjson::IDocValue text = docjson::TDocValue::Make(std::u16string_view(u"\U0001F600\xD800"));
  EXPECT_EQ(docjson::AsJSonUtf8(text, options), "\"\\ud83d\\ude00\\ud800\"");
  EXPECT_EQ(docjson::AsJSonUtf8(text, docjson::TDocUtf8WriteOptions{}), "\"\xF0\x9F\x98\x80\\ud800\"");
}

TEST(Utf8WriteOptions, LightModelLayoutAndEscaping) {
  std::unique_ptr<uLightJSON::TLightJSONbase> tree(uLightJSON::ParseUtf8Text(R"({"a":[1,"x/é"],"c":[]})"));
  ASSERT_TRUE(tree);
  uLightJSON::TLightUtf8WriteOptions options;
  EXPECT_EQ(uLightJSON::GenerateUtf8Text(tree.get(), options), "{\"a\":[1,\"x/é\"],\"c\":[]}");
  EXPECT_EQ(uLightJSON::GenerateUtf8Text(tree.get()), "{\"a\":[1,\"x\\/é\"],\"c\":[]}");
  options.Indent = true;
  EXPECT_EQ(uLightJSON::GenerateUtf8Text(tree.get(), options),
            "{\n  \"a\":[\n    1,\n    \"x/é\"\n  ],\n  \"c\":[]\n}");
  options.IndentWidth = 4;
  options.CrLf = true;
  options.AsciiOnly = true;
  options.EscapeSlash = true;
  EXPECT_EQ(uLightJSON::GenerateUtf8Text(tree.get(), options),
            "{\r\n    \"a\":[\r\n        1,\r\n        \"x\\/\\u00E9\"\r\n    ],\r\n    \"c\":[]\r\n}");
}

}  // namespace

namespace {

// The UTF-8 writer's escaping (eight units at a time) against the UTF-16
// writer's text converted: every special character at every position of
// short texts of ASCII and of three-byte characters (written eight at a
// time too), and long texts written in pieces with a pair across a piece.
TEST(Utf8WriteEscaping, MatchesTheUtf16WriterAtEveryPosition) {
  const std::u16string specials[] = {u"\"",     u"\\",     u"/",      u"\n",     u"\x1F",
                                     u"\x7F",   u"\u00E9", u"\u65E5", u"a",      u"\u07FF",
                                     u"\u0800", u"\uD7FF", u"\uE000", u"\uFFFF", u"\U0001F600"};
  for (const char16_t base : {u'a', u'\u65E5'}) {
    for (size_t length = 1; length <= 34; ++length) {
      for (size_t at = 0; at < length; ++at) {
        for (const std::u16string& special : specials) {
          std::u16string text(length, base);
          text.replace(at, 1, special);
          const docjson::IDocValue value = docjson::TDocValue::Make(std::u16string_view(text));
          ASSERT_EQ(docjson::AsJSonUtf8(value), platform::ToUtf8(value->AsJSon(false, false))) << length << " " << at;
          ASSERT_EQ(docjson::AsJSonUtf8(value, false, true), platform::ToUtf8(value->AsJSon(false, true)));
        }
      }
    }
  }
  // A lone surrogate, which UTF-8 cannot carry, among three-byte characters.
  for (size_t at = 0; at < 20; ++at) {
    std::u16string text(20, u'\u65E5');
    text[at] = u'\xD800';
    const std::string expected =
        "\"" + platform::ToUtf8(text.substr(0, at)) + "\\ud800" + platform::ToUtf8(text.substr(at + 1)) + "\"";
    ASSERT_EQ(docjson::AsJSonUtf8(docjson::IDocValue(docjson::TDocValue::Make(std::u16string_view(text)))), expected)
        << at;
  }
  for (size_t pairAt : {size_t{4095}, size_t{4096}, size_t{8191}}) {
    std::u16string text(10000, u'b');
    text.replace(pairAt, 2, u"\U0001F600");
    text[100] = u'"';
    text[9000] = u'\u00E9';
    const docjson::IDocValue value = docjson::TDocValue::Make(std::u16string_view(text));
    EXPECT_EQ(docjson::AsJSonUtf8(value), platform::ToUtf8(value->AsJSon(false, false))) << pairAt;
  }
}

}  // namespace
