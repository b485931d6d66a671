// The database bridge against both backends: SQLite in a temporary file and
// a throwaway PostgreSQL server started by the test program.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "db_bridge/bridge_fixture.h"
#include "platform/datetime.h"
#include "platform/db/database.h"
#include "platform/strings.h"

namespace {

using platform::ESqlConnectionError;
using platform::ESqlError;
using platform::TClientDataSet;
using platform::TDatabase;
using platform::TDataSource;
using platform::TWriteMode;
using platform::Variant;
using zortest::Backend;
using zortest::BridgeTest;

// Checks the bridge from SQL to datasets and back, mostly by filling tables with plain SQL,
// reading them with QueryInto, writing them on with WriteDataSet and comparing what the database
// then holds. The parameterised tests begin with the tables dropped by the fixture and create the
// ones they need. Where the backends report or provoke an error differently, a test branches on
// Pg(). The last test needs no fixture, as it opens its own connections.
TEST_P(BridgeTest, ColumnTypesBecomeFieldKindsAndWriteBack) {
  db_->Execute(TypesDdl("items"));
  // The length is given because the bytes start with a NUL, which would otherwise end the literal
  // and leave an empty string.
  const std::string blob("\x00\x01\xFF'\"", 5);
  db_->Execute(
      "INSERT INTO items VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)",
      {Variant(int64_t{9000000000}), Variant(int16_t{-7}), Variant(int32_t{123456}), Variant(2.5), Variant(true),
       Variant::Date(platform::EncodeDate(2024, 2, 29)), Variant::Date(platform::EncodeTime(13, 45, 30, 250)),
       Variant::Date(platform::EncodeDate(1999, 12, 31) + platform::EncodeTime(23, 59, 58, 0)), Variant("short"),
       Variant(std::string(300, 'm')), platform::BlobParam(blob)});
  db_->Execute("INSERT INTO items (id) VALUES ($1)", {Variant(int64_t{2})});  // the rest NULL

  TClientDataSet ds;
  // Descending order puts the full row, 9000000000, first and the row of NULLs, 2, second.
  db_->QueryInto(ds, "SELECT * FROM items ORDER BY id DESC");
  struct Expected {
    const char16_t* name;
    platform::TFieldType type;
    int size;
    const char* text;
  };
  // A null text means the value is compared separately below. A time without a date is expected on
  // day zero, hence 1899-12-30 in front of 13:45:30.250.
  const Expected expected[] = {
      {u"id", platform::ftLargeint, 0, "9000000000"},
      {u"small", platform::ftSmallint, 0, "-7"},
      {u"i", platform::ftInteger, 0, "123456"},
      {u"f", platform::ftFloat, 0, "2.5"},
      {u"b", platform::ftBoolean, 0, "True"},
      {u"d", platform::ftDate, 0, "2024-02-29"},
      {u"t", platform::ftTime, 0, "1899-12-30 13:45:30.250"},
      {u"ts", platform::ftDateTime, 0, "1999-12-31 23:59:58"},
      {u"name", platform::ftString, 12, "short"},
      {u"memo", platform::ftMemo, 0, nullptr},
      {u"data", platform::ftBlob, 0, nullptr},
  };
  ASSERT_EQ(ds.FieldCount(), 11);
  ASSERT_EQ(ds.RecordCount(), 2);
  ds.First();
  for (const Expected& e : expected) {
    SCOPED_TRACE(platform::ToUtf8(e.name));
    platform::TField* f = ds.FieldByName(e.name);
    EXPECT_EQ(f->DataType(), e.type);
    EXPECT_EQ(f->Size(), e.size);
    if (e.text != nullptr) {
      EXPECT_EQ(f->AsString(), e.text);
    }
  }
  EXPECT_EQ(ds.FieldByName(u"memo")->AsString(), std::string(300, 'm'));
  EXPECT_EQ(ds.FieldByName(u"data")->AsString(), blob);
  ds.Next();
  EXPECT_EQ(ds.FieldByName(u"id")->AsLargeInt(), 2);
  // Starts at 1 because id is the one column the second row filled.
  for (int i = 1; i < ds.FieldCount(); ++i) EXPECT_TRUE(ds.Fields()[i]->IsNull()) << i;

  // Back: the same kinds into a second table, and the same values out again.
  db_->Execute(TypesDdl("copy"));
  // The cursor of ds stands on its second and last row here, so a result of 2 shows that the write
  // covers the whole dataset and not just the rows from the cursor on.
  EXPECT_EQ(db_->WriteDataSet(ds, "copy"), 2);
  TClientDataSet back;
  db_->QueryInto(back, "SELECT * FROM copy ORDER BY id DESC");
  ASSERT_EQ(back.RecordCount(), 2);
  ds.First();
  // Both datasets step together and only back is tested for the end. This pairs the right rows
  // because both hold two rows in descending id order.
  for (back.First(); !back.Eof(); back.Next(), ds.Next()) {
    for (int i = 0; i < ds.FieldCount(); ++i) {
      EXPECT_EQ(back.Fields()[i]->DataType(), ds.Fields()[i]->DataType());
      EXPECT_EQ(back.Fields()[i]->IsNull(), ds.Fields()[i]->IsNull());
      EXPECT_EQ(back.Fields()[i]->AsString(), ds.Fields()[i]->AsString()) << i;
    }
  }
}

TEST_P(BridgeTest, NonAsciiTextUnderEachCodePage) {
  db_->Execute("CREATE TABLE items (id INTEGER, name VARCHAR(20), memo TEXT)");
  db_->Execute("CREATE TABLE copy (id INTEGER, name VARCHAR(20), memo TEXT)");
  const std::u16string text = u"Zo\u00eb \u20ac \u00fcn\u00ef";  // 9 characters
  int id = 0;
  for (const char* codePage : {"Windows-1252", "UTF-8"}) {
    SCOPED_TRACE(codePage);
    // The code page must be set before ToAnsi runs, as it decides the bytes that call gives.
    zortest::CodePageGuard guard(codePage);
    ++id;
    // The name is sent as code-page bytes and the memo as UTF-16, and both must read back as the
    // same text. Each pass has its own id because the rows of the first pass stay in the tables.
    db_->Execute("INSERT INTO items VALUES ($1, $2, $3)",
                 {Variant(int32_t{id}), Variant(platform::ToAnsi(text)), Variant(text)});
    TClientDataSet ds;
    db_->QueryInto(ds, "SELECT id, name, memo, LENGTH(name) AS chars FROM items WHERE id = $1", {Variant(int32_t{id})});
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"name")->AsString(), platform::ToAnsi(text));
    EXPECT_EQ(ds.FieldByName(u"memo")->AsString(), platform::ToAnsi(text));
    // The name has 9 bytes in Windows-1252 but 14 in UTF-8, so only a count of characters gives 9
    // in both passes.
    EXPECT_EQ(ds.FieldByName(u"chars")->AsLargeInt(), 9);  // stored as UTF-8 characters, not code-page bytes
    // A dataset's text goes back as the same characters.
    TClientDataSet part;
    db_->QueryInto(part, "SELECT id, name, memo FROM items WHERE id = $1", {Variant(int32_t{id})});
    db_->WriteDataSet(part, "copy");
    TClientDataSet copy;
    // The comparison happens inside the database against the UTF-16 text, so a row is found only
    // if the copied characters are the same.
    db_->QueryInto(copy, "SELECT name FROM copy WHERE id = $1 AND name = $2", {Variant(int32_t{id}), Variant(text)});
    EXPECT_EQ(copy.RecordCount(), 1);
  }
}

