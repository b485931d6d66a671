// The first sink failure sticks, and counts past 2^31 neither wrap nor fail.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "sinks.h"

using namespace docjson;
using docjson_deep::FailingStream;
using docjson_deep::FailingWriter;

namespace {

// [1,"a long text ...",{"k":2}]: several appends, the last one the ']'.
IDocValue SampleDocument() {
  IDocValue doc = DV(u"[1, {k: 2}]");
  doc->AsArray()->Insert(1, new TDocValue(std::u16string(100, u'x')));
  return doc;
}

TEST(StickySinkFailure, WriteReportsTheFirstFailure) {
  const int appends = [] {
    FailingWriter counting({});
    EXPECT_EQ(SampleDocument()->Write(counting, false, true, 0), 1);  // the closing bracket
    return counting.Appends();
  }();
  ASSERT_GE(appends, 4);
  const struct {
    const char* name;
    std::set<int> failing;
  } cases[] = {
      {"first", {1}},
      {"middle", {appends / 2}},
      {"last", {appends}},
      {"first and last", {1, appends}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FailingWriter writer(c.failing);
    IDocValue doc = SampleDocument();
    EXPECT_EQ(doc->Write(writer, true, false, 0), -1);
    // The walk stops at the failure; nothing is left marked.
    EXPECT_EQ(writer.Appends(), *c.failing.begin());
    EXPECT_FALSE(doc->GetProcessing());
    EXPECT_FALSE(doc->AsArray()->GetO(2)->GetProcessing());
  }
}

TEST(StickySinkFailure, AScalarOrLongTextReportsItToo) {
  FailingWriter first({1});
  EXPECT_EQ(IDocValue(new TDocValue(int64_t{5}))->Write(first, false, true, 0), -1);
  FailingWriter openingQuote({1});
  EXPECT_EQ(IDocValue(new TDocValue(std::u16string(100, u'x')))->Write(openingQuote, false, true, 0), -1);
  FailingWriter none({});
  EXPECT_EQ(IDocValue(new TDocValue(std::u16string(100, u'x')))->Write(none, false, true, 0), 0);
}

TEST(StickySinkFailure, SaveToAStreamEmptiesItAndGivesZero) {
  for (const int failing : {1, 2}) {
    for (const bool escape : {false, true}) {
      FailingStream stream({failing});
      EXPECT_EQ(SampleDocument()->SaveTo(stream, false, escape), 0) << failing;
      EXPECT_EQ(stream.GetSize(), 0);
      EXPECT_EQ(stream.Writes(), failing);  // nothing more was written after it
    }
  }
}

TEST(StickySinkFailure, SaveToASocketWhosePeerIsGoneGivesZero) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  close(fds[1]);
  EXPECT_EQ(SampleDocument()->SaveTo(fds[0], false, true), 0);
  close(fds[0]);
}

TEST(LargeCounts, TheCounterSaturatesInsteadOfWrapping) {
  TDocWriterFake fake;
  const char16_t unit = u'x';
  for (int i = 0; i < 3; ++i) EXPECT_GT(fake.Append(&unit, 1 << 30), 0);  // units not looked at
  EXPECT_EQ(fake.GetCount64(), int64_t{3} << 30);
  EXPECT_EQ(fake.GetCount(), INT32_MAX);
  EXPECT_EQ(fake.Append(&unit, 1), INT32_MAX);
  fake.Reset();
  EXPECT_EQ(fake.GetCount64(), 0);
}

// 43 references to one text of 100,000,000 units: 4,300,000,130 units of
// output, counted without storing any of it.
TEST(LargeCounts, CalcSizeOfASharedLargeText) {
  IDocValue text = new TDocValue(std::u16string(100000000, u'x'));
  IDocValue array = new TDocValue(stArray);
  for (int i = 0; i < 43; ++i) array->AsArray()->Add(text);
  EXPECT_EQ(array->CalcSize64(false, false), int64_t{4300000130});
  EXPECT_EQ(array->CalcSize(false, false), INT32_MAX);
  // 25 references: past 2^31 as well, where the old count came out as 0.
  array->AsArray()->Clear();
  for (int i = 0; i < 25; ++i) array->AsArray()->Add(text);
  EXPECT_EQ(array->CalcSize64(false, true), int64_t{2500000076});
}

TEST(LargeCounts, TheStringSinkRaisesANamedErrorPastItsCapacity) {
  TDocWriterString writer;
  writer.Append(u"abc", 3);
  const char16_t unit = u'x';
  try {
    writer.Append(&unit, 1 << 30);  // refused before anything is read or allocated
    FAIL() << "no exception";
  } catch (const EDocCapacityError& e) {
    EXPECT_STREQ(e.what(), "JSON text longer than a writer holds (1073741823 code units)");
  }
  EXPECT_EQ(writer.GetString(), u"abc");
}

}  // namespace
