// `zor datasets export` and `import` on SQLite files: the round trip, bound
// parameters, checked table names, one transaction per import, and the exit
// status of each kind of failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db_bridge/pg_server.h"
#include "docjson/utf8.h"
#include "platform/db/database.h"
#include "platform/strings.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "zor_cli/run_zor.h"

namespace {

using zortest::RunZor;

// The text in the document model's member order, so that documents whose
// members come in another order compare equal.
std::string InMemberOrder(const std::string& text) { return docjson::AsJSonUtf8(docjson::DVUtf8(text)); }

// The ORDER BY is needed because exports are compared byte for byte, and a database may give
// unsorted rows in any order.
const char* const kMasterSql = "SELECT id, customer FROM orders ORDER BY id";
// Sorted by product within an order, so the ink of order 1 comes before its pen although it was
// inserted later. Both statements also run on the copies, so an import has to name its tables
// orders and lines.
const char* const kDetailSql = "SELECT order_id, product, qty FROM lines ORDER BY order_id, product";

// Gives each test a folder of its own with a small shop.db: three orders and five lines that
// belong to them. The tests open its files through Path, while the program runs in the folder and
// gets bare names.
class ZorDatasets : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the database is opened, as the rows below hold text such as 東京 that Windows-1252
    // cannot express.
    platform::SetSystemCodePage("UTF-8");
    auto db = platform::TDatabase::Open(dir_.File("shop.db"));
    db->Execute("CREATE TABLE orders (id INTEGER, customer TEXT)");
    db->Execute("CREATE TABLE lines (order_id INTEGER, product TEXT, qty INTEGER)");
    // The names try what a round trip can spoil: letters beyond ASCII, an apostrophe (doubled in
    // the SQL, single in the stored value) and double quotes, which JSON must escape.
    db->Execute("INSERT INTO orders VALUES (1, 'Ana'), (2, 'Zoë Ærø'), (3, 'O''Neil \"Q\"')");
    // Orders 1, 2 and 3 get two, one and two lines. The row counts in
    // EmptyRecordsAreNotImportedAsRows rest on this total of five, so a row added here changes
    // them.
    db->Execute(
        "INSERT INTO lines VALUES (1, 'pen', 2), (1, 'ink', 1), (2, 'pad / 東京', 5), (3, 'tape', 1), (3, 'glue', "
        "4)");
  }
  // The code page is not part of the fixture object and would stay as set for the tests that
  // follow, so it is put back.
  void TearDown() override { platform::SetSystemCodePage("WINDOWS-1252"); }

  std::string Path(const std::string& name) const { return dir_.File(name); }

  // Exports orders with their lines: --master-fields and --index-fields link a line to the order
  // whose id equals its order_id. The document goes to the file `out`, and the caller checks the
  // status in the returned run.
  zortest::ZorRun Export(const std::string& db, const std::string& out) const {
    return RunZor({"datasets", "export", "--db", db, "--master", kMasterSql, "--detail", kDetailSql, "--master-fields",
                   "id", "--index-fields", "order_id", "-o", out},
                  "", dir_.path().string());
  }

  // One folder for the whole test, so that a later run finds the files of an earlier one. It
  // exists before SetUp starts and outlives TearDown.
  zortest::TempDir dir_;
};

