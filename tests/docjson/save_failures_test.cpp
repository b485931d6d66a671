// Saving to a disk that fills up, a stream that takes only part of a write,
// and reading what cannot be read: SaveTo, ParseFile and ParseStream report
// each as a failure, never as a shorter success.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "doc_test_util.h"
#include "docjson.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "support/small_filesystem.h"
#include "support/temp_dir.h"

namespace {

using docjson::IDocValue;
using docjson::TDocValue;
using docjson_test::NewArray;

// 20,000 strings: 680,001 bytes of compact, escaped text.
IDocValue LargeDocument() {
  IDocValue a = NewArray();
  for (int i = 0; i < 20000; ++i) a->AsArray()->PutS(i, std::u16string(31, u'x'));
  return a;
}

// A stream that takes at most `room` bytes; past that, writes come back short.
class CappedStream : public platform::TMemoryStream {
 public:
  explicit CappedStream(int32_t room) : room_(room) {}
  int32_t Write(const void* buffer, int32_t count) override {
    const int32_t taken = std::min(count, room_);
    room_ -= taken;
    return taken > 0 ? TMemoryStream::Write(buffer, taken) : 0;
  }

 private:
  int32_t room_;
};

TEST(DocSaveFailures, SaveToAFullDiskReturnsZeroAndEmptiesTheFile) {
  const IDocValue doc = LargeDocument();
  ASSERT_EQ(doc->CalcSize(false, true), 680001);
  zortest::SmallFileSystem disk("64k");
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "8-bit" : "UTF-16");
    const std::string name = disk.File("doc.json");
    EXPECT_EQ(doc->SaveTo(name, false, escape), 0);
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
    platform::TFileStream file(name, platform::fmCreate);
    EXPECT_EQ(doc->SaveTo(file, false, escape), 0);
    EXPECT_EQ(file.GetSize(), 0);
  }
}

TEST(DocSaveFailures, SaveToAStreamThatTakesOnlyPartReturnsZero) {
  const IDocValue doc = LargeDocument();
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "8-bit" : "UTF-16");
    CappedStream stream(65536);
    EXPECT_EQ(doc->SaveTo(stream, false, escape), 0);
    EXPECT_EQ(stream.GetSize(), 0);
  }
}

TEST(DocSaveFailures, ParseOfWhatCannotBeReadRaises) {
  zortest::TempDir dir;
  // A folder is not a file, so it is not an empty text either.
  EXPECT_THROW(TDocValue::ParseFile(dir.path().string()), platform::EFOpenError);
  const std::string name = dir.File("doc.json");
  { platform::TFileStream(name, platform::fmCreate).WriteBuffer("[1]", 3); }
  platform::TFileStream writeOnly(name, platform::fmOpenWrite);  // reading it fails
  try {
    TDocValue::ParseStream(writeOnly);
    FAIL() << "a failed read parsed as the end of the text";
  } catch (const platform::EReadError& e) {
    EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
  }
  EXPECT_EQ(docjson_test::Compact(TDocValue::ParseFile(name)), "[1]");
}

}  // namespace
