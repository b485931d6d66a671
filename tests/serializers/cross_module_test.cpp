// One document read by the modules that rebuild into different dataset
// classes, and by both JSON models, gives the same datasets; writing any of
// the results with any module gives the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serializers/fixtures.h"
#include "serializers/modules.h"

namespace zorserialtest {
namespace {

TEST(CrossModuleTest, OneDocumentReadsTheSameInEveryModuleAndWritesBackTheSameText) {
  DataSetPool pool;
  MasterWithTwoDetails source(pool);
  const std::string text = zorSerializer2::SerializeTDataSourceList(pool.ListOf({source.master}).get());
  Result reference(zorSerializer2::DeSerializeTDataSourceList(text));
  const std::string expected = Describe(reference.get());
  for (const Module& reader : AllModules()) {
    // The light model reads the document model's text (other member order) too.
    Result result(reader.DeSerialize(text));
    EXPECT_EQ(Describe(result.get()), expected) << reader.name;
    for (const Module& writer : AllModules()) {
      EXPECT_EQ(writer.Serialize(result.get()), writer.Serialize(reference.get()))
          << reader.name << " then " << writer.name;
    }
  }
}

TEST(CrossModuleTest, LightTextReadsTheSameInTheDocumentModel) {
  DataSetPool pool;
  MasterWithTwoDetails source(pool);
  const std::string lightText = zorSerializer::SerializeTDataSourceList(pool.ListOf({source.master}).get());
  const std::string docText = zorSerializer2::SerializeTDataSourceList(pool.ListOf({source.master}).get());
  ASSERT_NE(lightText, docText);
  Result fromLight(zorSerializer2::DeSerializeTDataSourceList(lightText));
  Result fromDoc(zorSerializer2::DeSerializeTDataSourceList(docText));
  EXPECT_EQ(Describe(fromLight.get()), Describe(fromDoc.get()));
  EXPECT_EQ(zorSerializer::SerializeTDataSourceList(fromLight.get()),
            zorSerializer::SerializeTDataSourceList(fromDoc.get()));
}

// The component's 8-bit index interface loses what the system code page
// (Windows-1252) lacks; the client dataset keeps it. The detail has fields
// named U+0100 and "?", so both readings find their index field.
TEST(CrossModuleTest, IndexFieldNamesOutsideTheCodePageSurviveOnlyWithoutTheComponent) {
  const std::string text =
      R"([{"Name":"m","Items":[[{"Name":"ID","Value":"1","Size":4,"Type":"string"},)"
      R"({"Name":"d","Type":"dataset","IndexFieldNames":"\u0100","MasterFields":"ID","Items":[[)"
      R"({"Name":"\u0100","Value":"1","Size":4,"Type":"string"},{"Name":"?","Value":"1","Size":4,"Type":"string"}]]}]]}])";
  struct Case {
    const Module* module;
    std::u16string indexFieldNames;
  };
  for (const Case& c : {Case{&AllModules()[4], u"\u0100"}, Case{&AllModules()[2], u"?"}}) {
    Result result(c.module->DeSerialize(text));
    ASSERT_EQ(result->Count(), 2);
    auto* detail =
        static_cast<platform::TClientDataSet*>(static_cast<platform::TDataSource*>(result->Items(1))->DataSet());
    EXPECT_EQ(detail->IndexFieldNames(), c.indexFieldNames) << c.module->name;
    EXPECT_EQ(detail->RecordCount(), 1) << c.module->name;
  }
}

}  // namespace
}  // namespace zorserialtest
