// Character sets at the boundaries: the document model exchanges code-page
// text and keeps what the code page holds; the light model writes code-page
// bytes but decodes what it reads as UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "serializers/fixtures.h"
#include "serializers/modules.h"
#include "support/temp_dir.h"

namespace zorserialtest {
namespace {

const std::string kE9 = "\xE9";         // é in Windows-1252
const std::string kUtf8E = "\xC3\xA9";  // é in UTF-8

// A dataset whose names hold spaces and accents, with the value é in `e`
// (the system code page's bytes for it).
std::string WriteAccented(const Module& module, DataSetPool& pool, const std::string& e) {
  platform::TClientDataSet* dataset = pool.NewDataSet(
      "cds Cliente" + e, {{u"Nome do cliente", platform::ftString, 20}, {u"Endere\u00E7o", platform::ftString, 20}});
  DataSetPool::AddRow(dataset, {"Jos" + e, "Pra" + e + "a"});
  return module.Serialize(pool.ListOf({dataset}).get());
}

std::string ExpectedAccented(const std::string& e, const std::string& valueE) {
  return "dataset cds Cliente" + e +
         "\n"
         "  field Endere\xC3\xA7o label Endere\xC3\xA7o component Endere" +
         (e == kE9 ? std::string("\xE7") : std::string("\xC3\xA7")) +
         "o size 20 String width 20\n"
         "  field Nome do cliente label Nome do cliente component Nome do cliente size 20 String width 20\n"
         "  row Pra" +
         valueE + "a; Jos" + valueE + ";\n";
}

class CharsetTest : public testing::TestWithParam<Module> {};

TEST_P(CharsetTest, Windows1252TextKeepsItsBytesAndNamesWithSpacesAndAccentsRoundTrip) {
  zortest::CodePageGuard codePage("WINDOWS-1252");
  DataSetPool pool;
  const Module& module = GetParam();
  const std::string text = WriteAccented(module, pool, kE9);
  EXPECT_NE(text.find("\"Jos\xE9\""), std::string::npos) << Hex(text);  // one code-page byte, unescaped
  Result result(module.DeSerialize(text));
  // The light model decodes the lone byte E9 as UTF-8: it becomes U+FFFD, "?"
  // in the code page. Names too, except the field names... which are UTF-16 in
  // the document but written in the code page as well.
  if (module.light) {
    EXPECT_EQ(Describe(result.get()),
              "dataset cds Cliente?\n"
              "  field Endere\xEF\xBF\xBDo label Endere\xEF\xBF\xBDo component Endere?o size 20 String width 20\n"
              "  field Nome do cliente label Nome do cliente component Nome do cliente size 20 String width 20\n"
              "  row Pra?a; Jos?;\n");
  } else {
    EXPECT_EQ(Describe(result.get()), ExpectedAccented(kE9, kE9));
  }
}

TEST_P(CharsetTest, Utf8AsSystemCodePageRoundTripsInBothModels) {
  zortest::CodePageGuard codePage("UTF-8");
  DataSetPool pool;
  const Module& module = GetParam();
  const std::string text = WriteAccented(module, pool, kUtf8E);
  EXPECT_NE(text.find("\"Jos" + kUtf8E + "\""), std::string::npos) << Hex(text);
  Result result(module.DeSerialize(text));
  EXPECT_EQ(Describe(result.get()), ExpectedAccented(kUtf8E, kUtf8E));
}

INSTANTIATE_TEST_SUITE_P(AllModules, CharsetTest, testing::ValuesIn(AllModules()), ModuleName);

TEST(LightCharsetTest, Utf8BytesFromAnotherWriterReadAsTheCodePageCharacter) {
  zortest::CodePageGuard codePage("WINDOWS-1252");
  const std::string text =
      R"([{"Name":"c","Items":[[{"Name":"N","Value":"Jos)" + kUtf8E + R"(","Size":9,"Type":"string"}]]}])";
  Result result(zorSerializer::DeSerializeTDataSourceList(text));
  auto* dataset = static_cast<platform::TDataSource*>(result->Items(0))->DataSet();
  dataset->First();
  EXPECT_EQ(dataset->Fields()[0]->AsString(), "Jos" + kE9);
}

TEST(LightCharsetTest, ByteOrderMarkIsSkipped) {
  DataSetPool pool;
  MasterWithTwoDetails source(pool);
  const std::string text = zorSerializer::SerializeTDataSourceList(pool.ListOf({source.master}).get());
  Result plain(zorSerializer::DeSerializeTDataSourceList(text));
  Result withMark(zorSerializer::DeSerializeTDataSourceList("\xEF\xBB\xBF" + text));
  EXPECT_EQ(Describe(withMark.get()), Describe(plain.get()));
}

}  // namespace
}  // namespace zorserialtest
