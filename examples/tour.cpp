// A short tour of the library: the document model, the light model, standard
// JSON through the UTF-8 door (exact numbers, JSON Pointer and Patch, JSON
// Schema), and the typical request end to end: master/detail datasets to the
// dataset-list document and back.
#include <cstdio>
#include <iostream>
#include <memory>

#include "docjson.h"
#include "docjson/patch.h"
#include "docjson/pointer.h"
#include "jsonschema.h"
#include "platform/db/db.h"
#include "platform/strings.h"
#include "uLightJSON.h"
#include "zorSerializer2.h"

namespace {

void DocumentModel() {
  using namespace docjson;
  std::cout << "== docjson: reference-counted values, member tables in hash order\n";
  IDocValue doc = DV(u"{name: 'zor', /* widened grammar */ sizes: [1, 2.5, 10.25], ok: true}");
  doc->PutS(u"kind", u"runtime");
  doc->PutI(u"sizes[3]", 42);  // a path query appends to the array
  std::cout << "compact:  " << platform::ToUtf8(doc->AsJSon(false, false)) << "\n";
  std::cout << "indented:\n" << platform::ToUtf8(doc->AsJSon(true, false)) << "\n";
  std::cout << "sizes[1] = " << doc->GetD(u"sizes[1]") << ", name = " << platform::ToUtf8(doc->GetS(u"name")) << "\n";
  IDocValue copy = doc->Clone();
  copy->Merge(u"{\"ok\": false}");
  std::cout << "clone merged: ok=" << copy->GetB(u"ok") << ", original ok=" << doc->GetB(u"ok") << "\n\n";
}

void LightModel() {
  using namespace uLightJSON;
  std::cout << "== uLightJSON: owned value trees, insertion order, 8-bit text\n";
  std::unique_ptr<TLightJSONbase> tree(TLightJSON::ParseText(R"({"name":"zor","sizes":[1,2.5]})"));
  auto* root = dynamic_cast<TLightJSONobject*>(tree.get());
  root->Add(u"big", 1e20);
  std::cout << "compact: " << TLightJSON::GenerateText(root) << "\n\n";
}

void StandardJson() {
  using namespace docjson;
  std::cout << "== standard JSON (RFC 8259) through the UTF-8 door\n";
  TDocParseResult parsed =
      ParseUtf8(R"({"id": 7, "price": 0.30000000000000004, "tags": ["a", "b"]})", TDocUtf8Options{});
  IDocValue doc = parsed.Value;
  std::cout << "exact:    " << AsJSonUtf8(doc, TDocUtf8WriteOptions{}) << "\n";
  std::cout << "/tags/1 = " << platform::ToUtf8(PointerGet(doc, TJsonPointer::Parse("/tags/1"))->AsString()) << "\n";
  ApplyPatch(
      doc, DVUtf8(R"([{"op": "replace", "path": "/id", "value": 8}, {"op": "add", "path": "/tags/-", "value": "c"}])"));
  std::cout << "patched:  " << AsJSonUtf8(doc, TDocUtf8WriteOptions{}) << "\n";
  const TDocParseResult refused = ParseUtf8("[1, 2,]", TDocUtf8Options{});
  std::cout << "[1, 2,]:  " << refused.Message << "\n";
  const auto schema = zorJsonSchema::TJsonSchema::CompileUtf8(
      R"({"type": "object", "properties": {"id": {"type": "integer", "maximum": 5}}})");
  for (const auto& violation : schema.Validate(doc).Violations)
    std::cout << "schema:   " << violation.InstanceLocation << ": " << violation.KeywordLocation << ": "
              << violation.Message << "\n";
  std::cout << "\n";
}

// A rebuilt list, freed with its data sources and datasets at the end of scope.
struct FreeRebuilt {
  void operator()(platform::TObjectList* list) const { zorSerializer2::FreeTDataSourceList(list); }
};
using RebuiltList = std::unique_ptr<platform::TObjectList, FreeRebuilt>;

// The typical request: a master M and a detail D linked by M's "Id".
void DataSetList() {
  using namespace platform;
  std::cout << "== zorSerializer2: master/detail datasets to the dataset-list document and back\n";
  TClientDataSet orders;
  orders.SetName("Orders");
  orders.FieldDefs().Add(u"Id", ftString, 4);
  orders.FieldDefs().Add(u"Customer", ftString, 20);
  orders.CreateDataSet();
  orders.AppendRecord({"1", "Ann"});
  orders.AppendRecord({"2", "Bob"});
  TDataSource overOrders;
  overOrders.SetDataSet(&orders);

  TClientDataSet lines;
  lines.SetName("Lines");
  lines.FieldDefs().Add(u"OrderId", ftString, 4);
  lines.FieldDefs().Add(u"Item", ftString, 20);
  lines.SetDataSource(&overOrders);
  lines.SetIndexFieldNames(u"OrderId");
  lines.SetMasterFields(u"Id");
  lines.CreateDataSet();
  orders.First();
  lines.AppendRecord({"1", "ink"});
  lines.AppendRecord({"1", "paper"});
  orders.Next();
  lines.AppendRecord({"2", "pens"});
  TDataSource overLines;
  overLines.SetDataSet(&lines);

  TObjectList list(false);
  list.Add(&overOrders);
  list.Add(&overLines);  // a listed detail gets no entry of its own
  std::string text = zorSerializer2::SerializeTDataSourceList(&list);
  std::cout << text << "\n";

  // Reading builds new datasets and data sources; the caller frees them.
  RebuiltList rebuilt(zorSerializer2::DeSerializeTDataSourceList(text));
  std::cout << "rebuilt " << rebuilt->Count() << " data sources\n";
  auto* master = static_cast<TDataSource*>(rebuilt->Items(0))->DataSet();
  auto* detail = static_cast<TDataSource*>(rebuilt->Items(1))->DataSet();
  for (master->First(); !master->Eof(); master->Next()) {
    std::cout << "  " << master->Name() << " " << master->FieldByName(u"Id")->AsString() << " "
              << master->FieldByName(u"Customer")->AsString() << ":";
    for (detail->First(); !detail->Eof(); detail->Next()) std::cout << " " << detail->FieldByName(u"Item")->AsString();
    std::cout << "\n";
  }
  // Reading defines the fields in reverse document order, so the text of the
  // rebuilt list lists them reversed; a second round trip restores the first text.
  std::string second = zorSerializer2::SerializeTDataSourceList(rebuilt.get());
  RebuiltList again(zorSerializer2::DeSerializeTDataSourceList(second));
  std::string third = zorSerializer2::SerializeTDataSourceList(again.get());
  std::cout << "after two round trips, the same text: " << (third == text ? "yes" : "no") << "\n";
}
}  // namespace

int main() {
  std::cout << "zor runtime library tour (system code page " << platform::GetSystemCodePage() << ")\n\n";
  DocumentModel();
  LightModel();
  StandardJson();
  DataSetList();
  return 0;
}
