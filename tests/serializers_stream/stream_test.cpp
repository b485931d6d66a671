// The stream writer and SerializeTDataSourceList give the bytes of the tree
// writer (the document built as a tree, then written), and the stream
// reader the datasets of DeSerializeTDataSourceList, in every module.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "platform/strings.h"
#include "serializers/fixtures.h"
#include "serializers/modules.h"
#include "serializers/tree_writer.h"
#include "support/temp_dir.h"
#include "zorSerializerModules.h"

namespace zorserialtest {
namespace {

// Ties a module's text entry points to its stream writer and reader as plain function pointers, so
// that one test body can run over every module and compare the two ways within the same module.
struct StreamModule {
  Module text;
  int64_t (*Write)(platform::TObjectList*, platform::TStream&);
  platform::TObjectList* (*Read)(platform::TStream&, int32_t);
};

std::vector<StreamModule> AllStreamModules() {
  std::vector<StreamModule> all;
  for (std::size_t i = 0; i < AllModules().size(); ++i) {
    // The two tables are joined by index alone, so they must list the modules in the same order.
    // Otherwise the text of one module would be compared with the stream of another.
    const zorSerializerCore::TSerializerModule& m = zorSerializerCore::kSerializerModules[i];
    all.push_back({AllModules()[i], m.SerializeTDataSourceListToStream, m.DeSerializeTDataSourceListFromStream});
  }
  return all;
}

// The name becomes the suffix of the test's name, so gtest needs it to be unique among the modules
// and made of letters, digits and underscores.
std::string StreamName(const testing::TestParamInfo<StreamModule>& info) { return info.param.text.name; }

// Takes the whole stream whatever its position and leaves it at 0 again, so that a caller can go
// on to read the same bytes, as the large-list test does.
std::string Contents(platform::TMemoryStream& stream) {
  std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
  stream.SetPosition(0);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(0);
  return bytes;
}

void Load(platform::TMemoryStream& stream, const std::string& text) {
  if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
  // Writing leaves the position after the last byte. Without this step the reader would start at
  // the end and see no text.
  stream.SetPosition(0);
}

// The lists the writer is checked on, each built in a fresh pool.
struct ListCase {
  const char* what;
  // The datasets belong to the pool passed in and the list is made over them, so callers declare
  // the pool first and the list is destroyed before it.
  std::function<std::unique_ptr<platform::TObjectList>(DataSetPool&)> make;
};

// The order matters in one place: the failed-read test takes the first text of ReadCases, which
// comes from the first case here, and cuts it at several lengths. That case must therefore give a
// document with rows, not an empty one.
std::vector<ListCase> ListCases() {
  return {
      {"two details",
       [](DataSetPool& pool) {
         MasterWithTwoDetails data(pool);
         return pool.ListOf({data.master, data.items, data.notes});
       }},
      {"no rows",
       [](DataSetPool& pool) {
         return pool.ListOf({pool.NewDataSet("empty", {{u"A"}, {u"B", platform::ftInteger}})});
       }},
      {"one row",
       [](DataSetPool& pool) {
         auto* ds = pool.NewDataSet("one", {{u"A"}, {u"N", platform::ftInteger}, {u"F", platform::ftFloat}});
         DataSetPool::AddRow(ds, {"x", "42", "0.5"});
         return pool.ListOf({ds});
       }},
      {"details with no rows",
       [](DataSetPool& pool) {
         auto* master = pool.NewDataSet("m", {{u"ID", platform::ftInteger}});
         auto* detail = pool.NewDataSet("d", {{u"ID", platform::ftInteger}, {u"X"}});
         DataSetPool::AddRow(master, {"1"});
         DataSetPool::AddRow(master, {"2"});
         // Only the master is put in the list below, so the detail can be reached through this
         // link alone, once for each of the two master rows and each time with no rows of its own.
         pool.Link(detail, master, u"ID", u"ID");
         return pool.ListOf({master});
       }},
      {"escapes and kinds",
       [](DataSetPool& pool) {
         // The dataset's name carries a quote, a slash and a backslash, and one field name has a
         // letter past ASCII, so names are put through escaping and conversion as well as values.
         auto* ds = pool.NewDataSet("odd \"name\"/\\", {{u"T", platform::ftString, 40},
                                                        {u"Wh\u00e9n", platform::ftDateTime},
                                                        {u"B", platform::ftBoolean},
                                                        {u"L", platform::ftLargeint}});
         // The string mixes characters with a short escape (quote, backslash, tab) with control
         // characters 0x01 and 0x1f and with 0x7f just past the printable range. The integer
         // -9000000000 does not fit in 32 bits, whose lowest value is -2147483648.
         DataSetPool::AddRow(ds, {"a\"b\\c/d\te\x01\x1f"
                                  "\x7f",
                                  "2024-02-29 13:45:30", "True", "-9000000000"});
         // Under UTF-8 the same bytes are not well formed, 0xe9 being followed by a space, so the
         // second code page checks that both writers treat undecodable bytes alike.
         DataSetPool::AddRow(ds, {"caf\xe9 \x80 \xff", "", "", ""});  // Windows-1252 bytes
         return pool.ListOf({ds});
       }},
      {"only details listed",
       [](DataSetPool& pool) {
         MasterWithTwoDetails data(pool);
         return pool.ListOf({data.items});
       }},
  };
}

class StreamTest : public testing::TestWithParam<StreamModule> {};

TEST_P(StreamTest, StreamedTextIsTheTextByteForByte) {
  const StreamModule& m = GetParam();
  for (const char* codePage : {"Windows-1252", "UTF-8"}) {
    // Declared inside the loop so that building the datasets, the reference text and both writers
    // all run under the same code page.
    zortest::CodePageGuard guard(codePage);
    for (const ListCase& c : ListCases()) {
      SCOPED_TRACE(std::string(c.what) + " under " + codePage);
      DataSetPool pool;
      std::unique_ptr<platform::TObjectList> list = c.make(pool);
      // The light flag picks the JSON model that the module itself is built over. The two models
      // need not give the same text: the light one puts \"Name\" before \"Items\" in a dataset
      // entry, for instance.
      const std::string expected = TreeText(list.get(), m.text.light);
      EXPECT_EQ(m.text.Serialize(list.get()), expected);
      platform::TMemoryStream stream;
      EXPECT_EQ(m.Write(list.get(), stream), static_cast<int64_t>(expected.size()));
      EXPECT_EQ(Contents(stream), expected);
    }
  }
  platform::TMemoryStream none;
  // A null list and an empty one write nothing at all, not even a pair of brackets. Both calls
  // share one stream, so the size check at the end covers them together.
  EXPECT_EQ(m.Write(nullptr, none), 0);
  platform::TObjectList empty(false);
  EXPECT_EQ(m.Write(&empty, none), 0);
  EXPECT_EQ(none.GetSize(), 0);
}

TEST_P(StreamTest, LargeListStreamsTheSameBytes) {
  const StreamModule& m = GetParam();
  DataSetPool pool;
  auto* master = pool.NewDataSet("big", {{u"ID", platform::ftInteger}, {u"NAME"}});
  // Names repeat every 977 rows, so row 977 is \"name 0\" again while its ID is still new.
  for (int i = 0; i < 100000; ++i) DataSetPool::AddRow(master, {std::to_string(i), "name " + std::to_string(i % 977)});
  std::unique_ptr<platform::TObjectList> list = pool.ListOf({master});
  const std::string expected = TreeText(list.get(), m.text.light);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, here 100000 records
  // long, when they differ.
  EXPECT_TRUE(m.text.Serialize(list.get()) == expected) << "the text differs from the tree writer's";
  platform::TMemoryStream stream;
  EXPECT_EQ(m.Write(list.get(), stream), static_cast<int64_t>(expected.size()));
  const std::string streamed = Contents(stream);
  EXPECT_TRUE(streamed == expected) << "the streamed text differs (" << streamed.size() << " against "
                                    << expected.size() << " bytes)";
  // And it reads back in pieces to the same datasets as the text reader gives.
  Result fromText(m.text.ReadTree(expected));
  // Reading starts at the first byte because Contents has rewound the stream.
  Result fromStream(m.Read(stream, 4096));
  EXPECT_EQ(fromStream->Count(), 1);
  EXPECT_TRUE(Describe(fromStream.get()) == Describe(fromText.get()));
}

// Documents to read: what the writers give, plus hand-written ones that grow
// a value-sized field in later records and put "Name" after "Items".
std::vector<std::string> ReadCases(const StreamModule& m) {
  std::vector<std::string> texts;
  for (const ListCase& c : ListCases()) {
    DataSetPool pool;
    std::unique_ptr<platform::TObjectList> list = c.make(pool);
    texts.push_back(m.text.Serialize(list.get()));
  }
  // The values are 1, 32 and 47 bytes long under Size 0, each longer than the one before, so a
  // field sized from the records seen so far has to be widened while it already holds rows.
  texts.push_back(
      R"( [ {"Items": [ [{"Name":"A","Value":"1","Size":0,"Type":"string"}],)"
      R"( [{"Name":"A","Value":"a value longer than twenty bytes","Size":0,"Type":"string"}],)"
      R"( [{"Name":"A","Value":"a value longer than twenty bytes and then forty","Size":0,"Type":"string"}] ],)"
      R"( "Name": "grows" } ] )");
  // The same growth one level down: the detail's K goes from 1 byte in the first master record to
  // 32 in the second, while the master's own K stays at one character.
  texts.push_back(R"([{"Name":"m","Items":[[{"Name":"K","Value":"1","Size":0,"Type":"string"},)"
                  R"({"Name":"d","Items":[[{"Name":"K","Value":"1","Size":0,"Type":"string"}]],"Type":"dataset",)"
                  R"("IndexFieldNames":"K","MasterFields":"K"}],)"
                  R"([{"Name":"K","Value":"2","Size":0,"Type":"string"},)"
                  R"({"Name":"d","Items":[[{"Name":"K","Value":"2 and a detail value past twenty","Size":0,)"
                  R"("Type":"string"}]],"Type":"dataset","IndexFieldNames":"K","MasterFields":"K"}]]}])");
  return texts;
}

TEST_P(StreamTest, ReadingInPiecesOfAnySizeGivesTheSameDatasets) {
  const StreamModule& m = GetParam();
  for (const std::string& text : ReadCases(m)) {
    SCOPED_TRACE(text.substr(0, 80));
    Result expected(m.text.ReadTree(text));
    const std::string description = Describe(expected.get());
    std::vector<int32_t> pieces;
    // Small pieces move the cuts through all parts of a document: pieces of 1 split every longer
    // token, and pieces of 5 cut at offsets 5, 10, 15 and so on.
    for (int32_t n = 1; n <= 64; ++n) pieces.push_back(n);
    pieces.push_back(1024);
    for (int32_t piece : pieces) {
      platform::TMemoryStream stream;
      Load(stream, text);
      Result result(m.Read(stream, piece));
      ASSERT_EQ(Describe(result.get()), description) << "pieces of " << piece;
    }
  }
  platform::TMemoryStream empty;
  // A stream with no bytes gives an empty list, not an error. One holding only spaces is among the
  // malformed cases, where the text reader decides the outcome.
  Result none(m.Read(empty, 16));
  EXPECT_EQ(none->Count(), 0);
}

TEST_P(StreamTest, MalformedInputGivesTheTextReadersError) {
  // No outcome is written out here: each case is given to the tree reader first, and the stream
  // reader must end the same way, be it a list or a message.
  const StreamModule& m = GetParam();
  const char* cases[] = {
      "[{\"Name\":",
      "{\"Items\":[]}",
      "[5]",
      R"([{"Name":"a"}])",
      R"([{"Name":"a","Items":"x"}])",
      R"([{"Name":"a","Items":[]}])",
      R"([{"Name":"a","Items":[5]}])",
      R"([{"Name":"a","Items":[[5]]}])",
      R"([{"Name":"a","Items":[[{"Name":"A","Value":"v","Size":5,"Type":"string"}],[7]]}])",
      R"([{"Name":"a","Items":[[{"Name":"A","Value":"v","Size":5,"Type":"string"}]]},[]])",
      R"([{"Items":[[{"Name":"A","Value":"v","Size":5,"Type":"string"}]]}])",
      // No "Name" (an error first of all for the light model) and a bad
      // later record: the stream reader once gave the record's error.
      R"([{"Items":[[{"Name":"A","Value":"v","Size":5,"Type":"string"}],[7]],"Nam":"a"}])",
      R"([{"Items":[[{"Name":"A","Value":"v","Size":5,"Type":"string"}],"x"]}])",
      R"([{"Name":"a","Items":[[{"Name":"A","Value":"v","Size":-1,"Type":"string"}]]}])",
      R"([{"Name":"a","Items":[[{"Name":"A","Value":"v","Size":5,"Type":"string"}],[{"Name":"A",)",
      R"([{"Name":"a","Items":[[{"Name":"A","Value":"v","Size":5,"Type":"string"}]]}] trailing)",
      "   ",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::string expected;
    try {
      Result result(m.text.ReadTree(text));
      // The prefix keeps an accepted list from ever passing for an error message with the same
      // words.
      expected = "accepted, " + Describe(result.get());
    } catch (const zorSerializerCore::EzorSerializerError& e) {
      expected = e.Message();
    }
    // At 1024 each case fits in a single piece, and at 1 it arrives byte by byte, so the error
    // chosen must not depend on how much text the reader has at hand.
    for (int32_t piece : {1, 7, 1024}) {
      platform::TMemoryStream stream;
      Load(stream, text);
      std::string got;
      try {
        Result result(m.Read(stream, piece));
        got = "accepted, " + Describe(result.get());
      } catch (const zorSerializerCore::EzorSerializerError& e) {
        got = e.Message();
      }
      EXPECT_EQ(got, expected) << "pieces of " << piece;
    }
  }
  // Platform errors pass through as they do from the text reader.
  const std::string tooLong = R"([{"Name":"a","Items":[[{"Name":"A","Value":"v","Size":1,"Type":"string"}],)"
                              R"([{"Name":"A","Value":"long","Size":1,"Type":"string"}]]}])";
  // The first record's \"v\" fits Size 1 and the second's \"long\" does not, so the error comes
  // from storing a later row and is the database's own, not an EzorSerializerError.
  EXPECT_THROW(Result(m.text.ReadTree(tooLong)), platform::EDatabaseError);
  platform::TMemoryStream stream;
  Load(stream, tooLong);
  EXPECT_THROW(Result(m.Read(stream, 5)), platform::EDatabaseError);
}

// An entry's members given twice: the models keep the first (light) or the
// last (document); the stream reader reads the name the model reads and the
// same records, or, where the last "Items" would win, refuses the entry.
TEST_P(StreamTest, EntryMembersGivenTwiceReadAsTheModelReadsThem) {
  const StreamModule& m = GetParam();
  const std::string one = R"([[{"Name":"A","Value":"1","Size":5,"Type":"string"}]])";
  const std::string two = R"([[{"Name":"A","Value":"2","Size":5,"Type":"string"}]])";
  // In the last text the first \"Items\" is a string and the second an array, so by the rule above
  // the light model is left with the string and the document model with the array.
  const std::string sameAsText[] = {
      R"([{"Name":"a","Items":)" + one + R"(,"Name":"b"}])",
      R"([{"Name":"a","Name":"b","Items":)" + one + "}]",
      R"([{"Items":)" + one + R"(,"Name":"a","Name":"b"}])",
      R"([{"Name":"a","Items":"x","Items":)" + one + "}]",
  };
  for (const std::string& text : sameAsText) {
    SCOPED_TRACE(text);
    std::string expected;
    try {
      Result result(m.text.ReadTree(text));
      expected = Describe(result.get());
    } catch (const zorSerializerCore::EzorSerializerError& e) {
      expected = e.Message();
    }
    platform::TMemoryStream stream;
    Load(stream, text);
    std::string got;
    try {
      Result result(m.Read(stream, 3));
      got = Describe(result.get());
    } catch (const zorSerializerCore::EzorSerializerError& e) {
      got = e.Message();
    }
    EXPECT_EQ(got, expected);
  }
  const std::string itemsTwice = R"([{"Name":"a","Items":)" + one + R"(,"Items":)" + two + "}]";
  platform::TMemoryStream stream;
  Load(stream, itemsTwice);
  // The two arrays differ in their single value, \"1\" against \"2\", so the descriptions show
  // which was read.
  if (m.text.light) {
    Result fromText(m.text.ReadTree(itemsTwice));
    Result fromStream(m.Read(stream, 3));
    EXPECT_EQ(Describe(fromStream.get()), Describe(fromText.get()));
  } else {
    try {
      Result result(m.Read(stream, 3));
      // Without this line a reader that accepted the entry would pass the test unnoticed.
      ADD_FAILURE() << "read an entry with \"Items\" twice";
    } catch (const zorSerializerCore::EzorSerializerError& e) {
      EXPECT_EQ(e.Message(),
                "Invalid dataset list at entry 0: a second member \"Items\", which the stream reader does not read");
    }
  }
}

// A member name written with an escape is the member it spells, for the
// stream reader as for the models: "It\u0065ms" once read as some other
// member, so the stream reader took rows the text reader does not.
TEST_P(StreamTest, EscapedMemberNamesWereTakenForOtherMembers) {
  const StreamModule& m = GetParam();
  const auto record = [](const char* value) {
    return std::string(R"([{"Name":"A","Value":")") + value + R"(","Size":5,"Type":"string"}])";
  };
  // Two records against one, with different values, so the description tells which array was
  // taken.
  const std::string b = record("B1") + "," + record("B2");
  const std::string c = record("C1");
  struct Case {
    std::string text;
    bool itemsTwice;  // the document model's reader refuses it (it would read the last)
  };
  const Case cases[] = {
      {R"([{"Name":"t","Items":[)" + b + R"(],"It\u0065ms":[)" + c + "]}]", true},
      {R"([{"Name":"t","It\u0065ms":[)" + c + R"(],"Items":[)" + b + "]}]", true},
      {R"([{"N\u0061me":"t","It\u0065ms":[)" + b + R"(],"\u004eame":"u"}])", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string expected =
        "Invalid dataset list at entry 0: a second member \"Items\", which the stream reader does not read";
    // The message set above stands only for the document model with \"Items\" twice. Otherwise the
    // tree reader supplies the expected datasets.
    if (m.text.light || !c.itemsTwice) {
      Result fromText(m.text.ReadTree(c.text));
      expected = Describe(fromText.get());
    }
    // Pieces of 3 cut every six-character escape apart, while 1024 holds each of these documents
    // whole.
    for (int32_t piece : {3, 1024}) {
      platform::TMemoryStream stream;
      Load(stream, c.text);
      std::string got;
      try {
        Result result(m.Read(stream, piece));
        got = Describe(result.get());
      } catch (const zorSerializerCore::EzorSerializerError& e) {
        got = e.Message();
      }
      EXPECT_EQ(got, expected) << "pieces of " << piece;
    }
  }
}

// A stream that fails after its first bytes, as a file on a failing disk does.
class FailingReadStream : public platform::TMemoryStream {
 public:
  explicit FailingReadStream(int64_t good) : good_(good) {}
  int32_t Read(void* buffer, int32_t count) override {
    // Tested before the count is cut down: at the limit the line below would ask for 0 bytes, and
    // a result of 0 would look like the end of the stream instead of a failure.
    if (GetPosition() >= good_) return -1;
    // Never reads across the limit: with a limit of 1 and a count of 7 it gives one byte, and the
    // next call fails.
    return TMemoryStream::Read(buffer, static_cast<int32_t>(std::min<int64_t>(count, good_ - GetPosition())));
  }
  std::string ReadErrorMessage() const override { return "Cannot read \"orders.json\". Input/output error"; }

 private:
  int64_t good_;
};

TEST_P(StreamTest, AFailedReadWasTakenForTheEndOfTheStream) {
  const StreamModule& m = GetParam();
  const std::string text = ReadCases(m).front();
  // Cut anywhere inside the text: none of these is the end of the data.
  const auto size = static_cast<int64_t>(text.size());
  // Covers a failure on the very first read, after one byte, halfway, and with only the last byte
  // unread.
  for (const int64_t good : {int64_t{0}, int64_t{1}, size / 2, size - 1}) {
    SCOPED_TRACE(good);
    FailingReadStream stream(good);
    // The whole text is stored, since loading only writes and Read alone applies the limit.
    Load(stream, text);
    try {
      Result result(m.Read(stream, 7));
      FAIL() << "a failed read gave a list";
    } catch (const platform::EReadError& e) {
      EXPECT_STREQ(e.what(), "Cannot read \"orders.json\". Input/output error");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllModules, StreamTest, testing::ValuesIn(AllStreamModules()), StreamName);

}  // namespace
}  // namespace zorserialtest
