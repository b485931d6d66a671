// ParseStream and ParseFile: encodings, chunking, the end of the stream,
// trailing data, and reading back everything SaveTo writes.
#include <gtest/gtest.h>

#include <string>

#include "parser_test_util.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "support/temp_dir.h"

namespace {

using namespace docjson;
using parsertest::Json;

std::string Utf16LE(const std::u16string& text) {
  std::string bytes;
  for (char16_t u : text) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

std::u16string FromStream(const std::string& bytes, bool partial = true) {
  platform::TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(3);  // the parse starts at the beginning whatever the position
  return Json(TDocValue::ParseStream(stream, false, partial));
}

TEST(Stream, EncodingsEndsAndTrailingData) {
  const struct {
    std::string bytes;
    bool partial;
    const char16_t* json;
  } cases[] = {
      {"{\"a\":[1,2]}", true, u"{\"a\":[1,2]}"},
      {"\xFF\xFE" + Utf16LE(u"[\"\u20ac\"]"), true, u"[\"\\u20ac\"]"},
      {Utf16LE(u"{\"k\":\"\u20ac\"}"), true, u"{\"k\":\"\\u20ac\"}"},  // UTF-16LE without a mark
      {"\xEF\xBB\xBF[1]", true, u"[1]"},                               // the UTF-8 mark is skipped
      {"\xEF\xBB\xBF", true, u"none"},
      {"\"caf\xE9\"", true, u"\"caf\\u00e9\""},  // bytes are units, no code page
      // Regression: a bare scalar used to yield none because no end of text
      // was fed after the last chunk.
      {"5", true, u"5"},
      {"true", true, u"true"},
      {"12.5", true, u"12.5"},
      {"abc", true, u"\"abc\""},
      {"5 // note", false, u"5"},
      {"  ", true, u"\"\""},
      {"", true, u"none"},
      // Truncated values still fail.
      {"[1,2", true, u"none"},
      {"{\"a\":\"x", true, u"none"},
      {"/* open", true, u"none"},
      // Trailing data: refused with partial off, ignored with it on.
      {"{} x", false, u"none"},
      {"{} x", true, u"{}"},
      {"{}  /* c */ \r\n", false, u"{}"},
      {"5 6", false, u"none"},
      {std::string("[1]\0", 4), false, u"none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FromStream(c.bytes, c.partial), c.json);
  }
}

TEST(Stream, MarkAtTheCurrentPosition) {
  // A UTF-16 mark where the stream stands starts UTF-16 text there.
  const std::string bytes = "ab\xFF\xFE" + Utf16LE(u"[\"\u20ac\"]");
  platform::TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(2);
  EXPECT_EQ(Json(TDocValue::ParseStream(stream)), u"[\"\\u20ac\"]");
}

TEST(Stream, ChunkBoundariesAndTrailingDataInLaterChunks) {
  // Tokens cross the 1024-unit chunk boundary at every offset near it.
  for (size_t pad = 1015; pad < 1030; ++pad) {
    const std::string text = "[" + std::string(pad, ' ') + "\"abc\\u0041\",12345,true,nullx]";
    SCOPED_TRACE(pad);
    EXPECT_EQ(FromStream(text), u"[\"abcA\",12345,true,\"nullx\"]");
    EXPECT_EQ(FromStream("\xFF\xFE" + Utf16LE(platform::Widen(text))), u"[\"abcA\",12345,true,\"nullx\"]");
  }
  const std::string tail = "{}" + std::string(3000, ' ');
  EXPECT_EQ(FromStream(tail, false), u"{}");
  EXPECT_EQ(FromStream(tail + "x", false), u"none");
  EXPECT_EQ(FromStream(tail + "x", true), u"{}");
  // An odd last byte of UTF-16 text is dropped.
  EXPECT_EQ(FromStream("\xFF\xFE" + Utf16LE(u"[7]") + "\x01"), u"[7]");
}

TEST(Stream, ReadsBackWhatSaveToWrites) {
  const std::u16string doc =
      u"{\"s\":\"t\u00e9xt \u20ac \\\"q\\\" \\n\",\"n\":-5,\"c\":1.5,\"d\":1.23456,\"b\":[true,false,null],"
      u"\"o\":{}}";
  IDocValue value = DV(doc);
  ASSERT_TRUE(value);
  const std::u16string expected = Json(value);
  for (bool indent : {false, true}) {
    for (bool escape : {false, true}) {
      SCOPED_TRACE(std::to_string(indent) + std::to_string(escape));
      platform::TMemoryStream stream;
      value->SaveTo(stream, indent, escape);
      EXPECT_EQ(Json(TDocValue::ParseStream(stream, true, false)), expected);
    }
  }
  // Bare scalars written unescaped (UTF-16LE, no mark) read back too.
  for (const char16_t* scalar : {u"5", u"true", u"\"x\"", u"1.5", u"null"}) {
    SCOPED_TRACE(platform::ToUtf8(scalar));
    platform::TMemoryStream stream;
    DV(scalar)->SaveTo(stream, false, false);
    EXPECT_EQ(Json(TDocValue::ParseStream(stream)), Json(DV(scalar)));
  }
}

TEST(Stream, Files) {
  zortest::TempDir dir;
  const std::string name = dir.File("doc.json");
  IDocValue value = DV(u"{\"a\":[1,{\"b\":\"c\"}]}");
  value->SaveTo(name, true, false);
  EXPECT_EQ(Json(TDocValue::ParseFile(name)), Json(value));
  EXPECT_THROW(TDocValue::ParseFile(dir.File("missing.json")), platform::EFOpenError);
  // Path evaluation through a stream: the payload is stored in the target.
  IDocValue target = DV(u"{}");
  platform::TMemoryStream path;
  path.Write("a.b", 3);
  TDocValue::ParseStream(path, false, true, target, {foCreatePath, foPutValue}, DV(u"1"), stNull);
  EXPECT_EQ(Json(target), u"{\"a\":{\"b\":1}}");
}

}  // namespace
