// Writing JSON text: scalars, currency and double texts, both escaping
// modes, indentation, skipped members, cycles, sinks and entry points.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "doc_test_util.h"
#include "docjson/utf8.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "support/temp_dir.h"

using namespace docjson;
using docjson_test::Compact;
using docjson_test::NewArray;
using docjson_test::NewObject;
using docjson_test::Utf8;
using platform::Currency;

namespace {

// An empty body is enough: these tests need a value of method kind, which writes no text on its
// own and is left out of the containers that hold it.
void NoOp(const IDocValue&, const IDocValue&, IDocValue&) {}

// regex_match has to consume the whole text, so 01, .5, 1. and nan all fail, as does a number with
// anything after it. The static regex is compiled once and shared by all calls.
bool IsJsonNumber(const std::string& text) {
  static const std::regex number(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
  return std::regex_match(text, number);
}

TEST(DocWriteScalars, WriteTheirTexts) {
  struct Case {
    IDocValue value;
    const char* text;
  };
  const Case cases[] = {
      {new TDocValue(stNull), "null"},
      {new TDocValue(true), "true"},
      {new TDocValue(false), "false"},
      {new TDocValue(int64_t{-5}), "-5"},
      {new TDocValue(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {new TDocValue(std::numeric_limits<int64_t>::max()), "9223372036854775807"},
      {new TDocValue(u"x"), "\"x\""},
      {new TDocValue(&NoOp), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compact(c.value), c.text);
    // Turning indentation and escaping on changes nothing here: a scalar has no layout, and none
    // of these texts holds a unit that full mode escapes differently.
    EXPECT_EQ(Utf8(c.value->AsJSon(true, true)), c.text);
  }
}

// Integers written as std::to_chars writes them: every power of ten and its
// neighbours, both ends of the range and random values of every length.
TEST(DocWriteScalars, IntegersAreTheirDecimalText) {
  std::vector<int64_t> values = {0, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  // The bound keeps power * 10 inside int64_t. The last pass has power 10^17, whose power * 10 - 1
  // is eighteen nines. The smallest int64_t is not among the values of this loop, so -v cannot
  // overflow either.
  for (int64_t power = 1; power <= std::numeric_limits<int64_t>::max() / 10; power *= 10) {
    for (int64_t v : {power - 1, power, power + 1, power * 10 - 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  std::mt19937_64 rng(7);
  // The shift of 0 to 63 bits spreads the values over all lengths; unshifted, nearly all would
  // have 18 or 19 digits. The sign factor follows the parity of i, and the fixed seed makes a
  // failure repeatable.
  for (int i = 0; i < 200000; ++i) values.push_back(static_cast<int64_t>(rng() >> (rng() % 64)) * (i % 2 ? -1 : 1));
  IDocValue array = NewArray();
  std::string expected = "[";
  for (int64_t v : values) {
    array->AsArray()->Add(IDocValue(new TDocValue(v)));
    // The longest text is the smallest int64_t, a sign and nineteen digits, so 24 units are
    // enough. to_chars writes no NUL, which is why the end pointer it returns bounds the append.
    char text[24];
    expected.append(text, std::to_chars(text, text + sizeof text, v).ptr);
    expected += ',';
  }
  // The last comma becomes the closing bracket. This relies on values never being empty, otherwise
  // the opening bracket would be overwritten.
  expected.back() = ']';
  EXPECT_EQ(Utf8(array->AsJSon(false, false)), expected);
  EXPECT_EQ(Utf8(IDocValue(new TDocValue(int64_t{-42}))->AsJSon()), "-42");
}

TEST(DocWriteScalars, CurrencyTextKeepsOneDigitAfterThePoint) {
  struct Case {
    int64_t ticks;
    const char* text;
  };
  // A tick is a ten-thousandth, so -22500 is -2.25. Trailing zeros are dropped down to one digit
  // after the point, giving 1.0 for 10000, while zero itself is a bare 0. The smallest tick count
  // has no positive counterpart in int64_t, so the writer cannot simply negate it and write the
  // digits after a minus sign.
  const Case cases[] = {
      {0, "0"},
      {15000, "1.5"},
      {10000, "1.0"},  // standard JSON, still read back as the currency 10000
      {1, "0.0001"},
      {5, "0.0005"},
      {5000, "0.5"},
      {-5000, "-0.5"},
      {-22500, "-2.25"},
      {1234567, "123.4567"},
      {-10000, "-1.0"},
      {1200000, "120.0"},
      {std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
      {std::numeric_limits<int64_t>::min(), "-922337203685477.5808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    IDocValue v = new TDocValue(Currency::FromTicks(c.ticks));
    EXPECT_EQ(Compact(v), c.text);
    EXPECT_TRUE(IsJsonNumber(c.text));
  }
}

TEST(DocWriteScalars, DoublesAreValidJsonWithFifteenSignificantDigits) {
  const double cases[] = {1.5, 0.1,   1.0 / 3.0, -2.0 / 3.0, 1e20,          1e-7,  123456789012345.0, 2.0,
                          0.0, 1e308, 5e-324,    0.0001,     6.02214076e23, 100.0, 1234.5678};
  for (double value : cases) {
    IDocValue v = new TDocValue(value);
    const std::string text = Compact(v);
    SCOPED_TRACE(text);
    EXPECT_TRUE(IsJsonNumber(text));
    double back = 0;
    ASSERT_TRUE(platform::TryStrToFloat(text, back));
    char expected[40], got[40];
    // %.14e prints one digit before the point and fourteen after it, fifteen significant digits in
    // all. The printed forms are compared instead of the doubles because a value such as 1.0 /
    // 3.0, cut to fifteen digits, does not read back as the same double.
    std::snprintf(expected, sizeof expected, "%.14e", value);
    std::snprintf(got, sizeof got, "%.14e", back);
    EXPECT_STREQ(got, expected);
  }
  EXPECT_EQ(Compact(IDocValue(new TDocValue(1.5))), "1.5");
  EXPECT_EQ(Compact(IDocValue(new TDocValue(1e20))), "1e+20");
  // Negative zero writes as zero, so writing what was read back gives the same text.
  EXPECT_EQ(Compact(IDocValue(new TDocValue(-0.0))), "0");
}

TEST(DocWriteScalars, NonFiniteDoublesWriteNull) {
  // JSON has no form for these three values, so writing their usual names would make the whole
  // document unreadable to a parser.
  for (double value :
       {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(Compact(IDocValue(new TDocValue(value))), "null");
  }
}

// Each unit in a string, written in full and minimal mode.
TEST(DocWriteEscaping, FollowsBothTables) {
  struct Case {
    char16_t unit;
    const char* full;
    const char* minimal;  // UTF-8 of what is written
  };
  const Case cases[] = {
      {0x00, "\\u0000", "\\u0000"},
      {0x01, "\\u0001", "\\u0001"},
      {0x08, "\\b", "\\b"},
      {0x09, "\\t", "\\t"},
      {0x0A, "\\n", "\\n"},
      {0x0B, "\\u000b", "\\u000b"},
      {0x0C, "\\f", "\\f"},
      {0x0D, "\\r", "\\r"},
      {0x1F, "\\u001f", "\\u001f"},
      {u'"', "\\\"", "\\\""},
      {u'\\', "\\\\", "\\\\"},
      {u'/', "\\/", "\\/"},
      {u' ', " ", " "},
      {u'~', "~", "~"},
      {0x7F, "\x7F", "\x7F"},
      {0x80, "\\u0080", "\xC2\x80"},
      {0xE9, "\\u00e9", "\xC3\xA9"},
      {0xFF, "\\u00ff", "\xC3\xBF"},
      {0x100, "\\u0100", "\xC4\x80"},
      {0x20AC, "\\u20ac", "\xE2\x82\xAC"},
      {0xFFFF, "\\uffff", "\xEF\xBF\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.unit));
    // The plain letters on both sides show that an escape neither swallows nor alters its
    // neighbours.
    IDocValue v = new TDocValue(u"a" + std::u16string(1, c.unit) + u"b");
    EXPECT_EQ(Utf8(v->AsJSon(false, true)), std::string("\"a") + c.full + "b\"");
    EXPECT_EQ(Utf8(v->AsJSon(false, false)), std::string("\"a") + c.minimal + "b\"");
  }
}

TEST(DocWriteEscaping, SurrogatePairsAreTwoEscapesInFullModeAndRawInMinimal) {
  IDocValue v = new TDocValue(std::u16string(u"\U0001F600"));
  // U+1F600 is stored as the units D83D and DE00, and full mode escapes each unit separately
  // without joining them into a code point first. The minimal text is compared as UTF-16, so the
  // conversion to UTF-8 plays no part in that check.
  EXPECT_EQ(Utf8(v->AsJSon(false, true)), "\"\\ud83d\\ude00\"");
  EXPECT_EQ(v->AsJSon(false, false), u"\"\U0001F600\"");
}

TEST(DocWriteEscaping, MemberNamesAreEscapedLikeValues) {
  IDocValue o = NewObject();
  // The name holds one unit for each case: a tab with a short escape, a slash escaped in both
  // modes, and a letter above 0x7F that only full mode escapes.
  o->AsObject()->PutI(u"t\tab/\u00e9", 1);
  EXPECT_EQ(Utf8(o->AsJSon(false, true)), "{\"t\\tab\\/\\u00e9\":1}");
  EXPECT_EQ(Utf8(o->AsJSon(false, false)), "{\"t\\tab\\/\xC3\xA9\":1}");
}

TEST(DocWriteContainers, CompactObjectsFollowMemberOrder) {
  IDocValue o = NewObject();
  o->AsObject()->PutB(u"c", true);
  o->AsObject()->PutI(u"a", 1);
  o->AsObject()->PutS(u"b", u"x");
  // The members went in as c, a, b and come out as c, b, a, which is neither insertion nor
  // alphabetical order. The order comes from the hash of the name, so a change to the hash or to
  // the table walk changes the literal texts in these tests.
  EXPECT_EQ(Compact(o), "{\"c\":true,\"b\":\"x\",\"a\":1}");
}

TEST(DocWriteContainers, EmptyContainersWithAndWithoutIndent) {
  for (bool indent : {false, true}) {
    // An empty container gets no line break between its brackets even when indentation is on.
    EXPECT_EQ(Utf8(NewObject()->AsJSon(indent, true)), "{}");
    EXPECT_EQ(Utf8(NewArray()->AsJSon(indent, true)), "[]");
  }
}

// Empty containers inside others, in both models' layouts, as the writer
// first wrote them (they now go in the run of their member or element).
TEST(DocWriteContainers, NestedEmptyContainersKeepTheirLayout) {
  const IDocValue doc = DV(u"{a:[],b:{},c:[[],{},[{}]],d:{e:[]}}");
  EXPECT_EQ(Utf8(doc->AsJSon(false, false)), R"({"d":{"e":[]},"c":[[],{},[{}]],"b":{},"a":[]})");
  EXPECT_EQ(
      Utf8(doc->AsJSon(true, false)),
      "{\r\n \"d\": {\r\n  \"e\": []\r\n },\r\n \"c\": [\r\n  [],{},[\r\n   {}]],\r\n \"b\": {},\r\n \"a\": []\r\n}");
  TDocUtf8WriteOptions options;
  EXPECT_EQ(AsJSonUtf8(doc, options), R"({"d":{"e":[]},"c":[[],{},[{}]],"b":{},"a":[]})");
  options.Indent = true;
  EXPECT_EQ(
      AsJSonUtf8(doc, options),
      "{\n  \"d\": {\n    \"e\": []\n  },\n  \"c\": [\n    [],\n    {},\n    [\n      {}\n    ]\n  ],\n  \"b\": {},\n  "
      "\"a\": []\n}");
}

TEST(DocWriteContainers, IndentedLayoutUsesCrLfAndOneSpacePerLevel) {
  IDocValue pair = NewArray();
  pair->AsArray()->PutI(0, 1);
  pair->AsArray()->PutI(1, 2);
  // An array breaks the line once, after its opening bracket. Its elements then follow on that
  // line with bare commas, and the closing bracket comes straight after the last one.
  EXPECT_EQ(Utf8(pair->AsJSon(true, true)), "[\r\n 1,2]");

  IDocValue o = NewObject();
  IDocValue inner = NewObject();
  inner->AsObject()->PutB(u"c", true);
  o->AsObject()->PutO(u"a", pair);
  o->AsObject()->PutO(u"b", inner);
  // Unlike an array, an object breaks before each member and again before its closing brace. Depth
  // sets the spaces: one before "b", two before "c" inside it, and one again before the brace that
  // closes the inner object.
  EXPECT_EQ(Utf8(o->AsJSon(true, true)),
            "{\r\n"
            " \"b\": {\r\n"
            "  \"c\": true\r\n"
            " },\r\n"
            " \"a\": [\r\n"
            "  1,2]\r\n"
            "}");
}

TEST(DocWriteContainers, MethodsAreLeftOutAndValuelessEntriesWriteNull) {
  IDocValue o = NewObject();
  o->AsObject()->PutI(u"a", 1);
  o->AsObject()->PutM(u"b", &NoOp);
  o->AsObject()->PutO(u"c", nullptr);
  EXPECT_EQ(Compact(o), "{\"c\":null,\"a\":1}");

  IDocValue a = NewArray();
  a->AsArray()->PutM(0, &NoOp);
  a->AsArray()->PutI(1, 1);
  a->AsArray()->PutM(2, &NoOp);
  a->AsArray()->PutI(4, 2);
  // Index 3 was never put, so it is a gap and writes null, whereas the methods at 0 and 2 vanish
  // together with their commas. The surviving elements therefore move: what was at index 4 is
  // third in the text.
  EXPECT_EQ(Compact(a), "[1,null,2]");
}

TEST(DocWriteContainers, SelfContainingValuesAreWrittenOnce) {
  IDocValue o = NewObject();
  o->AsObject()->PutI(u"a", 1);
  o->AsObject()->PutO(u"self", o);
  // While o is being written its processing flag is set, and a member whose flag is set is skipped
  // with its name and comma. Without that check the walk would recurse into o without end.
  EXPECT_EQ(Compact(o), "{\"a\":1}");
  IDocValue a = NewArray();
  a->AsArray()->Add(a);
  a->AsArray()->PutI(1, 5);
  EXPECT_EQ(Compact(a), "[5]");
  // Deeper cycles too: the inner reference to the outer value is skipped.
  IDocValue inner = NewArray();
  inner->AsArray()->Add(o);
  o->AsObject()->PutO(u"list", inner);
  EXPECT_EQ(Compact(o), "{\"a\":1,\"list\":[]}");
  // The flags must be down again after a write, because a value whose flag stays set gives null
  // the next time it is written.
  EXPECT_FALSE(o->GetProcessing());
  EXPECT_FALSE(inner->GetProcessing());
  // A value whose flag is set writes null when written directly.
  inner->SetProcessing(true);
  EXPECT_EQ(Compact(inner), "null");
  inner->SetProcessing(false);
  // Both containers hold themselves, so they are emptied here to take those references out before
  // the handles go out of scope.
  o->Clear(true);
  a->Clear(true);
}

TEST(DocWriteEntryPoints, CalcSizeMatchesTheText) {
  IDocValue o = NewObject();
  IDocValue list = NewArray();
  list->AsArray()->PutS(0, u"\u00e9\t\"");
  list->AsArray()->PutC(1, Currency::FromTicks(15000));
  o->AsObject()->PutO(u"list", list);
  o->AsObject()->PutD(u"d", 0.25);
  for (bool indent : {false, true}) {
    for (bool escape : {false, true}) {
      // The size is counted in UTF-16 units, not bytes, and depends on both switches: the accented
      // letter takes six units when escaped and one when left raw.
      EXPECT_EQ(o->CalcSize(indent, escape), static_cast<int32_t>(o->AsJSon(indent, escape).size()));
    }
  }
  EXPECT_EQ(IDocValue(new TDocValue(u"ab"))->CalcSize(false, false), 4);
}

TEST(DocWriteEntryPoints, SaveToStreamPicksTheByteForm) {
  IDocValue o = NewObject();
  o->AsObject()->PutS(u"k", u"\u00e9");
  platform::TMemoryStream ansi;
  EXPECT_EQ(o->SaveTo(ansi, false, true), 14);
  EXPECT_EQ(ansi.DataString(), "{\"k\":\"\\u00e9\"}");
  platform::TMemoryStream wide;
  EXPECT_EQ(o->SaveTo(wide, false, false), 18);
  const std::string bytes = wide.DataString();
  // This has to stop the test on a short result, since substr throws when its start lies past the
  // end of the string. The accented letter is unit 6, hence byte 12.
  ASSERT_EQ(bytes.size(), 18u);
  // The explicit length keeps the zero byte, which would otherwise end the literal after the
  // brace.
  EXPECT_EQ(bytes.substr(0, 2), std::string("{\0", 2));  // little-endian, no byte-order mark
  EXPECT_EQ(bytes.substr(12, 2), std::string("\xE9\0", 2));
}

TEST(DocWriteEntryPoints, LongRunsReachTheStreamWhole) {
  // Runs longer than the 8-bit sinks' local area go through the heap.
  for (size_t length : {size_t{1}, size_t{1023}, size_t{1024}, size_t{1025}, size_t{5000}}) {
    SCOPED_TRACE(length);
    std::u16string text;
    // The letters cycle instead of repeating one unit, so a piece that is lost, doubled or out of
    // order shows up in the comparison. None of them needs escaping, so the only extra units are
    // the two quotes.
    for (size_t i = 0; i < length; ++i) text += static_cast<char16_t>(u'a' + i % 26);
    IDocValue v = new TDocValue(text);
    platform::TMemoryStream ansi;
    EXPECT_EQ(v->SaveTo(ansi, false, true), static_cast<int32_t>(length + 2));
    EXPECT_EQ(ansi.DataString(), "\"" + platform::ToAnsi(text) + "\"");
    platform::TMemoryStream wide;
    EXPECT_EQ(v->SaveTo(wide, false, false), static_cast<int32_t>(2 * (length + 2)));
    const std::u16string expected = u"\"" + text + u"\"";
    EXPECT_EQ(wide.DataString(), std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));
  }
}

// A stream whose writes fail from the n-th call on.
class FailingStream : public platform::TMemoryStream {
 public:
  explicit FailingStream(int failFrom) : fail_from_(failFrom) {}
  int32_t Write(const void* buffer, int32_t count) override {
    if (++calls_ >= fail_from_) return -1;
    return TMemoryStream::Write(buffer, count);
  }

 private:
  int fail_from_;
  int calls_ = 0;
};

TEST(DocWriteEntryPoints, AFailedLastWriteEmptiesTheStream) {
  IDocValue a = NewArray();
  a->AsArray()->PutI(0, 1);
  // The limit fits a sink that passes each of these pieces on as its own write. If they were
  // gathered into fewer calls, the third would never come and the save would succeed.
  FailingStream stream(3);  // "[", "1" succeed; "]" fails
  EXPECT_EQ(a->SaveTo(stream, false, true), 0);
  // The two writes that succeeded are discarded as well, so a failed save leaves no half-written
  // text behind.
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_FALSE(a->GetProcessing());
}

// A sink that raises, to show the processing flags are cleared on the way out.
class RaisingWriter : public TDocWriter {
 public:
  using TDocWriter::Append;
  int32_t Append(const char16_t*, int32_t) override { throw platform::EWriteError("disk full"); }
  void Reset() override {}
};

TEST(DocWriteEntryPoints, ErrorsPassThroughAndClearTheFlags) {
  IDocValue o = NewObject();
  IDocValue inner = NewArray();
  o->AsObject()->PutO(u"x", inner);
  RaisingWriter writer;
  EXPECT_THROW(o->Write(writer, false, false, 0), platform::EWriteError);
  // A flag left set by the exception would make the next write of this value give null, so the
  // flag has to be cleared during unwinding and not just on the normal path.
  EXPECT_FALSE(o->GetProcessing());
  EXPECT_FALSE(inner->GetProcessing());
}

TEST(DocWriteEntryPoints, SaveToFileCreatesOrReplacesIt) {
  zortest::TempDir dir;
  const std::string name = dir.File("out.json");
  IDocValue o = NewObject();
  o->AsObject()->PutI(u"n", 12);
  EXPECT_EQ(o->SaveTo(name, false, true), 8);
  // The new text is shorter than the old one, so bytes left over from the eight written before
  // would show up when the file is read back.
  EXPECT_EQ(IDocValue(new TDocValue(int64_t{3}))->SaveTo(name, false, true), 1);  // replaced, not appended
  platform::TMemoryStream back;
  back.LoadFromFile(name);
  EXPECT_EQ(back.DataString(), "3");
  // The parent directories do not exist, so the file cannot be created. That raises an exception,
  // unlike the failed stream and socket writes, which return 0.
  EXPECT_THROW(o->SaveTo(dir.File("missing/dir/x.json"), false, true), platform::EFCreateError);
}

TEST(DocWriteEntryPoints, SaveToSocketSendsTheBytes) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  IDocValue a = NewArray();
  a->AsArray()->PutS(0, u"hi");
  a->AsArray()->PutB(1, false);
  EXPECT_EQ(a->SaveTo(fds[0], false, true), 12);
  char buffer[64] = {};
  // The save has finished before this read, so all twelve bytes are already waiting in the socket.
  // The buffer starts zeroed, which gives the string comparison below its terminator.
  EXPECT_EQ(read(fds[1], buffer, sizeof buffer), 12);
  EXPECT_STREQ(buffer, "[\"hi\",false]");
  close(fds[1]);
  // A closed peer: every send fails, so the result is 0.
  EXPECT_EQ(a->SaveTo(fds[0], false, true), 0);
  close(fds[0]);
}

TEST(DocWriteEntryPoints, WriteReturnsTheLastAppendOfTheValueItself) {
  TDocWriterFake fake;
  IDocValue a = NewArray();
  a->AsArray()->PutI(0, 10);
  EXPECT_EQ(a->Write(fake, false, false, 0), 4);  // "[10]": the running count after "]"
  // The result is 0 although the quotes and the letter move the shared count from 4 to 7, so a
  // caller cannot take the result of Write as a length.
  EXPECT_EQ(IDocValue(new TDocValue(u"s"))->Write(fake, false, false, 0), 0);
  EXPECT_EQ(fake.GetCount(), 7);
  fake.Reset();
  EXPECT_EQ(fake.GetCount(), 0);
}

// A sink of its own, and a string buffer reached through a subclass: the
// first gets every unit through Append, the second is filled in place.
class RecordingWriter : public TDocWriter {
 public:
  using TDocWriter::Append;
  int32_t Append(const char16_t* buffer, int32_t count) override {
    // The guard matters for negative counts, which the cast to size_t would turn into a huge
    // length.
    if (count > 0) text.append(buffer, static_cast<size_t>(count));
    return count;
  }
  void Reset() override { text.clear(); }
  std::u16string text;
};
class NamedStringWriter : public TDocWriterString {
 public:
  std::u16string name = u"subclass";
};

TEST(DocWriteEntryPoints, EverySinkKindGetsTheSameText) {
  // The long text has 300 units so that the sinks are tried with a long run as well as with short
  // pieces, numbers and nested containers.
  IDocValue doc = DV(u"{a: [1, 2.5, 'x'], b: {c: null}, long: '" + std::u16string(300, u'y') + u"'}");
  ASSERT_TRUE(doc);
  for (bool indent : {false, true}) {
    const std::u16string expected = doc->AsJSon(indent, true);
    RecordingWriter recording;
    NamedStringWriter named;
    doc->Write(recording, indent, true, 0);
    doc->Write(named, indent, true, 0);
    EXPECT_EQ(recording.text, expected);
    EXPECT_EQ(named.GetString(), expected);
    // A null answer means there is no buffer to fill in place, so the text has to arrive through
    // Append. The subclass still answers with itself, so its added field does not cost it the
    // direct route.
    EXPECT_EQ(recording.DirectBuffer(), nullptr);
    EXPECT_EQ(named.DirectBuffer(), &named);
  }
}

// The value written compact as an element and as a member (the runs of
// both) gives `text` (UTF-16) and `utf8` each time, through the in-place
// buffer, a writer of its own and UTF-8.
void ExpectWrittenInRuns(const IDocValue& value, bool escape, const std::u16string& text, const std::string& utf8) {
  IDocValue doc = NewObject();
  doc->AsObject()->PutO(u"v", value);
  IDocValue outer = NewArray();
  outer->AsArray()->Add(value);
  outer->AsArray()->Add(doc);
  const std::u16string expected = u"[" + text + u",{\"v\":" + text + u"}]";
  EXPECT_EQ(outer->AsJSon(false, escape), expected);
  RecordingWriter recording;
  outer->Write(recording, false, escape, 0);
  EXPECT_EQ(recording.text, expected);
  EXPECT_EQ(AsJSonUtf8(outer, false, escape), "[" + utf8 + ",{\"v\":" + utf8 + "}]");
}

// Compact text writes a short array of scalars whole, in the run of its
// member or element: the text is the elements' own texts joined, for every
// length around the limit and a mix of element kinds (one that is written on
// its own, a long text or a non-empty container, sends the array the
// general way), through the in-place buffer, a writer of its own and UTF-8.
TEST(DocWriteContainers, ShortArraysOfScalarsAreTheirElementsJoined) {
  const std::vector<IDocValue> kinds = {new TDocValue(int64_t{-42}),
                                        new TDocValue(-65.61361699999998),
                                        new TDocValue(std::u16string(u"t\"x")),
                                        IDocValue(),
                                        NewObject(),
                                        NewArray(),
                                        new TDocValue(std::u16string(100, u'y')),
                                        DV(u"[1]"),
                                        new TDocValue(true)};
  for (size_t length = 0; length <= 10; ++length) {
    for (size_t seed = 0; seed < kinds.size(); ++seed) {
      IDocValue array = NewArray();
      std::u16string joined = u"[";
      std::string joinedUtf8 = "[";
      for (size_t i = 0; i < length; ++i) {
        // Mostly scalars, now and then another kind.
        const IDocValue& element = kinds[(i * (seed % 2 == 0 ? 1 : 3) + seed) % (seed < 3 ? 3 : kinds.size())];
        array->AsArray()->Add(element);
        if (i > 0) {
          joined += u',';
          joinedUtf8 += ',';
        }
        joined += element ? element->AsJSon(false, false) : u"null";
        joinedUtf8 += element ? AsJSonUtf8(element, false, false) : "null";
      }
      joined += u']';
      joinedUtf8 += ']';
      SCOPED_TRACE(std::to_string(length) + " " + std::to_string(seed));
      ExpectWrittenInRuns(array, false, joined, joinedUtf8);
    }
  }
}

// Compact text writes a short object of scalars whole too, in the run of
// its member or element: the text is the object's own text (written at the
// top, member by member), for every member count around the limit and a mix
// of member kinds (a method left out, a valueless entry, a long text, a long
// or escaped name, a non-empty container or the object itself send it the
// general way), in both escaping modes, through the in-place buffer, a
// writer of its own and UTF-8.
TEST(DocWriteContainers, ShortObjectsOfScalarsAreWrittenAsTheirOwnText) {
  const std::u16string longName(70, u'n');
  for (size_t count = 0; count <= 6; ++count) {
    for (size_t seed = 0; seed < 12; ++seed) {
      IDocValue object = NewObject();
      TDocTableString* table = object->AsObject();
      for (size_t i = 0; i < count; ++i) {
        const std::u16string name = u"m" + std::u16string(1, static_cast<char16_t>(u'a' + i));
        switch ((i * (seed % 2 == 0 ? 1 : 5) + seed) % (seed < 4 ? 4 : 12)) {
          case 0: table->PutI(name, static_cast<int64_t>(i) - 3); break;
          case 1: table->PutD(name, -65.61361699999998); break;
          case 2: table->PutS(name, u"t\"\u00e9/"); break;
          case 3: table->PutO(name, NewArray()); break;
          case 4: table->PutO(name, nullptr); break;
          case 5: table->PutM(name, &NoOp); break;
          case 6: table->PutS(name, std::u16string(100, u'y')); break;
          case 7: table->PutI(longName + name, 1); break;
          case 8: table->PutI(u"q\"/\x01" + name, 2); break;
          case 9: table->PutO(name, DV(u"[1]")); break;
          case 10: table->PutO(name, object); break;
          default: table->PutB(name, true); break;
        }
      }
      for (bool escape : {false, true}) {
        SCOPED_TRACE(std::to_string(count) + " " + std::to_string(seed));
        ExpectWrittenInRuns(object, escape, object->AsJSon(false, escape), AsJSonUtf8(object, false, escape));
        EXPECT_FALSE(object->GetProcessing());
      }
      object->Clear(true);
    }
  }
}

// The documented escaping, one unit at a time.
std::u16string EscapedByRule(std::u16string_view text, bool full) {
  static const char16_t* const kHex = u"0123456789abcdef";
  std::u16string out;
  for (char16_t c : text) {
    switch (c) {
      case 0x08: out += u"\\b"; continue;
      case 0x09: out += u"\\t"; continue;
      case 0x0A: out += u"\\n"; continue;
      case 0x0C: out += u"\\f"; continue;
      case 0x0D: out += u"\\r"; continue;
      case u'"': out += u"\\\""; continue;
      case u'\\': out += u"\\\\"; continue;
      case u'/': out += u"\\/"; continue;
      default: break;
    }
    if (c < 0x20 || (full && c >= 0x80)) {
      out += u"\\u";
      // The shifts 12, 8, 4 and 0 take the hex digits from the highest down, with leading zeros
      // kept: 0xE9 gives 0, 0, e, 9.
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// Texts of every length up to past the longest run, and long ones, with a
// unit to escape at each position (the writer scans blocks of units): as
// values and names, in both modes, through the string buffer and a sink
// that takes appends.
TEST(DocWriteEscaping, EveryPositionOfShortAndLongTexts) {
  const char16_t specials[] = {u'"', u'\\', u'/', 0x01, 0x0A, 0x1F, 0x7F, 0x80, 0xE9, 0xD83D, 0xFFFF};
  std::vector<std::u16string> texts;
  for (size_t length :
       {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 31, 33, 63, 64, 65, 66, 100, 4095, 4096, 4097}) {
    const std::u16string plain(length, u'a');
    texts.push_back(plain);
    // Short texts try every position. Long ones step by 509, which gives nine positions from 0 to
    // 4072 and keeps the run time down. As the step is odd, the positions fall on different places
    // within a block: for blocks of eight they are 0, 5, 2, 7, 4, 1, 6, 3 and 0.
    for (size_t at = 0; at < length; at += (length > 200 ? 509 : 1)) {
      std::u16string text = plain;
      // Adding the length to the position makes the same position meet different units in texts of
      // different lengths. With length 4 and position 2 the index is 6, which picks 0x7F.
      text[at] = specials[(at + length) % std::size(specials)];
      // A second unit to escape at the very end checks that scanning resumes correctly after the
      // first one. It is left out when the first already sits in the last place.
      if (at + 1 < length) text[length - 1] = u'/';
      texts.push_back(text);
    }
  }
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(text.size());
    IDocValue array = NewArray();
    array->AsArray()->Add(IDocValue(new TDocValue(text)));
    IDocValue object = NewObject();
    object->AsObject()->PutO(text, IDocValue(new TDocValue(text)));
    for (bool full : {false, true}) {
      const std::u16string escaped = u"\"" + EscapedByRule(text, full) + u"\"";
      const std::u16string expected[] = {u"[" + escaped + u"]", u"{" + escaped + u":" + escaped + u"}"};
      const IDocValue* values[] = {&array, &object};
      for (int k = 0; k < 2; ++k) {
        // A mismatch ends the test at once, so one fault does not print thousands of long texts.
        // Comparing in UTF-16 also lets the lone surrogate 0xD83D be checked unit by unit.
        ASSERT_EQ((*values[k])->AsJSon(false, full), expected[k]);
        RecordingWriter recording;
        (*values[k])->Write(recording, false, full, 0);
        ASSERT_EQ(recording.text, expected[k]);
      }
      IDocValue alone = new TDocValue(text);
      ASSERT_EQ(alone->AsJSon(false, full), escaped);
    }
  }
}

TEST(DocWriterString, GrowsAndKeepsANulAfterItsText) {
  TDocWriterString w;
  EXPECT_EQ(w.GetCapacity(), 32);
  EXPECT_EQ(w.GetPosition(), 0);
  EXPECT_EQ(w.GetData()[0], 0);
  // The result echoes the count, and a zero or negative count adds nothing: the text compared at
  // the end has no trace of these two calls.
  EXPECT_EQ(w.Append(u"abc", 0), 0);
  EXPECT_EQ(w.Append(u"abc", -1), -1);
  std::u16string expected;
  for (int i = 0; i < 100; ++i) {
    // The pieces run from one to seven units and each is followed by a dash, 495 units in all.
    // That takes the buffer well past its first 32 units, and pieces of changing length reach its
    // end at different offsets.
    const std::u16string piece = std::u16string(static_cast<size_t>(i % 7 + 1), static_cast<char16_t>(u'a' + i % 26));
    EXPECT_EQ(w.Append(piece.data(), static_cast<int32_t>(piece.size())), static_cast<int32_t>(piece.size()));
    expected += piece;
    w.AppendUnit(u'-');
    expected += u'-';
    ASSERT_EQ(w.GetData()[w.GetPosition()], 0);
  }
  EXPECT_EQ(w.GetString(), expected);
  // Capacity must be strictly greater than the position, because the NUL after the text needs a
  // unit of its own.
  EXPECT_GT(w.GetCapacity(), w.GetPosition());
  EXPECT_EQ(w.Append(u"xyz"), 3);  // NUL-terminated form
  // The cast is needed because a bare nullptr has no character type. A null text counts as empty
  // and gives 0.
  EXPECT_EQ(w.Append(static_cast<const char16_t*>(nullptr)), 0);
  w.Reset();
  EXPECT_EQ(w.GetPosition(), 0);
  EXPECT_EQ(w.GetData()[0], 0);
  EXPECT_EQ(w.GetString(), u"");
}

// The value writer fills the buffer in place and puts the NUL once, at the
// end: over units left from a longer text, after each value written.
TEST(DocWriterString, AValueWrittenInPlaceEndsWithANul) {
  TDocWriterString w;
  const std::u16string filler(3000, u'x');
  w.Append(filler.data(), static_cast<int32_t>(filler.size()));
  w.Reset();
  const IDocValue doc = DV(u"{\"a\":[1,2.5,\"t\",{\"b\":null}],\"c\":\"long text\"}");
  std::u16string expected;
  for (bool indent : {false, true}) {
    doc->Write(w, indent, false, 0);
    expected += doc->AsJSon(indent, false);
    ASSERT_EQ(w.GetString(), expected);
    EXPECT_EQ(w.GetData()[w.GetPosition()], 0);
  }
}

TEST(DocWriterString, TrimRightDropsLineBreaksAndSpacesOnly) {
  struct Case {
    std::u16string text;
    std::u16string trimmed;
  };
  // Trimming stops at the first unit from the end that is not a space, CR or LF, so the tab in the
  // second case stays. A text of spaces alone shrinks to nothing and must not run past its start.
  const Case cases[] = {
      {u"abc \r\n ", u"abc"}, {u"abc\t ", u"abc\t"}, {u"   ", u""}, {u"", u""}, {u"a b", u"a b"},
  };
  for (const Case& c : cases) {
    TDocWriterString w;
    w.Append(c.text.data(), static_cast<int32_t>(c.text.size()));
    w.TrimRight();
    EXPECT_EQ(w.GetString(), c.trimmed);
    // The NUL has to move to the new end, or readers of the raw data would still see the trimmed
    // units.
    EXPECT_EQ(w.GetData()[w.GetPosition()], 0);
  }
}

}  // namespace
