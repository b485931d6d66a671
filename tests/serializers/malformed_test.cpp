// Text that is not a dataset-list document of the written shape is rejected
// with EzorSerializerError naming what and where, and nothing built survives
// (the sanitizer build checks that nothing leaks).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "serializers/fixtures.h"
#include "serializers/modules.h"

namespace zorserialtest {
namespace {

// A field entry and a detail entry in the light order (both models read any order).
std::string F(const std::string& name, const std::string& value = "v") {
  return R"({"Name":")" + name + R"(","Value":")" + value + R"(","Size":5,"Type":"string"})";
}
std::string Detail(const std::string& records) {
  return R"({"Name":"d","Items":[)" + records + R"(],"Type":"dataset","IndexFieldNames":"A","MasterFields":"A"})";
}
std::string Entry(const std::string& name, const std::string& records) {
  return R"({"Name":")" + name + R"(","Items":[)" + records + "]}";
}

// One entry with one record holding one field entry of the given "Size" text.
std::string SizedField(const std::string& size) {
  return R"([{"Name":"a","Items":[[{"Name":"A","Value":"v","Size":)" + size + R"(,"Type":"string"}]]}])";
}

struct BadDocument {
  const char* what;
  std::string text;
  std::string message;
  // For the light-only cases: the data sources the document model rebuilds
  // (it reads a missing text as "" and a missing "Size" as 0), or -1 when it
  // rejects the text too.
  int docModelCount = -1;
};

const std::string kPrefix = "Invalid dataset list";

// Rejected the same way by both models.
std::vector<BadDocument> CommonCases() {
  const std::string good = Entry("ok", "[" + F("A") + "]");
  return {
      {"unterminated", "[{\"Name\":", kPrefix + ": the text is not JSON"},
      {"root object", "{\"Items\":[]}", kPrefix + ": the root is not an array"},
      {"entry not object", "[5]", kPrefix + " at entry 0: not an object"},
      {"no Items", R"([{"Name":"a"}])", kPrefix + " at entry 0: no array member \"Items\""},
      {"Items not array", R"([{"Name":"a","Items":"x"}])", kPrefix + " at entry 0: no array member \"Items\""},
      {"empty Items", R"([{"Name":"a","Items":[]}])", kPrefix + " at entry 0: \"Items\" is empty"},
      {"record not array", R"([{"Name":"a","Items":[5]}])", kPrefix + " at entry 0, record 0: not an array"},
      {"element not object", R"([{"Name":"a","Items":[[5]]}])",
       kPrefix + " at entry 0, record 0, element 0: not an object"},
      {"short record", "[" + Entry("a", "[" + F("A") + "," + F("B") + "],[" + F("A") + "]") + "]",
       kPrefix + " at entry 0, record 1: the record has 1 elements but the dataset has 2 fields"},
      {"later element not object", "[" + Entry("a", "[" + F("A") + "],[7]") + "]",
       kPrefix + " at entry 0, record 1, element 0: not an object"},
      {"detail without Items", "[" + Entry("m", "[" + F("A") + R"(,{"Type":"dataset","Name":"d"}])") + "]",
       kPrefix + " at entry 0, record 0, element 1: no array member \"Items\""},
      {"detail with empty Items", "[" + Entry("m", "[" + F("A") + "," + Detail("") + "]") + "]",
       kPrefix + " at entry 0, record 0, element 1: \"Items\" is empty"},
      {"later record without detail",
       "[" + Entry("m", "[" + F("A", "1") + "," + Detail("[" + F("A", "1") + "]") + "],[" + F("A", "2") + "]") + "]",
       kPrefix + " at entry 0, record 1, element 1: the record has no detail entry here, unlike the first record"},
      {"bad nested record",
       "[" +
           Entry("m", "[" + F("A", "1") + "," + Detail("[" + F("A", "1") + "]") + "],[" + F("A", "2") + "," +
                          Detail("[true]") + "]") +
           "]",
       kPrefix + " at entry 0, record 1, element 1, record 0, element 0: not an object"},
      {"second entry bad", "[" + good + ",[]]", kPrefix + " at entry 1: not an object"},
      // Read a record at a time, the record that is rejected comes before the
      // syntax error; reading the whole text, the syntax error wins.
      {"bad record, then not JSON",
       "[" + Entry("a", "[" + F("A") + "],[7]") + ",{\"Name\":", kPrefix + ": the text is not JSON"},
      {"unknown field, then not JSON", "[" + Entry("a", "[" + F("A") + "],[" + F("Z") + "]") + ",[",
       kPrefix + ": the text is not JSON"},
      {"Size past 32 bits", SizedField("4294967303"),
       kPrefix + " at entry 0, record 0, element 0: the member \"Size\" is 4294967303, outside 0..2147483647"},
      {"Size past 31 bits", SizedField("2147483648"),
       kPrefix + " at entry 0, record 0, element 0: the member \"Size\" is 2147483648, outside 0..2147483647"},
      {"negative Size", SizedField("-1"),
       kPrefix + " at entry 0, record 0, element 0: the member \"Size\" is -1, outside 0..2147483647"},
  };
}

// Only the light model has no value to read for a missing member; the
// document model reads "" and 0 instead.
std::vector<BadDocument> LightOnlyCases() {
  return {
      {"entry without Name", R"([{"Items":[[)" + F("A") + "]]}]", kPrefix + " at entry 0: no text member \"Name\"", 1},
      {"field without Size", R"([{"Name":"a","Items":[[{"Name":"A","Value":"v","Type":"string"}]]}])",
       kPrefix + " at entry 0, record 0, element 0: no integer member \"Size\"", 1},
      {"Size not a number", R"([{"Name":"a","Items":[[{"Name":"A","Value":"v","Size":"big","Type":"string"}]]}])",
       kPrefix + " at entry 0, record 0, element 0: no integer member \"Size\"", 1},
      {"field without Type", R"([{"Name":"a","Items":[[{"Name":"A","Value":"v","Size":5}]]}])",
       kPrefix + " at entry 0, record 0, element 0: no member \"Type\""},
      {"field without Value", R"([{"Name":"a","Items":[[{"Name":"A","Size":5,"Type":"string"}]]}])",
       kPrefix + " at entry 0, record 0, element 0: no text member \"Value\"", 1},
      {"Name is a list", R"([{"Name":[],"Items":[[)" + F("A") + "]]}]",
       kPrefix + " at entry 0: no text member \"Name\"", 1},
      {"detail without MasterFields",
       "[" +
           Entry("m",
                 "[" + F("A") + R"(,{"Name":"d","Items":[[)" + F("A") + R"(]],"Type":"x","IndexFieldNames":"A"}])") +
           "]",
       kPrefix + " at entry 0, record 0, element 1: no text member \"MasterFields\"", 2},
  };
}

void ExpectRejected(const Module& module, const BadDocument& bad) {
  try {
    Result result(module.DeSerialize(bad.text));
    ADD_FAILURE() << module.name << " accepted " << bad.what << ": " << bad.text;
  } catch (const zorSerializerCore::EzorSerializerError& error) {
    EXPECT_EQ(error.Message(), bad.message) << module.name << ", " << bad.what;
  }
}

class MalformedTest : public testing::TestWithParam<Module> {};

TEST_P(MalformedTest, RejectsWhatIsNotTheWrittenShape) {
  for (const BadDocument& bad : CommonCases()) ExpectRejected(GetParam(), bad);
}

TEST_P(MalformedTest, MissingMembersAreRejectedByTheLightModelAndReadAsEmptyByTheDocumentModel) {
  for (const BadDocument& bad : LightOnlyCases()) {
    if (GetParam().light) {
      ExpectRejected(GetParam(), bad);
    } else if (bad.docModelCount < 0) {
      EXPECT_THROW(Result(GetParam().DeSerialize(bad.text)), zorSerializerCore::EzorSerializerError) << bad.what;
    } else {
      Result result(GetParam().DeSerialize(bad.text));
      EXPECT_EQ(result->Count(), bad.docModelCount) << bad.what;
    }
  }
}

// The bounds of "Size" themselves are read as they are.
TEST_P(MalformedTest, SizeAtItsBoundsIsRead) {
  for (const char* size : {"1", "2147483647"}) {
    Result result(GetParam().DeSerialize(SizedField(size)));
    EXPECT_EQ(Describe(result.get()),
              std::string("dataset a\n  field A label A component A size ") + size + " String width 20\n  row v;\n")
        << size;
  }
}

// A record that names a field the first record did not define: the dataset
// layer's error passes through unchanged, and everything built is freed.
TEST_P(MalformedTest, PlatformErrorsPassThroughAndFreeWhatWasBuilt) {
  const std::string text = "[" + Entry("a", "[" + F("A") + "],[" + F("Z") + "]") + "]";
  EXPECT_THROW(Result(GetParam().DeSerialize(text)), platform::EDatabaseError);
  const std::string tooLong = "[" + Entry("a", "[" + F("A", "abcdef") + "]") + "]";  // longer than Size 5
  EXPECT_THROW(Result(GetParam().DeSerialize(tooLong)), platform::Exception);
}

TEST_P(MalformedTest, ListItemsThatAreNotDataSourcesOverDatasetsAreRejected) {
  platform::TObjectList list(false);
  platform::TList notASource;
  list.Add(&notASource);
  try {
    GetParam().Serialize(&list);
    ADD_FAILURE() << "accepted a list item that is not a data source";
  } catch (const zorSerializerCore::EzorSerializerError& error) {
    EXPECT_EQ(error.Message(), "Cannot serialize the list: item 0 is not a data source");
  }
  platform::TObjectList empty(false);
  platform::TDataSource source(nullptr);
  empty.Add(&source);
  EXPECT_THROW(GetParam().Serialize(&empty), zorSerializerCore::EzorSerializerError);
}

TEST_P(MalformedTest, ClosedDatasetsRaiseThePlatformError) {
  DataSetPool pool;
  platform::TClientDataSet* dataset = pool.NewDataSet("c", {{u"A", platform::ftString, 2}});
  dataset->Close();
  EXPECT_THROW(GetParam().Serialize(pool.ListOf({dataset}).get()), platform::EDatabaseError);
  // A closed detail fails part way through its master's first record; what
  // was built of the document is freed.
  MasterWithTwoDetails linked(pool);
  linked.notes->Close();
  EXPECT_THROW(GetParam().Serialize(pool.ListOf({linked.master}).get()), platform::EDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(AllModules, MalformedTest, testing::ValuesIn(AllModules()), ModuleName);

// Plain client datasets whose first CreateDataSet raises `raise()`.
class FailingOnceFactory : public zorSerializerCore::TDataSetFactory {
 public:
  explicit FailingOnceFactory(std::function<void()> raise) : raise_(std::move(raise)) {}
  std::unique_ptr<zorSerializerCore::TDataSetBuilder> NewBuilder() const override {
    return std::make_unique<Builder>(*this, zorSerializerCore::ClientDataSetFactory().NewBuilder());
  }

 private:
  class Builder : public zorSerializerCore::TDataSetBuilder {
   public:
    Builder(const FailingOnceFactory& factory, std::unique_ptr<zorSerializerCore::TDataSetBuilder> inner)
        : factory_(factory), inner_(std::move(inner)) {}
    platform::TClientDataSet* DataSet() override { return inner_->DataSet(); }
    void SetName(const std::string& name) override { inner_->SetName(name); }
    void LinkToMaster(platform::TDataSource* master, const std::u16string& indexFieldNames,
                      const std::u16string& masterFields) override {
      inner_->LinkToMaster(master, indexFieldNames, masterFields);
    }
    void CreateDataSet() override {
      if (!factory_.raised_) {
        factory_.raised_ = true;
        factory_.raise_();
      }
      inner_->CreateDataSet();
    }

   private:
    const FailingOnceFactory& factory_;
    std::unique_ptr<zorSerializerCore::TDataSetBuilder> inner_;
  };

  std::function<void()> raise_;
  mutable bool raised_ = false;
};

// Reading a text by records fell back on the whole-tree reading after any
// exception at all, so an out-of-memory or a logic error was swallowed and
// the text read a second time as if nothing had happened.
TEST(ReadTextByRecords, ForeignErrorsWereSwallowedAndTheTextReadAgain) {
  const std::string text = "[" + Entry("a", "[" + F("A") + "],[" + F("A", "w") + "]") + "]";
  const std::function<void()> raises[] = {
      [] { throw std::bad_alloc(); },
      [] { throw std::logic_error("a broken invariant"); },
      [] { throw platform::EAssertionFailed("a failed check"); },
  };
  for (const auto& raise : raises) {
    for (const bool light : {false, true}) {
      SCOPED_TRACE(light ? "light model" : "document model");
      const FailingOnceFactory factory(raise);
      try {
        Result result(light ? zorSerializerCore::DeSerializeWithLightModel(text, factory)
                            : zorSerializerCore::DeSerializeWithDocModel(text, factory));
        ADD_FAILURE() << "the error was swallowed";
      } catch (const std::bad_alloc&) {
      } catch (const std::logic_error&) {
      } catch (const platform::EAssertionFailed&) {
      }
    }
  }
  // The document's own errors still come from the whole-tree reading: the
  // syntax error at the end, not the unknown field of the second record.
  const std::string bad = "[" + Entry("a", "[" + F("A") + "],[" + F("Z") + "]") + ",{";
  for (const Module& module : AllModules()) {
    const auto outcome = [&](platform::TObjectList* (*read)(const std::string&)) -> std::string {
      try {
        Result result(read(bad));
        return "read";
      } catch (const platform::Exception& e) {
        return e.Message();
      }
    };
    EXPECT_EQ(outcome(module.DeSerialize), outcome(module.ReadTree)) << module.name;
    EXPECT_NE(outcome(module.ReadTree), "read") << module.name;
  }
}

}  // namespace
}  // namespace zorserialtest