// Export, import into a new database and export again must end in the same text. That covers the
// field names, types and sizes the document records as well as the values, since the import
// creates the tables from the document alone.
TEST_F(ZorDatasets, ExportImportExportGivesTheSameDocument) {
  const zortest::ZorRun first = Export("shop.db", "first.json");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "");  // no progress line: standard error is not a terminal
  const std::string document = zortest::ReadFile(Path("first.json"));
  // These three look into the document itself, because comparing two exports would not notice a
  // fault that both of them share. Letters beyond ASCII stand as UTF-8, and a slash is written as
  // \/.
  EXPECT_NE(document.find("\"Value\":\"Zoë Ærø\""), std::string::npos) << document;
  EXPECT_NE(document.find("\"Value\":\"pad \\/ 東京\""), std::string::npos) << document;
  EXPECT_NE(document.find("\"Name\":\"detail\""), std::string::npos) << document;

  // --table is given once for each dataset in the document, in the document's order: the master
  // goes to orders, the detail to lines. copy.db does not exist yet, and --create makes the tables
  // in it.
  const zortest::ZorRun imported = RunZor(
      {"datasets", "import", "first.json", "--db", "copy.db", "--table", "orders", "--table", "lines", "--create"}, "",
      dir_.path().string());
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");

  const zortest::ZorRun second = Export("copy.db", "second.json");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(zortest::ReadFile(Path("second.json")), document);

  // Every module writes the same document; the light model (module 1) puts
  // the members in another order, so the texts are compared in member order.
  const std::string normal = InMemberOrder(document);
  for (const char* module : {"1", "3", "4", "5", "6"}) {
    // Without -o the document comes on standard output. Parsing it in InMemberOrder also drops the
    // line feed at its end, which would otherwise count as a difference.
    const zortest::ZorRun other =
        RunZor({"datasets", "export", "--db", "shop.db", "--master", kMasterSql, "--detail", kDetailSql,
                "--master-fields", "id", "--index-fields", "order_id", "--module", module},
               "", dir_.path().string());
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(InMemberOrder(other.out), normal) << "module " << module;
  }
  // The document read back through another module imports the same rows.
  const zortest::ZorRun viaLight = RunZor({"datasets", "import", "first.json", "--db", "light.db", "--table", "orders",
                                           "--table", "lines", "--create", "--module", "1"},
                                          "", dir_.path().string());
  ASSERT_EQ(viaLight.status, 0) << viaLight.err;
  ASSERT_EQ(Export("light.db", "third.json").status, 0);
  // Compared byte for byte again: the other module only did the import, and this export was made
  // in the same way as the first.
  EXPECT_EQ(zortest::ReadFile(Path("third.json")), document);
}

// The same round trip on a PostgreSQL server the test starts, from the
// source tables into copies on the same server.
TEST_F(ZorDatasets, PostgreSqlRoundTrip) {
  // The tables stay on the server after a test, unlike the SQLite files in their own folder, so
  // the test first drops whatever an earlier run may have left.
  zortest::PgServer& server = zortest::SharedPgServer();
  // A server that does not start fails the test; it is not skipped.
  ASSERT_TRUE(server.Running()) << "the PostgreSQL test server did not start: " << server.Error();
  const std::string conn = server.ConnectionString();
  {
    auto db = platform::TDatabase::Open(conn);
    // The copies are dropped as well as the sources: the first import below must find them
    // missing, or it would not be refused.
    for (const char* table : {"orders", "lines", "orders_copy", "lines_copy"})
      db->Execute("DROP TABLE IF EXISTS " + platform::TDatabase::QuoteIdentifier(table));
    db->Execute("CREATE TABLE orders (id INTEGER, customer TEXT)");
    db->Execute("CREATE TABLE lines (order_id INTEGER, product TEXT, qty INTEGER)");
    db->Execute("INSERT INTO orders VALUES (1, 'Ana'), (2, 'Zoë Ærø')");
    db->Execute("INSERT INTO lines VALUES (1, 'pen', 2), (1, 'ink', 1), (2, 'pad / 東京', 5)");
  }
  // The table names are put into the statement because a parameter can only stand for a value. The
  // bound id 1 lets both orders through, so the whole content is exported while the number still
  // passes through --param.
  auto exportFrom = [&](const std::string& orders, const std::string& lines) {
    return RunZor({"datasets", "export", "--db", conn, "--master",
                   "SELECT id, customer FROM " + orders + " WHERE id >= $1 ORDER BY id", "--param", "1", "--detail",
                   "SELECT order_id, product, qty FROM " + lines + " ORDER BY order_id, product", "--master-fields",
                   "id", "--index-fields", "order_id"});
  };
  const zortest::ZorRun first = exportFrom("orders", "lines");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("\"Value\":\"Zoë Ærø\""), std::string::npos) << first.out;
  // Without --create the missing tables are named, with the way out.
  const zortest::ZorRun refused =
      RunZor({"datasets", "import", "-", "--db", conn, "--table", "orders_copy", "--table", "lines_copy"}, first.out);
  // The tables are missing in the database, so this is a database failure and not a mistake on the
  // command line, although an option would help.
  EXPECT_EQ(refused.status, 3);
  EXPECT_NE(refused.err.find("orders_copy"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find(" (use --create to make it)\n"), std::string::npos) << refused.err;
  const zortest::ZorRun imported =
      RunZor({"datasets", "import", "-", "--db", conn, "--table", "orders_copy", "--table", "lines_copy", "--create"},
             first.out);
  ASSERT_EQ(imported.status, 0) << imported.err;
  const zortest::ZorRun second = exportFrom("orders_copy", "lines_copy");
  ASSERT_EQ(second.status, 0) << second.err;
  // The documents can be equal although the tables have other names, because a dataset's "Name"
  // does not come from its table: without --name the master is called "master".
  EXPECT_EQ(second.out, first.out);
}