TEST_P(BridgeTest, ParametersAndIdentifiersAreNeverPastedIntoSql) {
  db_->Execute("CREATE TABLE items (id INTEGER, name TEXT)");
  // The values hold quotes, comment marks and both placeholder styles, each of which would change
  // the statement if it became part of the SQL text.
  const char* hostile[] = {"x'); DROP TABLE items; --", "a\"b;c", "' OR '1'='1", "$1", "?"};
  int id = 0;
  for (const char* value : hostile) db_->Execute("INSERT INTO items VALUES ($1, $2)", {Variant(++id), Variant(value)});
  EXPECT_EQ(Count("items"), 5);
  for (const char* value : hostile) {
    SCOPED_TRACE(value);
    TClientDataSet ds;
    // Pasted between quotes, the third value would make the condition true for all five rows; as a
    // parameter it matches just its own row.
    db_->QueryInto(ds, "SELECT name FROM items WHERE name = $1", {Variant(value)});
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"name")->AsString(), value);
  }
  // A table name from outside is quoted, so it names exactly that table.
  const std::string weird = "weird \"name\"; x";
  db_->Execute("CREATE TABLE " + TDatabase::QuoteIdentifier(weird) + " (id INTEGER, name TEXT)");
  TClientDataSet ds;
  db_->QueryInto(ds, "SELECT id, name FROM items");
  EXPECT_EQ(db_->WriteDataSet(ds, weird), 5);
  // Count puts its argument into the SQL as it stands, so the name is quoted here, while
  // WriteDataSet above takes the raw name.
  EXPECT_EQ(Count(TDatabase::QuoteIdentifier(weird)), 5);
  EXPECT_EQ(Count("items"), 5);
  // An empty name, one with a line break and one of 64 characters must be refused on both
  // backends. PostgreSQL by default cuts names to 63 bytes, so a longer one could end up naming
  // another table.
  for (const std::string& bad : {std::string(), std::string("a\nb"), std::string(64, 'x')}) {
    EXPECT_THROW(db_->WriteDataSet(ds, bad), ESqlError);
  }
  // Two statements in one text are refused by SQLite; PostgreSQL refuses them
  // in a statement with parameters.
  EXPECT_THROW(db_->Execute("SELECT 1; DROP TABLE items", {Variant(1)}), ESqlError);
  EXPECT_EQ(Count("items"), 5);
  EXPECT_THROW(db_->Execute("SELECT $1, $2", {Variant(1)}), ESqlError);  // too few parameters
}

