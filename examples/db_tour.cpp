// The database side of the main job: a small SQLite database (created in a
// temporary folder) gives a master/detail pair through parameterised
// queries; the pair goes out as the dataset-list document to a file stream,
// comes back from it, and its rows are written into two other tables in one
// transaction each.
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "platform/db/database.h"
#include "platform/db/db.h"
#include "platform/streams.h"
#include "zorSerializer2.h"
#include "zorSerializerStream.h"

namespace {

using platform::TClientDataSet;
using platform::TDatabase;
using platform::TDataSource;
using platform::Variant;

// Frees a rebuilt list on every path out.
struct ListDeleter {
  void operator()(platform::TObjectList* list) const { zorSerializer2::FreeTDataSourceList(list); }
};
using RebuiltList = std::unique_ptr<platform::TObjectList, ListDeleter>;

// A temporary folder, removed with what is in it.
struct TempFolder {
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zor-db-tour-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

void CreateShop(TDatabase& db) {
  db.Execute("CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(30), city VARCHAR(30))");
  db.Execute("CREATE TABLE orders (customer_id INTEGER, line INTEGER, item VARCHAR(30), qty INTEGER)");
  struct Customer {
    int id;
    const char* name;
    const char* city;
  };
  for (const Customer& c : {Customer{1, "Ana", "Lisboa"}, Customer{2, "Bob", "Porto"},
                            Customer{3, "O'Hara; Co", "Faro"}, Customer{4, "Dee", "Closed"}}) {
    db.Execute("INSERT INTO customers VALUES ($1, $2, $3)", {Variant(c.id), Variant(c.name), Variant(c.city)});
  }
  struct Order {
    int customer, line;
    const char* item;
    int qty;
  };
  for (const Order& o : {Order{1, 1, "tea", 2}, Order{1, 2, "cups", 6}, Order{2, 1, "coffee", 1}, Order{3, 1, "jam", 3},
                         Order{3, 2, "bread", 1}, Order{4, 1, "none", 0}}) {
    db.Execute("INSERT INTO orders VALUES ($1, $2, $3, $4)",
               {Variant(o.customer), Variant(o.line), Variant(o.item), Variant(o.qty)});
  }
  db.Execute("CREATE TABLE customers_copy (id INTEGER PRIMARY KEY, name VARCHAR(30), city VARCHAR(30))");
  db.Execute("CREATE TABLE orders_copy (customer_id INTEGER, line INTEGER, item VARCHAR(30), qty INTEGER)");
}

int64_t CountRows(TDatabase& db, const std::string& table) {
  std::unique_ptr<TClientDataSet> count = db.Query("SELECT COUNT(*) AS n FROM " + TDatabase::QuoteIdentifier(table));
  return count->Fields()[0]->AsLargeInt();
}

}  // namespace

int main() {
  try {
    TempFolder folder;
    const std::string dbPath = (folder.path / "shop.db").string();
    std::unique_ptr<TDatabase> db = TDatabase::Open("sqlite:" + dbPath);
    CreateShop(*db);
    std::cout << "created " << dbPath << " with 4 customers and 6 order lines\n";

    // The pair, with parameters (never text pasted into the SQL).
    TClientDataSet customers, orders;
    TDataSource customersSource;
    customers.SetName("cdsCustomers");
    orders.SetName("cdsOrders");
    db->LoadMasterDetail(customers, "SELECT id, name, city FROM customers WHERE city <> $1 ORDER BY id",
                         {Variant("Closed")}, customersSource, orders,
                         "SELECT customer_id, line, item, qty FROM orders WHERE qty >= $1", {Variant(1)}, u"id",
                         u"customer_id;line");
    std::cout << "loaded " << customers.RecordCount() << " customers; their order lines:";
    for (customers.First(); !customers.Eof(); customers.Next()) std::cout << " " << orders.RecordCount();
    std::cout << "\n";

    // Out as the dataset-list document, streamed to a file as the rows are walked.
    TDataSource listed;
    listed.SetDataSet(&customers);
    platform::TObjectList list(false);
    list.Add(&listed);
    const std::string docPath = (folder.path / "shop.json").string();
    int64_t written;
    {
      platform::TFileStream file(docPath, platform::fmCreate);
      written = zorSerializer2::SerializeTDataSourceListToStream(&list, file);
    }
    platform::TMemoryStream check;
    check.LoadFromFile(docPath);
    const bool same = check.DataString() == zorSerializer2::SerializeTDataSourceList(&list);
    std::cout << "wrote the document, " << written << " bytes, to " << docPath
              << "; the same bytes as the text serializer: " << (same ? "yes" : "no") << "\n";

    // Back from the file, a record at a time.
    platform::TFileStream file(docPath, platform::fmOpenRead);
    RebuiltList rebuilt(zorSerializer2::DeSerializeTDataSourceListFromStream(file));
    auto* master = static_cast<TDataSource*>(rebuilt->Items(0))->DataSet();
    auto* detail = static_cast<TClientDataSet*>(static_cast<TDataSource*>(rebuilt->Items(1))->DataSet());
    std::cout << "read back " << rebuilt->Count() << " data sources:\n";
    for (master->First(); !master->Eof(); master->Next()) {
      std::cout << "  " << master->FieldByName(u"id")->AsString() << " " << master->FieldByName(u"name")->AsString()
                << ":";
      for (detail->First(); !detail->Eof(); detail->Next()) {
        std::cout << " " << detail->FieldByName(u"qty")->AsString() << " " << detail->FieldByName(u"item")->AsString();
      }
      std::cout << "\n";
    }

    // Into the second tables, each write one transaction.
    db->WriteDataSet(*master, "customers_copy");
    detail->SetDataSource(nullptr);  // every order line, not one customer's
    db->WriteDataSet(*detail, "orders_copy");
    std::cout << "rows written back: " << CountRows(*db, "customers_copy") << " customers, "
              << CountRows(*db, "orders_copy") << " order lines\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "db_tour failed: " << e.what() << "\n";
    return 1;
  }
}