// An empty table, and a master row without detail rows, are written as a
// record of empty values; import leaves those out unless asked to keep them.
TEST_F(ZorDatasets, EmptyRecordsAreNotImportedAsRows) {
  {
    // Adds the two cases in question: order 4 has no lines, and notes has no rows at all. The
    // source now holds four orders and still five lines.
    auto db = platform::TDatabase::Open(Path("shop.db"));
    db->Execute("INSERT INTO orders VALUES (4, 'no lines')");
    db->Execute("CREATE TABLE notes (text TEXT)");
  }
  ASSERT_EQ(Export("shop.db", "doc.json").status, 0);
  ASSERT_EQ(RunZor({"datasets", "export", "--db", "shop.db", "--master", "SELECT text FROM notes", "-o", "notes.json"},
                   "", dir_.path().string())
                .status,
            0);
  // Opens the database anew for each count. The alias n gives the result a field name that
  // FieldByName can ask for.
  auto count = [&](const std::string& db, const std::string& table) {
    return platform::TDatabase::Open(Path(db))
        ->Query("SELECT COUNT(*) AS n FROM " + table)
        ->FieldByName(u"n")
        ->AsInteger();
  };
  const std::vector<std::string> orders{"datasets", "import", "doc.json", "--db",  "copy.db",
                                        "--table",  "orders", "--table",  "lines", "--create"};
  ASSERT_EQ(RunZor(orders, "", dir_.path().string()).status, 0);
  // All four orders arrive, but the empty record that stands for the missing lines of order 4 does
  // not become a sixth line.
  EXPECT_EQ(count("copy.db", "orders"), 4);
  EXPECT_EQ(count("copy.db", "lines"), 5);
  ASSERT_EQ(RunZor({"datasets", "import", "notes.json", "--db", "copy.db", "--table", "notes", "--create"}, "",
                   dir_.path().string())
                .status,
            0);
  // The table has to exist even though no row was imported, or the count itself would fail.
  EXPECT_EQ(count("copy.db", "notes"), 0);

  std::vector<std::string> keep = orders;
  // Position 4 is the value of --db, counted from "datasets" as 0, so this line depends on the
  // order of the arguments above. A new database keeps the counts apart from those of the first
  // import.
  keep[4] = "kept.db";
  keep.push_back("--keep-empty-rows");
  ASSERT_EQ(RunZor(keep, "", dir_.path().string()).status, 0);
  // Five real lines and the empty record of order 4.
  EXPECT_EQ(count("kept.db", "lines"), 6);
}

// Values reach the statement through $1 and --param. The 2 is given as text on the command line
// and still finds the order whose INTEGER id is 2.
TEST_F(ZorDatasets, ParametersAreBoundNotPasted) {
  const zortest::ZorRun one = RunZor({"datasets", "export", "--db", "shop.db", "--master",
                                      "SELECT customer FROM orders WHERE id = $1", "--param", "2", "--name", "order"},
                                     "", dir_.path().string());
  ASSERT_EQ(one.status, 0) << one.err;
  // The whole document for one row: a list of datasets, each with its "Items", a list of records,
  // which are lists of fields. --name sets the dataset's name at the end.
  EXPECT_EQ(one.out,
            "[{\"Items\":[[{\"Value\":\"Zoë Ærø\",\"Type\":\"string\",\"Size\":0,\"Name\":\"customer\"}]],"
            "\"Name\":\"order\"}]\n");
  // A value that would change the statement if it were pasted matches no row.
  const zortest::ZorRun injected =
      RunZor({"datasets", "export", "--db", "shop.db", "--master", "SELECT customer FROM orders WHERE customer = $1",
              "--param", "x' OR '1'='1"},
             "", dir_.path().string());
  // Pasted between quotes the condition would read customer = 'x' OR '1'='1', which holds for each
  // of the three orders. Bound, the whole text is compared as one name.
  ASSERT_EQ(injected.status, 0) << injected.err;
  // That no row matches is not an error: the status is 0, and the dataset is written with one
  // record whose value is empty, under the default name "master".
  EXPECT_EQ(injected.out,
            "[{\"Items\":[[{\"Value\":\"\",\"Type\":\"string\",\"Size\":0,\"Name\":\"customer\"}]],"
            "\"Name\":\"master\"}]\n");
}

