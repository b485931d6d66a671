// A program that uses zor the way another project would: the headers as the
// README includes them, zor::zor or pkg-config for the link. It writes a
// master/detail dataset list as the dataset-list document, reads it back into
// new datasets and writes those again, and checks a document model round
// trip. scripts/consumer-test.sh builds it against an installed zor and as a
// subproject; any missing header, library or dependency fails its build or run.
#include <iostream>
#include <memory>
#include <string>

#include "docjson.h"
#include "platform/db/db.h"
#include "zorSerializer2.h"
#include "zor_version.h"

namespace {

struct FreeRebuilt {
  void operator()(platform::TObjectList* list) const { zorSerializer2::FreeTDataSourceList(list); }
};
using RebuiltList = std::unique_ptr<platform::TObjectList, FreeRebuilt>;

// Orders and their lines, linked by the order's "Id", written, read back and
// written again twice: reading reverses the field order, so the second round
// trip gives the first text.
bool DataSetListRoundTrip() {
  using namespace platform;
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
  orders.Next();
  lines.AppendRecord({"2", "pens"});
  TDataSource overLines;
  overLines.SetDataSet(&lines);

  TObjectList list(false);
  list.Add(&overOrders);
  list.Add(&overLines);
  std::string text = zorSerializer2::SerializeTDataSourceList(&list);
  RebuiltList rebuilt(zorSerializer2::DeSerializeTDataSourceList(text));
  std::string second = zorSerializer2::SerializeTDataSourceList(rebuilt.get());
  RebuiltList again(zorSerializer2::DeSerializeTDataSourceList(second));
  std::string third = zorSerializer2::SerializeTDataSourceList(again.get());
  if (text.find("\"pens\"") == std::string::npos || third != text) {
    std::cerr << "dataset list round trip differs:\n" << text << "\n" << third << "\n";
    return false;
  }
  return true;
}

bool DocumentRoundTrip() {
  docjson::IDocValue doc = docjson::DV(u"{name: 'zor', items: [1, 2.5]}");
  std::u16string text = doc->AsJSon(false, false);
  docjson::IDocValue back = docjson::DV(text);
  if (!back || back->AsJSon(false, false) != text || back->GetD(u"items[1]") != 2.5) {
    std::cerr << "document round trip differs\n";
    return false;
  }
  return true;
}

}  // namespace

int main() {
  try {
    if (!DataSetListRoundTrip() || !DocumentRoundTrip()) return 1;
  } catch (const platform::Exception& e) {
    std::cerr << "zor raised: " << e.what() << "\n";
    return 1;
  }
  std::cout << "zor " << ZOR_VERSION_STRING << " (" << ZOR_VERSION_MAJOR << "." << ZOR_VERSION_MINOR << "."
            << ZOR_VERSION_PATCH << "): round trips ok\n";
  return 0;
}
