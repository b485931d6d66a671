// The fixture of the bridge tests: each test runs against SQLite in a
// temporary file and against the throwaway PostgreSQL server.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "db_bridge/pg_server.h"
#include "platform/db/database.h"
#include "support/temp_dir.h"

namespace zortest {

using platform::TClientDataSet;
using platform::TDatabase;

// Lets each bridge test run once per backend: SetUp turns the parameter into a connection string,
// opens db_ on it and drops the tables the tests use. That cleanup matters on the shared
// PostgreSQL server, where tables of an earlier test would still exist, while SQLite gets a file
// in the fixture's own folder. Test bodies work through db_ and ask Pg() where the backends
// differ.
enum class Backend { kSQLite, kPostgreSQL };

inline std::string BackendName(const testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kSQLite ? "SQLite" : "PostgreSQL";
}
inline void PrintTo(Backend backend, std::ostream* out) {
  *out << (backend == Backend::kSQLite ? "SQLite" : "PostgreSQL");
}

class BridgeTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::kSQLite) {
      connection_ = "sqlite:" + dir_.File("test.db");
    } else {
      zortest::PgServer& server = zortest::SharedPgServer();
      // A fatal failure here leaves db_ null, and GoogleTest then skips the test body.
      ASSERT_TRUE(server.Running()) << "the PostgreSQL test server did not start: " << server.Error();
      connection_ = server.ConnectionString();
    }
    db_ = TDatabase::Open(connection_);
    // Children first: they may refer to parents.
    for (const char* table : {"items", "copy", "children", "parents", "weird \"name\"; x"}) {
      db_->Execute("DROP TABLE IF EXISTS " + TDatabase::QuoteIdentifier(table));
    }
  }

  bool Pg() const { return GetParam() == Backend::kPostgreSQL; }
  // The same column kinds spelled as each backend names them.
  std::string TypesDdl(const std::string& table) const {
    // The name goes in unquoted. In SQLite, INTEGER and INT are told apart: the tests expect
    // ftLargeint for id and ftInteger for i.
    return "CREATE TABLE " + table +
           (Pg() ? " (id BIGINT, small SMALLINT, i INTEGER, f DOUBLE PRECISION, b BOOLEAN, d DATE, t TIME, "
                   "ts TIMESTAMP, name VARCHAR(12), memo TEXT, data BYTEA)"
                 : " (id INTEGER, small SMALLINT, i INT, f REAL, b BOOLEAN, d DATE, t TIME, ts TIMESTAMP, "
                   "name VARCHAR(12), memo TEXT, data BLOB)");
  }
  int64_t Count(const std::string& table) {
    std::unique_ptr<TClientDataSet> ds = db_->Query("SELECT COUNT(*) AS n FROM " + table);
    return ds->Fields()[0]->AsLargeInt();
  }

  // Declared before db_, so the connection closes before the folder object is destroyed.
  zortest::TempDir dir_;
  std::string connection_;
  std::unique_ptr<TDatabase> db_;
};

}  // namespace zortest
