// Loading and saving documents through streams and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "uLightJSON.h"

namespace {

using namespace uLightJSON;

using zortest::ReadFile;

// Saves trees to files and memory streams, loads them back, and checks what happens when a file,
// stream or value is missing. Loading answers a missing source or unreadable text with null, while
// saving to a path that cannot be created raises. This document must stay exactly in the writer's
// own form, with no blanks, 1E20 for the large number and an escaped slash, because the saved
// bytes are compared with it directly.
const char kDocument[] =
    "{\"name\":\"light\",\"n\":[1,2.5,-3,1E20,0.001],\"ok\":true,\"none\":null,"
    "\"nested\":{\"a\":[],\"b\":{},\"c\":\"tab\\tslash\\/\"}}";

TEST(LightStreamed, FileRoundTripGivesAnEqualTree) {
  zortest::TempDir dir;
  std::unique_ptr<TLightJSONbase> original(TLightJSON::ParseText(kDocument));
  ASSERT_NE(original, nullptr);
  TLightJSONstreamed::SaveToFile(original.get(), dir.File("doc.json"));
  EXPECT_EQ(ReadFile(dir.File("doc.json")), kDocument) << "no byte-order mark, no NUL";
  std::unique_ptr<TLightJSONbase> loaded(TLightJSONstreamed::LoadFromFile(dir.File("doc.json")));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(TLightJSON::GenerateText(loaded.get()), kDocument);
  auto* nested = dynamic_cast<TLightJSONobject*>(static_cast<TLightJSONobject*>(loaded.get())->OldGetField(u"nested"));
  ASSERT_NE(nested, nullptr);
  // Loading builds nested objects with a name index too, not just the root.
  EXPECT_TRUE(nested->GetUseNameIndex());
  EXPECT_EQ(nested->GetHashTable()->IndexOf(u"c"), 2);
}

TEST(LightStreamed, NonAsciiTextsSurviveOnlyInAUtf8CodePage) {
  zortest::TempDir dir;
  std::unique_ptr<TLightJSONlist> list(TLightJSONlist::Generate());
  list->Add(u"\u00e9");
  {
    zortest::CodePageGuard codePage("UTF-8");
    TLightJSONstreamed::SaveToFile(list.get(), dir.File("utf8.json"));
    std::unique_ptr<TLightJSONbase> loaded(TLightJSONstreamed::LoadFromFile(dir.File("utf8.json")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(static_cast<TLightJSONlist*>(loaded.get())->getWideString(0), u"\u00e9");
  }
  // The inner block has ended the UTF-8 guard before this one begins, so the same list is now
  // saved under a different page.
  zortest::CodePageGuard codePage("WINDOWS-1252");
  // Saving converts to the code page, but loading always expects UTF-8. The character goes out as
  // one byte, E9, and cannot be recovered on the way back.
  TLightJSONstreamed::SaveToFile(list.get(), dir.File("ansi.json"));
  EXPECT_EQ(ReadFile(dir.File("ansi.json")), "[\"\xE9\"]");
  std::unique_ptr<TLightJSONbase> loaded(TLightJSONstreamed::LoadFromFile(dir.File("ansi.json")));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(static_cast<TLightJSONlist*>(loaded.get())->getWideString(0), u"\uFFFD") << "E9 alone is not UTF-8";
}

TEST(LightStreamed, StreamsAreReadFromTheirPosition) {
  platform::TMemoryStream stream;
  const std::string bytes = "xx[1,2]";
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Skips the two x bytes, which would make the text unreadable.
  stream.SetPosition(2);
  std::unique_ptr<TLightJSONbase> fromMiddle(TLightJSONstreamed::LoadFromStream(&stream));
  ASSERT_NE(fromMiddle, nullptr);
  EXPECT_EQ(TLightJSON::GenerateText(fromMiddle.get()), "[1,2]");
  // Loading consumes the stream to its end: 2 skipped bytes plus 5 read ones give 7.
  EXPECT_EQ(stream.GetPosition(), 7);
  EXPECT_EQ(TLightJSONstreamed::LoadFromStream(&stream), nullptr) << "a stream at its end";
  stream.SetPosition(0);
  EXPECT_EQ(TLightJSONstreamed::LoadFromStream(&stream), nullptr) << "xx is no value";
  EXPECT_EQ(TLightJSONstreamed::LoadFromStream(nullptr), nullptr);
}

TEST(LightStreamed, SaveToStreamWritesAtThePosition) {
  platform::TMemoryStream stream;
  // Writing two bytes leaves the position at 2, so the saved text lands behind them.
  stream.WriteBuffer("ab", 2);
  std::unique_ptr<TLightJSONbase> value(TLightJSON::ParseText("[true]"));
  TLightJSONstreamed::SaveToStream(value.get(), &stream);
  EXPECT_EQ(stream.DataString(), "ab[true]");
  // A null value or a null stream makes the save do nothing.
  TLightJSONstreamed::SaveToStream(nullptr, &stream);
  TLightJSONstreamed::SaveToStream(value.get(), nullptr);
  EXPECT_EQ(stream.DataString(), "ab[true]");
}

TEST(LightStreamed, MissingFilesAndNoValue) {
  zortest::TempDir dir;
  EXPECT_EQ(TLightJSONstreamed::LoadFromFile(dir.File("missing.json")), nullptr);
  EXPECT_EQ(TLightJSONstreamed::LoadFromFile(dir.path().string()), nullptr) << "a directory is no file";
  { std::ofstream(dir.File("keep.json")) << "[1]"; }
  // The stream above is a temporary that closes with its statement, so the bytes are in the file
  // by now. A null value must leave that file as it is, without truncating it.
  TLightJSONstreamed::SaveToFile(nullptr, dir.File("keep.json"));
  EXPECT_EQ(ReadFile(dir.File("keep.json")), "[1]");
  TLightJSONstreamed::SaveToFile(nullptr, dir.File("never.json"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("never.json")));
  { std::ofstream(dir.File("bad.json")) << "[1,"; }
  EXPECT_EQ(TLightJSONstreamed::LoadFromFile(dir.File("bad.json")), nullptr);
}

TEST(LightStreamed, SaveToAFileThatCannotBeCreatedRaises) {
  zortest::TempDir dir;
  std::unique_ptr<TLightJSONbase> value(TLightJSON::ParseText("[1]"));
  // The parent directories do not exist, and saving does not create them.
  EXPECT_THROW(TLightJSONstreamed::SaveToFile(value.get(), dir.File("no/such/dir.json")), platform::EFCreateError);
}

}  // namespace
