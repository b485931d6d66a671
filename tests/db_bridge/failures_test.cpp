// The bridge when a commit, a statement, its parameters or the disk fail:
// the error reported is the database's first one, what the bridge believes
// afterwards is what the database says, and nothing is left behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db_bridge/bridge_fixture.h"
#include "platform/db/database.h"
#include "support/small_filesystem.h"

namespace {

using platform::ESqlConnectionError;
using platform::ESqlError;
using platform::TClientDataSet;
using platform::TDatabase;
using platform::Variant;
using zortest::BridgeTest;

// A deferred foreign key makes COMMIT itself fail: SQLite keeps the
// transaction open, PostgreSQL rolls it back.
TEST_P(BridgeTest, AfterAFailedCommitBridgeAndDatabaseAgree) {
  if (!Pg()) db_->Execute("PRAGMA foreign_keys = ON");
  db_->Execute("CREATE TABLE parents (id INTEGER PRIMARY KEY)");
  db_->Execute("CREATE TABLE children (parent INTEGER REFERENCES parents (id) DEFERRABLE INITIALLY DEFERRED)");
  db_->StartTransaction();
  db_->Execute("INSERT INTO children VALUES (7)");
  try {
    db_->Commit();
    FAIL() << "a broken foreign key was committed";
  } catch (const ESqlError& e) {
    EXPECT_EQ(e.Code(), Pg() ? "23503" : "SQLITE_CONSTRAINT_FOREIGNKEY");
  }
  EXPECT_EQ(db_->InTransaction(), !Pg());
  EXPECT_NO_THROW(db_->Rollback());
  EXPECT_FALSE(db_->InTransaction());
  // The connection carries on.
  db_->StartTransaction();
  db_->Execute("INSERT INTO parents VALUES (7)");
  db_->Execute("INSERT INTO children VALUES (7)");
  db_->Commit();
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_EQ(Count("children"), 1);
}

// PostgreSQL answers the COMMIT of a transaction that a failed statement
// aborted with a quiet ROLLBACK; SQLite undoes only the failed statement.
TEST_P(BridgeTest, CommitAfterAFailedStatementIsNotReportedAsSuccess) {
  db_->Execute("CREATE TABLE items (id INTEGER PRIMARY KEY)");
  db_->StartTransaction();
  db_->Execute("INSERT INTO items VALUES (1)");
  EXPECT_THROW(db_->Execute("INSERT INTO items VALUES (1)"), ESqlError);
  if (Pg()) {
    EXPECT_THROW(db_->Commit(), ESqlError);
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(Count("items"), 0);
  } else {
    db_->Commit();
    EXPECT_EQ(Count("items"), 1);
  }
}

TEST_P(BridgeTest, WrongParameterCountIsNotALostConnection) {
  for (const std::vector<Variant>& params : {std::vector<Variant>{}, std::vector<Variant>{Variant(1), Variant(2)}}) {
    SCOPED_TRACE(params.size());
    try {
      db_->Execute("SELECT CAST($1 AS INTEGER)", params);
      FAIL() << "the wrong number of parameters was taken";
    } catch (const ESqlConnectionError& e) {
      ADD_FAILURE() << "reported as a lost connection: " << e.what();
    } catch (const ESqlError& e) {
      EXPECT_EQ(e.Code(), Pg() ? "08P01" : "SQLITE_RANGE");
    }
  }
  EXPECT_EQ(db_->Query("SELECT CAST($1 AS INTEGER) AS n", {Variant(5)})->Fields()[0]->AsLargeInt(), 5);
}

TEST_P(BridgeTest, ExecuteReturnsTheRowsTheStatementChanged) {
  const struct {
    const char* sql;
    int64_t changed;
  } statements[] = {
      {"CREATE TABLE items (id INTEGER, v TEXT)", 0},
      {"INSERT INTO items VALUES (1, 'a'), (2, 'b'), (3, 'c')", 3},
      {"CREATE TABLE copy (id INTEGER)", 0},
      {"SELECT id, v FROM items", 0},
      {"INSERT INTO copy VALUES (1), (2) RETURNING id", 2},
      {"UPDATE items SET v = 'z' WHERE id >= 2", 2},
      {"UPDATE items SET v = 'y' WHERE id = 1 RETURNING id, v", 1},
      {"DELETE FROM items WHERE id = 3 RETURNING id", 1},
      {"DELETE FROM items WHERE id = 99", 0},
      {"DROP TABLE copy", 0},
  };
  for (const auto& s : statements) EXPECT_EQ(db_->Execute(s.sql), s.changed) << s.sql;
}

// A rebuilt dataset holds every value as text ("False", "12"). Into typed
// columns such text goes as the column's kind, or is refused before any row
// is written, so that what is stored reads back.
TEST_P(BridgeTest, TextIntoTypedColumnsIsConvertedOrRefused) {
  db_->Execute(std::string("CREATE TABLE items (b BOOLEAN, n INTEGER, f ") + (Pg() ? "DOUBLE PRECISION" : "REAL") +
               ")");
  auto texts = [] {
    auto ds = std::make_unique<TClientDataSet>();
    for (const char16_t* name : {u"b", u"n", u"f"}) ds->FieldDefs().Add(name, platform::ftString, 10);
    ds->CreateDataSet();
    return ds;
  };
  std::unique_ptr<TClientDataSet> good = texts();
  good->AppendRecord({"False", "12", "2.5"});
  good->AppendRecord({"True", "-3", "1e3"});
  EXPECT_EQ(db_->WriteDataSet(*good, "items"), 2);
  TClientDataSet back;
  db_->QueryInto(back, "SELECT b, n, f FROM items ORDER BY n");
  EXPECT_EQ(back.FieldByName(u"b")->DataType(), platform::ftBoolean);
  std::vector<std::string> rows;
  for (back.First(); !back.Eof(); back.Next()) {
    rows.push_back(back.Fields()[0]->AsString() + " " + back.Fields()[1]->AsString() + " " +
                   back.Fields()[2]->AsString());
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"True -3 1000", "False 12 2.5"}));

  const struct {
    const char *b, *n, *f, *refused;
  } bad[] = {{"maybe", "1", "1", "maybe"}, {"true", "2.5", "1", "2.5"}, {"true", "1", "one", "one"}};
  for (const auto& row : bad) {
    SCOPED_TRACE(row.refused);
    std::unique_ptr<TClientDataSet> ds = texts();
    ds->AppendRecord({"True", "4", "4"});
    ds->AppendRecord({row.b, row.n, row.f});
    try {
      db_->WriteDataSet(*ds, "items");
      FAIL() << "written";
    } catch (const ESqlError& e) {
      EXPECT_NE(std::string(e.what()).find(row.refused), std::string::npos) << e.what();
    }
    EXPECT_EQ(Count("items"), 2);
  }
}