TEST_P(BridgeTest, FailingWriteIsRolledBackWhole) {
  db_->Execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
  db_->Execute("CREATE TABLE copy (id INTEGER, name TEXT)");
  // The second 2 comes last, so rows 1, 2 and 3 can already be in the target when the key clashes,
  // and the rollback has something to undo.
  db_->Execute("INSERT INTO copy VALUES (1, 'a'), (2, 'b'), (3, 'c'), (2, 'again')");
  TClientDataSet ds;
  db_->QueryInto(ds, "SELECT id, name FROM copy");
  try {
    db_->WriteDataSet(ds, "items");
    FAIL() << "a duplicate key was written";
  } catch (const ESqlError& e) {
    // PostgreSQL errors carry the five-character SQLSTATE, SQLite errors the name of the extended
    // result code.
    EXPECT_EQ(e.Code(), Pg() ? "23505" : "SQLITE_CONSTRAINT_PRIMARYKEY");
    EXPECT_NE(std::string(e.what()).find("Cannot run the statement"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Count("items"), 0);

  // Inside the caller's transaction only the write's own rows go.
  db_->StartTransaction();
  db_->Execute("INSERT INTO items VALUES (10, 'kept')");
  // PostgreSQL refuses further work in a transaction after an error until it is rolled back, at
  // least to a savepoint. Row 10 can survive the commit only if the failed write undoes just its
  // own part.
  EXPECT_THROW(db_->WriteDataSet(ds, "items"), ESqlError);
  db_->Commit();
  EXPECT_EQ(Count("items"), 1);

  // Updating a key that is not there fails the same way.
  TClientDataSet update;
  // Leaves ids 1 and 3, while items holds only 10, so no row matches the key and the write must
  // raise instead of quietly changing nothing.
  db_->QueryInto(update, "SELECT id, name FROM copy WHERE id <> 2");
  EXPECT_THROW(db_->WriteDataSet(update, "items", TWriteMode::wmUpdate, u"id"), ESqlError);
  EXPECT_EQ(Count("items"), 1);
}

TEST_P(BridgeTest, UpdateByKeyAndInsertOrUpdate) {
  db_->Execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)");
  db_->Execute("INSERT INTO items VALUES (1, 'old'), (2, 'old')");
  db_->Execute("CREATE TABLE copy (id INTEGER, name TEXT)");
  db_->Execute("INSERT INTO copy VALUES (2, 'new'), (3, 'added')");
  TClientDataSet ds;
  db_->QueryInto(ds, "SELECT id, name FROM copy ORDER BY id");
  // Id 2 exists and is updated, id 3 is missing and is inserted, and both count towards the result
  // of 2. Id 1 is not in the dataset and keeps its old name.
  EXPECT_EQ(db_->WriteDataSet(ds, "items", TWriteMode::wmInsertOrUpdate, u"id"), 2);
  TClientDataSet after;
  db_->QueryInto(after, "SELECT id, name FROM items ORDER BY id");
  std::vector<std::string> rows;
  for (after.First(); !after.Eof(); after.Next())
    rows.push_back(after.Fields()[0]->AsString() + "=" + after.Fields()[1]->AsString());
  EXPECT_EQ(rows, (std::vector<std::string>{"1=old", "2=new", "3=added"}));
}

TEST_P(BridgeTest, MasterDetailFromTwoParameterisedQueries) {
  db_->Execute("CREATE TABLE parents (id INTEGER, name VARCHAR(10))");
  db_->Execute("CREATE TABLE children (parent INTEGER, line INTEGER, what TEXT)");
  db_->Execute("INSERT INTO parents VALUES (1, 'one'), (2, 'two'), (3, 'three')");
  db_->Execute("INSERT INTO children VALUES (1, 1, 'a'), (1, 2, 'b'), (3, 1, 'c'), (2, 1, 'skip')");
  TClientDataSet master, detail;
  TDataSource source;
  // Each query has its own parameter list, so $1 is 2 for the master and skip for the detail. The
  // master's id pairs with parent, the first index field; line has no master field and only orders
  // the rows.
  db_->LoadMasterDetail(master, "SELECT id, name FROM parents WHERE id <> $1 ORDER BY id", {Variant(2)}, source, detail,
                        "SELECT parent, line, what FROM children WHERE what <> $1", {Variant("skip")}, u"id",
                        u"parent;line");
  ASSERT_EQ(master.RecordCount(), 2);
  std::vector<int> perMaster;
  // Moving the master changes the detail's range, so the count is read again on each row: two
  // lines for id 1, one for id 3.
  for (master.First(); !master.Eof(); master.Next()) perMaster.push_back(detail.RecordCount());
  EXPECT_EQ(perMaster, (std::vector<int>{2, 1}));
  EXPECT_EQ(detail.MasterFields(), u"id");
  EXPECT_EQ(detail.IndexFieldNames(), u"parent;line");
  EXPECT_EQ(detail.GetDataSource(), &source);
}

TEST_P(BridgeTest, DroppedConnectionRaises) {
  if (Pg()) {
    TClientDataSet pid;
    db_->QueryInto(pid, "SELECT pg_backend_pid() AS pid");
    // A second connection ends the session of db_, found by the process id read just before.
    std::unique_ptr<TDatabase> other = TDatabase::Open(connection_);
    other->Execute("SELECT pg_terminate_backend($1)", {Variant(pid.Fields()[0]->AsLargeInt())});
  } else {
    // The file under the open connection stops being a database.
    db_->Execute("CREATE TABLE items (id INTEGER)");
    // The temporary stream is closed at the end of this statement, so the new bytes are in the
    // file before the next query reads it and finds no SQLite header.
    std::ofstream(dir_.File("test.db"), std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
  }
  // On PostgreSQL the table items does not exist here, so the exact type matters: a plain error
  // about a missing table would not pass.
  EXPECT_THROW(db_->Execute("SELECT COUNT(*) FROM items"), ESqlConnectionError);
  // Later calls raise too (and do not hang).
  EXPECT_THROW(db_->Execute("SELECT COUNT(*) FROM items"), ESqlError);
}

TEST_P(BridgeTest, StuckStatementsRaiseAfterTheirTimeout) {
  platform::TConnectOptions options;
  options.statementTimeoutMs = 200;
  options.busyTimeoutMs = 200;
  // Only this second connection gets the short limits; db_ keeps the defaults and acts as the
  // blocker in the SQLite case.
  std::unique_ptr<TDatabase> db = TDatabase::Open(connection_, options);
  if (Pg()) {
    try {
      db->Execute("SELECT pg_sleep(30)");
      FAIL() << "no timeout";
    } catch (const ESqlError& e) {
      EXPECT_EQ(e.Code(), "57014");  // query_canceled
    }
  } else {
    db_->Execute("CREATE TABLE items (id INTEGER)");
    // Holds the write lock through db_, so the insert on the other connection waits out its 200 ms
    // busy timeout and then fails.
    db_->Execute("BEGIN EXCLUSIVE");
    try {
      db->Execute("INSERT INTO items VALUES (1)");
      FAIL() << "no timeout";
    } catch (const ESqlError& e) {
      EXPECT_EQ(e.Code(), "SQLITE_BUSY");
    }
    // Releases the lock, which would otherwise last as long as the transaction on db_.
    db_->Execute("ROLLBACK");
  }
  db->Execute("SELECT 1");  // the connection is usable again
}

// Every BridgeTest of the program, the other files' too, runs on both backends.
INSTANTIATE_TEST_SUITE_P(Backends, BridgeTest, testing::Values(Backend::kSQLite, Backend::kPostgreSQL),
                         zortest::BackendName);

TEST(DatabaseOpen, BadConnectionsRaiseWithTheReason) {
  try {
    // SQLite creates a missing file but not a missing folder, so this open fails, and the message
    // must name the path.
    TDatabase::Open("sqlite:/nonexistent-folder/x.db");
    FAIL();
  } catch (const ESqlConnectionError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/x.db"), std::string::npos) << e.what();
  }
  // A PostgreSQL host that starts with a slash is taken as the folder of a Unix socket, so the
  // attempt stays local and needs no network.
  zortest::TempDir dir;
  // Nothing listens on a socket in an empty folder.
  EXPECT_THROW(TDatabase::Open("postgresql:host=" + dir.path().string() + " port=1 user=x dbname=x"),
               ESqlConnectionError);
  // SQLite itself takes an empty file name as a private temporary database, so the refusal has to
  // come from the bridge.
  EXPECT_THROW(TDatabase::Open("sqlite:"), ESqlError);
  std::unique_ptr<TDatabase> memory = TDatabase::Open(":memory:");
  EXPECT_EQ(memory->Backend(), platform::TDatabaseBackend::dbSQLite);
}

}  // namespace