TEST_F(ZorDatasets, ImportIsOneTransaction) {
  ASSERT_EQ(Export("shop.db", "doc.json").status, 0);
  // The second table refuses the rows (no such columns): the first keeps none.
  auto db = platform::TDatabase::Open(Path("target.db"));
  // This table has the columns of the first dataset, so its rows go in without trouble before the
  // second table is reached. Only a rollback of the whole import can leave it empty.
  db->Execute("CREATE TABLE orders (id TEXT, customer TEXT)");
  db->Execute("CREATE TABLE lines (something_else TEXT)");
  const zortest::ZorRun run =
      RunZor({"datasets", "import", "doc.json", "--db", "target.db", "--table", "orders", "--table", "lines"}, "",
             dir_.path().string());
  EXPECT_EQ(run.status, 3);
  // Only the start is fixed, since what follows comes from the database.
  EXPECT_EQ(run.err.rfind("zor: database: ", 0), 0u) << run.err;
  // The first line feed must also be the last character. On an empty text both sides would be npos
  // and equal, so it is the check before this one that rules out a missing message.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  std::unique_ptr<platform::TClientDataSet> rows = db->Query("SELECT COUNT(*) AS n FROM orders");
  EXPECT_EQ(rows->FieldByName(u"n")->AsInteger(), 0);
}

// One failing command line. The last two fields have defaults, so a case may stop after `err`; it
// then asks only that the message end with a line feed.
struct Failure {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string err;                    // the start of the one line on standard error
  std::string errEnd = "\n";          // its end
  const char* absentAfter = nullptr;  // a file the run must not leave behind
};

// Prints a case by its name in GoogleTest's messages, in place of a dump of its bytes.
void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

// WithParamInterface adds only GetParam to the fixture. TestWithParam would bring in testing::Test
// a second time, next to the one ZorDatasets already has.
class ZorDatasetsFailure : public ZorDatasets, public testing::WithParamInterface<Failure> {};