// A failed write leaves no prepared statement behind on the server, on its
// own and inside the caller's transaction.
TEST(PostgreSQLBridge, PreparedStatementsDoNotOutliveAFailedWrite) {
  zortest::PgServer& server = zortest::SharedPgServer();
  ASSERT_TRUE(server.Running()) << "the PostgreSQL test server did not start: " << server.Error();
  std::unique_ptr<TDatabase> db = TDatabase::Open(server.ConnectionString());
  db->Execute("DROP TABLE IF EXISTS prepared_items");
  db->Execute("CREATE TABLE prepared_items (id INTEGER PRIMARY KEY)");
  db->Execute("INSERT INTO prepared_items VALUES (1)");
  TClientDataSet duplicate;
  db->QueryInto(duplicate, "SELECT id FROM prepared_items");
  auto prepared = [&] { return db->Query("SELECT COUNT(*) FROM pg_prepared_statements")->Fields()[0]->AsLargeInt(); };
  const int64_t before = prepared();
  for (int i = 0; i < 50; ++i) EXPECT_THROW(db->WriteDataSet(duplicate, "prepared_items"), ESqlError);
  db->StartTransaction();
  for (int i = 0; i < 50; ++i) EXPECT_THROW(db->WriteDataSet(duplicate, "prepared_items"), ESqlError);
  db->Rollback();
  EXPECT_EQ(prepared(), before);
  db->Execute("DROP TABLE prepared_items");
}

// SQLite rolls the whole transaction back when the disk fills up. The error
// reported is that one, not the failed cleanup after it, and the bridge no
// longer believes a transaction is open.
TEST(SQLiteBridge, DiskFullInsideATransactionReportsTheFirstError) {
  zortest::SmallFileSystem disk("256k");
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  std::unique_ptr<TDatabase> db = TDatabase::Open("sqlite:" + disk.File("full.db"));
  db->Execute("PRAGMA cache_size = 10");  // changed pages reach the file while the transaction runs
  db->Execute("CREATE TABLE items (id INTEGER, text TEXT)");
  TClientDataSet rows;
  rows.FieldDefs().Add(u"id", platform::ftInteger);
  rows.FieldDefs().Add(u"text", platform::ftString, 1000);
  rows.CreateDataSet();
  for (int i = 0; i < 1000; ++i) {
    rows.Append();
    rows.Fields()[0]->SetAsInteger(i);
    rows.Fields()[1]->SetAsString(std::string(1000, 'x'));
    rows.Post();
  }
  auto expectDiskFull = [&] {
    try {
      db->WriteDataSet(rows, "items");
      FAIL() << "a megabyte fitted on a 256 KiB disk";
    } catch (const ESqlError& e) {
      EXPECT_EQ(e.Code(), "SQLITE_FULL");
      EXPECT_NE(std::string(e.what()).find("database or disk is full"), std::string::npos) << e.what();
    }
  };
  expectDiskFull();
  for (bool thenCommit : {false, true}) {
    SCOPED_TRACE(thenCommit ? "then Commit" : "then Rollback");
    db->StartTransaction();
    db->Execute("INSERT INTO items VALUES (-1, 'first')");
    expectDiskFull();
    EXPECT_FALSE(db->InTransaction());
    if (thenCommit) {
      EXPECT_THROW(db->Commit(), ESqlError);  // the transaction's rows are gone
    } else {
      EXPECT_NO_THROW(db->Rollback());
    }
    EXPECT_FALSE(db->InTransaction());
  }
  EXPECT_EQ(db->Query("SELECT COUNT(*) FROM items")->Fields()[0]->AsLargeInt(), 0);
}

}  // namespace
