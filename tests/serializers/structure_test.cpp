// What each module writes for the list shapes that matter and what reading
// it back rebuilds: details inside their master, listed details skipped,
// details listed alone, a source listed twice, fields of every kind.
#include <gtest/gtest.h>

#include <string>

#include "serializers/fixtures.h"
#include "serializers/modules.h"

namespace zorserialtest {
namespace {

class StructureTest : public testing::TestWithParam<Module> {};

// Fields come back reversed (NAME before ID) with DisplayWidth 20; each master
// row gets its detail rows, an empty detail range one row of empty values
// (whose link field then is empty, so it stands in no master's range).
const char kRebuiltMasterWithTwoDetails[] =
    "dataset cdsMaster\n"
    "  field NAME label NAME component NAME size 10 String width 20\n"
    "  field ID label ID component ID size 4 String width 20\n"
    "  row Ann; 1;\n"
    "    cdsItems:\n"
    "      row pen; 1;\n"
    "      row ink; 1;\n"
    "    cdsNotes:\n"
    "      row first; 1;\n"
    "  row Bob; 2;\n"
    "    cdsItems:\n"
    "    cdsNotes:\n"
    "      row second; 2;\n"
    "  row Cid; 3;\n"
    "    cdsItems:\n"
    "      row cup; 3;\n"
    "    cdsNotes:\n"
    "dataset cdsNotes\n"
    "  field NOTE label NOTE component NOTE size 10 String width 20\n"
    "  field ID label ID component ID size 4 String width 20\n"
    "  master cdsMaster index ID fields ID\n"
    "dataset cdsItems\n"
    "  field ITEM label ITEM component ITEM size 10 String width 20\n"
    "  field ID label ID component ID size 4 String width 20\n"
    "  master cdsMaster index ID fields ID\n";

TEST_P(StructureTest, MasterWithTwoDetailsRebuildsNamesFieldsRowsAndLinks) {
  DataSetPool pool;
  MasterWithTwoDetails source(pool);
  const Module& module = GetParam();
  const std::string text = module.Serialize(pool.ListOf({source.master, source.items, source.notes}).get());
  // The listed details are written only inside their master's records.
  EXPECT_EQ(text, module.Serialize(pool.ListOf({source.master}).get()));
  Result result(module.DeSerialize(text));
  EXPECT_EQ(Describe(result.get()), kRebuiltMasterWithTwoDetails);
  for (int i = 0; i < result->Count(); ++i) {
    EXPECT_EQ(static_cast<platform::TDataSource*>(result->Items(i))->DataSet()->ClassName(), module.datasetClass);
  }
}

TEST_P(StructureTest, DetailListedWithoutItsMasterHoldsItsCurrentRangeAndNoLink) {
  DataSetPool pool;
  MasterWithTwoDetails source(pool);
  source.master->First();  // Ann: two items
  const Module& module = GetParam();
  const std::string text = module.Serialize(pool.ListOf({source.items}).get());
  EXPECT_EQ(text.find("IndexFieldNames"), std::string::npos);
  EXPECT_EQ(text.find("\"dataset\""), std::string::npos);
  Result result(module.DeSerialize(text));
  EXPECT_EQ(Describe(result.get()),
            "dataset cdsItems\n"
            "  field ITEM label ITEM component ITEM size 10 String width 20\n"
            "  field ID label ID component ID size 4 String width 20\n"
            "  row pen; 1;\n"
            "  row ink; 1;\n");
}

TEST_P(StructureTest, SameSourceListedTwiceIsWrittenTwice) {
  DataSetPool pool;
  platform::TClientDataSet* dataset = pool.NewDataSet("cdsA", {{u"A", platform::ftString, 2}});
  DataSetPool::AddRow(dataset, {"x"});
  const Module& module = GetParam();
  const std::string once = module.Serialize(pool.ListOf({dataset}).get());
  platform::TObjectList twice(false);
  platform::TDataSource* source = pool.NewSource(dataset);
  twice.Add(source);
  twice.Add(source);
  const std::string entry = once.substr(1, once.size() - 2);
  EXPECT_EQ(module.Serialize(&twice), "[" + entry + "," + entry + "]");
}

TEST_P(StructureTest, FieldsOfEveryKindTravelAsTextIntoStringFields) {
  DataSetPool pool;
  platform::TClientDataSet* dataset = pool.NewDataSet("kinds", {{u"I", platform::ftInteger},
                                                                {u"L", platform::ftLargeint},
                                                                {u"F", platform::ftFloat},
                                                                {u"D", platform::ftDateTime},
                                                                {u"B", platform::ftBoolean},
                                                                {u"S", platform::ftString, 12}});
  DataSetPool::AddRow(dataset, {"-42", "9007199254740993", "0.5", "2024-02-29 13:45:10", "True", "text"});
  const Module& module = GetParam();
  const std::string text = module.Serialize(pool.ListOf({dataset}).get());
  for (const char* value : {"\"-42\"", "\"9007199254740993\"", "\"0.5\"", "\"2024-02-29 13:45:10\"", "\"True\""}) {
    EXPECT_NE(text.find(value), std::string::npos) << value << " in " << text;
  }
  EXPECT_EQ(text.find("\"Type\":\"dataset\""), std::string::npos);
  Result result(module.DeSerialize(text));
  // Size 0 (the non-string kinds) gives the default string size.
  EXPECT_EQ(Describe(result.get()),
            "dataset kinds\n"
            "  field S label S component S size 12 String width 20\n"
            "  field B label B component B size 20 String width 20\n"
            "  field D label D component D size 20 String width 20\n"
            "  field F label F component F size 20 String width 20\n"
            "  field L label L component L size 20 String width 20\n"
            "  field I label I component I size 20 String width 20\n"
            "  row text; True; 2024-02-29 13:45:10; 0.5; 9007199254740993; -42;\n");
}

// Only a "Type" of exactly "string" marks a field entry; anything else is a
// detail entry (built, linked and filled as one).
TEST_P(StructureTest, ElementWhoseTypeIsNotExactlyStringIsADetail) {
  const std::string field = R"({"Name":"A","Value":"1","Size":3,"Type":"string"})";
  const std::string text = R"([{"Name":"m","Items":[[)" + field +
                           R"(,{"Name":"x","Type":"String","IndexFieldNames":"A","MasterFields":"A","Items":[[)" +
                           field + "]]}]]}]";
  Result result(GetParam().DeSerialize(text));
  EXPECT_EQ(Describe(result.get()),
            "dataset m\n"
            "  field A label A component A size 3 String width 20\n"
            "  row 1;\n"
            "    x:\n"
            "      row 1;\n"
            "dataset x\n"
            "  field A label A component A size 3 String width 20\n"
            "  master m index A fields A\n");
}

// Fields that are not strings are written with Size 0; their texts can be
// longer than the default string size, and reading widens the field to the
// longest of them instead of failing on its own document.
TEST_P(StructureTest, TextsLongerThanTheDefaultSizeWidenTheirField) {
  DataSetPool pool;
  platform::TClientDataSet* dataset =
      pool.NewDataSet("wide", {{u"D", platform::ftDateTime}, {u"F", platform::ftFloat}, {u"I", platform::ftInteger}});
  DataSetPool::AddRow(dataset, {"2024-02-29 13:45:10.123", "-1.23456789012345E-100", "7"});
  DataSetPool::AddRow(dataset, {"2024-03-01", "0.25", "-2147483648"});
  const Module& module = GetParam();
  Result result(module.DeSerialize(module.Serialize(pool.ListOf({dataset}).get())));
  EXPECT_EQ(Describe(result.get()),
            "dataset wide\n"
            "  field I label I component I size 20 String width 20\n"
            "  field F label F component F size 22 String width 20\n"
            "  field D label D component D size 23 String width 20\n"
            "  row 7; -1.23456789012345E-100; 2024-02-29 13:45:10.123;\n"
            "  row -2147483648; 0.25; 2024-03-01;\n");
}

// Reading reverses the fields, so two rounds give the first text back.
TEST_P(StructureTest, WriteReadWriteRoundTripIsStable) {
  DataSetPool pool;
  MasterWithTwoDetails source(pool);
  const Module& module = GetParam();
  const std::string first = module.Serialize(pool.ListOf({source.master}).get());
  Result once(module.DeSerialize(first));
  const std::string second = module.Serialize(once.get());
  EXPECT_NE(second, first);
  Result twice(module.DeSerialize(second));
  EXPECT_EQ(module.Serialize(twice.get()), first);
}

INSTANTIATE_TEST_SUITE_P(AllModules, StructureTest, testing::ValuesIn(AllModules()), ModuleName);

}  // namespace
}  // namespace zorserialtest