// Writes the same input files for each case, runs its command line next to shop.db, and checks
// that the one line on standard error begins and ends as told. Standard output must stay empty, so
// that a failed run never passes for a document.
TEST_P(ZorDatasetsFailure, ExitStatusAndMessage) {
  const Failure& f = GetParam();
  zortest::WriteFile(Path("doc.json"),
                     R"([{"Items":[[{"Value":"1","Type":"string","Size":0,"Name":"id"}]],"Name":"t"}])");
  // A missing colon: the nine characters of [{"Items" and a space come before the '[' at column
  // 11, the place that import_not_json expects.
  zortest::WriteFile(Path("broken.json"), "[{\"Items\" []}]");
  // Good JSON that is not a list of datasets, so the parser accepts it and the import has to
  // refuse it.
  zortest::WriteFile(Path("other.json"), "{\"a\": 1}");
  // Documents the rebuild refuses: a field the first record does not
  // define; a value longer than its "Size".
  zortest::WriteFile(Path("unknown_field.json"),
                     R"([{"Items":[[{"Value":"1","Type":"string","Size":3,"Name":"id"}],)"
                     R"([{"Value":"2","Type":"string","Size":3,"Name":"other"}]],"Name":"t"}])");
  // The first record fits and sets the size of id to 3; the second brings seven characters for the
  // same field.
  zortest::WriteFile(Path("too_long.json"),
                     R"([{"Items":[[{"Value":"1","Type":"string","Size":3,"Name":"id"}],)"
                     R"([{"Value":"1234567","Type":"string","Size":3,"Name":"id"}]],"Name":"t"}])");
  const zortest::ZorRun run = RunZor(f.args, f.input, dir_.path().string());
  EXPECT_EQ(run.status, f.status);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind(f.err, 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  // The size is compared first because the subtraction is unsigned: with a message shorter than
  // its expected end, it would wrap round to a huge position.
  EXPECT_TRUE(run.err.size() >= f.errEnd.size() &&
              run.err.compare(run.err.size() - f.errEnd.size(), f.errEnd.size(), f.errEnd) == 0)
      << run.err;
  // Looks for the database file that the run was told to use: a refusal has to come before the
  // database is opened, since opening it could create the file.
  if (f.absentAfter != nullptr) {
    EXPECT_FALSE(std::filesystem::exists(Path(f.absentAfter))) << f.absentAfter;
  }
}

// The statuses are those of the other commands: 1 for a document at fault, 2 for the command line,
// 3 for the database or a missing file. In import_bad_table_name the argument holds a real line
// feed, but the message shows it as a backslash and an n, which keeps the report on one line. No
// case creates x.db beforehand, so the imports start without it.
INSTANTIATE_TEST_SUITE_P(
    Zor, ZorDatasetsFailure,
    testing::Values(
        Failure{"no_such_table",
                {"datasets", "export", "--db", "shop.db", "--master", "SELECT * FROM nothing"},
                "",
                3,
                "zor: database: "},
        Failure{"bad_sql", {"datasets", "export", "--db", "shop.db", "--master", "SELEC 1"}, "", 3, "zor: database: "},
        Failure{"unopenable_database",
                {"datasets", "export", "--db", "no/such/folder/x.db", "--master", "SELECT 1"},
                "",
                3,
                "zor: database: "},
        Failure{"detail_without_link_fields",
                {"datasets", "export", "--db", "shop.db", "--master", "SELECT 1", "--detail", "SELECT 2"},
                "",
                2,
                "zor: --detail requires --master-fields"},
        Failure{"unknown_module",
                {"datasets", "export", "--db", "shop.db", "--master", "SELECT 1", "--module", "7"},
                "",
                2,
                "zor: --module: Value 7 not in range"},
        Failure{"no_subcommand", {"datasets"}, "", 2, "zor: A subcommand is required"},
        Failure{"import_bad_table_name",
                {"datasets", "import", "doc.json", "--db", "x.db", "--table", "bad\nname"},
                "",
                2,
                "zor: import: 'bad\\nname' is not a table name: "},
        Failure{"import_too_few_tables",
                {"datasets", "import", "-", "--db", "x.db", "--table", "a"},
                R"([{"Items":[[{"Value":"1","Type":"string","Size":0,"Name":"id"}]],"Name":"a"},
                    {"Items":[[{"Value":"2","Type":"string","Size":0,"Name":"id"}]],"Name":"b"}])",
                2,
                "zor: import: <stdin> holds 2 dataset(s); name one --table for each"},
        Failure{"import_not_json",
                {"datasets", "import", "broken.json", "--db", "x.db", "--table", "t"},
                "",
                1,
                "zor: broken.json:1:11: ':' expected after a member name"},
        Failure{"import_not_a_dataset_list",
                {"datasets", "import", "other.json", "--db", "x.db", "--table", "t"},
                "",
                1,
                "zor: not a dataset-list document: "},
        Failure{"import_missing_file",
                {"datasets", "import", "absent.json", "--db", "x.db", "--table", "t"},
                "",
                3,
                "zor: cannot open absent.json: No such file or directory"},
        // Once reported without the way out.
        Failure{"import_missing_table_did_not_say_use_create",
                {"datasets", "import", "doc.json", "--db", "x.db", "--table", "t"},
                "",
                3,
                "zor: database: ",
                "no such table: t (use --create to make it)\n"},
        // Documents the rebuild refuses were reported as database errors
        // (exit 3) before any database was opened.
        Failure{"import_unknown_field_was_a_database_error",
                {"datasets", "import", "unknown_field.json", "--db", "x.db", "--table", "t"},
                "",
                1,
                "zor: unknown_field.json: Field 'other' not found",
                "\n",
                "x.db"},
        Failure{"import_value_too_long_was_a_database_error",
                {"datasets", "import", "too_long.json", "--db", "x.db", "--table", "t"},
                "",
                1,
                "zor: too_long.json: ",
                "\n",
                "x.db"},
        // Opening a missing SQLite file created it, empty.
        Failure{"export_from_missing_database_created_it",
                {"datasets", "export", "--db", "missing.db", "--master", "SELECT 1"},
                "",
                3,
                "zor: database: cannot open missing.db: No such file or directory",
                "\n",
                "missing.db"}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace
