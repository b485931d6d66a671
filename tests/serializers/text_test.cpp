// Byte-exact dataset-list texts: member orders of both models, escapes, and
// the empty cases.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "docjson.h"
#include "platform/strings.h"
#include "serializers/fixtures.h"
#include "serializers/modules.h"
#include "uLightJSON.h"

namespace zorserialtest {
namespace {

// cdsA: NAME (size 30) = Ann, one row, no details.
struct SingleRow {
  explicit SingleRow(DataSetPool& pool) {
    dataset = pool.NewDataSet("cdsA", {{u"NAME", platform::ftString, 30}});
    DataSetPool::AddRow(dataset, {"Ann"});
  }
  platform::TClientDataSet* dataset;
};

// cdsM (ID) with one row 1; cdsD (ID, X) linked on ID with the row 1/a.
struct OneDetail {
  explicit OneDetail(DataSetPool& pool) {
    master = pool.NewDataSet("cdsM", {{u"ID", platform::ftString, 4}});
    detail = pool.NewDataSet("cdsD", {{u"ID", platform::ftString, 4}, {u"X", platform::ftString, 5}});
    DataSetPool::AddRow(master, {"1"});
    DataSetPool::AddRow(detail, {"1", "a"});
    pool.Link(detail, master, u"ID", u"ID");
  }
  platform::TClientDataSet* master;
  platform::TClientDataSet* detail;
};

const char kDocSingleRow[] = R"([{"Items":[[{"Value":"Ann","Type":"string","Size":30,"Name":"NAME"}]],"Name":"cdsA"}])";
const char kLightSingleRow[] =
    R"([{"Name":"cdsA","Items":[[{"Name":"NAME","Value":"Ann","Size":30,"Type":"string"}]]}])";
const char kDocOneDetail[] =
    R"([{"Items":[[{"Value":"1","Type":"string","Size":4,"Name":"ID"},)"
    R"({"Items":[[{"Value":"1","Type":"string","Size":4,"Name":"ID"},{"Value":"a","Type":"string","Size":5,"Name":"X"}]],)"
    R"("IndexFieldNames":"ID","MasterFields":"ID","Type":"dataset","Name":"cdsD"}]],"Name":"cdsM"}])";
const char kLightOneDetail[] =
    R"([{"Name":"cdsM","Items":[[{"Name":"ID","Value":"1","Size":4,"Type":"string"},)"
    R"({"Name":"cdsD","Items":[[{"Name":"ID","Value":"1","Size":4,"Type":"string"},{"Name":"X","Value":"a","Size":5,"Type":"string"}]],)"
    R"("Type":"dataset","IndexFieldNames":"ID","MasterFields":"ID"}]]}])";

class TextTest : public testing::TestWithParam<Module> {};

TEST_P(TextTest, WritesTheMembersInTheOrderOfItsModel) {
  DataSetPool pool;
  SingleRow single(pool);
  OneDetail linked(pool);
  const Module& module = GetParam();
  EXPECT_EQ(module.Serialize(pool.ListOf({single.dataset}).get()), module.light ? kLightSingleRow : kDocSingleRow);
  EXPECT_EQ(module.Serialize(pool.ListOf({linked.master, linked.detail}).get()),
            module.light ? kLightOneDetail : kDocOneDetail);
}

TEST_P(TextTest, AbsentOrEmptyListGivesEmptyTextAndEmptyTextGivesEmptyList) {
  const Module& module = GetParam();
  EXPECT_EQ(module.Serialize(nullptr), "");
  platform::TObjectList empty(false);
  EXPECT_EQ(module.Serialize(&empty), "");
  Result result(module.DeSerialize(""));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Count(), 0);
  EXPECT_FALSE(result->OwnsObjects());
}

TEST_P(TextTest, EmptyDatasetWritesOneRecordOfEmptyValuesAndReadsBackAsOneRow) {
  DataSetPool pool;
  platform::TClientDataSet* empty = pool.NewDataSet("cdsE", {{u"A", platform::ftString, 3}});
  const std::string text = GetParam().Serialize(pool.ListOf({empty}).get());
  EXPECT_EQ(text, GetParam().light
                      ? R"([{"Name":"cdsE","Items":[[{"Name":"A","Value":"","Size":3,"Type":"string"}]]}])"
                      : R"([{"Items":[[{"Value":"","Type":"string","Size":3,"Name":"A"}]],"Name":"cdsE"}])");
  EXPECT_TRUE(empty->Eof());
  // Read back: one row whose field was set from the empty text.
  Result result(GetParam().DeSerialize(text));
  platform::TDataSet* rebuilt = static_cast<platform::TDataSource*>(result->Items(0))->DataSet();
  EXPECT_EQ(rebuilt->RecordCount(), 1);
  rebuilt->First();
  EXPECT_TRUE(rebuilt->Fields()[0]->IsNull());
}

// Both models escape the quote, the reverse solidus, the solidus and the
// control bytes (the document model's minimal escaping keeps its text
// standard JSON), and leave everything else as it is.
TEST_P(TextTest, EscapesQuotesSolidiAndControlBytes) {
  DataSetPool pool;
  platform::TClientDataSet* dataset = pool.NewDataSet("e", {{u"V", platform::ftString, 20}});
  DataSetPool::AddRow(dataset, {std::string("a\tb/c\x01\"d\\~")});
  const std::string text = GetParam().Serialize(pool.ListOf({dataset}).get());
  EXPECT_NE(text.find(R"("Value":"a\tb\/c\u0001\"d\\~")"), std::string::npos) << text;
}

// The text is written a record at a time; it must be the model's own text
// of the whole document it holds: several root entries, records with
// details, a detail entry with several records, a one-record entry last.
TEST_P(TextTest, TextOfManyEntriesAndRecordsIsTheModelsTextOfTheWholeDocument) {
  DataSetPool pool;
  MasterWithTwoDetails linked(pool);
  SingleRow single(pool);
  platform::TClientDataSet* plain = pool.NewDataSet("cdsP", {{u"A", platform::ftString, 3}});
  for (const char* value : {"x", "y", "z"}) DataSetPool::AddRow(plain, {value});
  const Module& module = GetParam();
  const std::string text = module.Serialize(pool.ListOf({linked.master, plain, single.dataset}).get());
  std::string whole;
  if (module.light) {
    std::unique_ptr<uLightJSON::TLightJSONbase> document(uLightJSON::TLightJSON::ParseText(text));
    ASSERT_NE(document, nullptr) << text;
    ASSERT_EQ(document->GetCount(), 3);
    whole = uLightJSON::TLightJSON::GenerateText(document.get());
  } else {
    const docjson::IDocValue document = docjson::DV(platform::FromAnsi(text));
    ASSERT_TRUE(document) << text;
    ASSERT_EQ(document->AsArray()->Length(), 3);
    whole = platform::ToAnsi(document->AsString());
  }
  EXPECT_EQ(text, whole);
}

INSTANTIATE_TEST_SUITE_P(AllModules, TextTest, testing::ValuesIn(AllModules()), ModuleName);

}  // namespace
}  // namespace zorserialtest
