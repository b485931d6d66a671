// `zor datasets export` and `zor datasets import`: between the dataset-list
// document and a database (a SQLite file by default, or a PostgreSQL
// connection string). SQL takes parameters only as bound values ($1, $2, …);
// table and column names are checked and quoted as identifiers.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "cli.h"
#include "datasets.h"
#include "json_text.h"
#include "platform/db/database.h"
#include "platform/strings.h"
#include "progress.h"
#include "stream_io.h"
#include "zorSerializerCore.h"
#include "zorSerializerStream.h"

namespace zor_cli {

namespace {

struct ExportOptions {
  std::string db;
  std::string master;
  std::vector<std::string> params;
  std::string detail;
  std::vector<std::string> detailParams;
  std::string masterFields;
  std::string indexFields;
  std::string name = "master";
  std::string detailName = "detail";
  int module = 2;
  std::string output = "-";
};

struct ImportOptions {
  std::string file = "-";
  std::string db;
  std::vector<std::string> tables;
  int module = 2;
  bool create = false;
  bool keepEmptyRows = false;
};

std::vector<platform::Variant> TextParams(const std::vector<std::string>& values) {
  std::vector<platform::Variant> params;
  for (const std::string& value : values) params.emplace_back(platform::FromUtf8(value));
  return params;
}

struct ListFree {
  void operator()(platform::TObjectList* list) const noexcept { zorSerializerCore::FreeTDataSourceList(list); }
};
using RebuiltList = std::unique_ptr<platform::TObjectList, ListFree>;

// The document has no form for "no rows": an empty dataset, and a detail
// without rows for a master row, are written as one record of empty values.
// Those records are dropped so that they do not come back as rows; a real row
// whose every value is empty or null goes with them.
void DropEmptyRows(platform::TDataSet& dataset) {
  dataset.First();
  while (!dataset.Eof()) {
    bool empty = true;
    for (int f = 0; f < dataset.FieldCount() && empty; ++f) {
      const platform::TField* field = dataset.Fields()[f];
      empty = field->IsNull() || field->AsString().empty();
    }
    if (empty) {
      dataset.Delete();
    } else {
      dataset.Next();
    }
  }
}

// CREATE TABLE IF NOT EXISTS with one TEXT column per field, in document
// order (the rebuilt fields stand in the reverse of it).
std::string CreateTableSql(const platform::TDataSet& dataset, const std::string& table) {
  std::string sql = "CREATE TABLE IF NOT EXISTS " + platform::TDatabase::QuoteIdentifier(table) + " (";
  for (int f = dataset.FieldCount() - 1; f >= 0; --f) {
    sql += platform::TDatabase::QuoteIdentifier(platform::ToUtf8(dataset.Fields()[f]->FieldName())) + " TEXT";
    if (f > 0) sql += ", ";
  }
  return sql + ")";
}

// The SQLite file a connection string names (see platform/db/database.h);
// empty for an in-memory database and for PostgreSQL.
std::string SqliteFile(std::string_view connection) {
  if (connection.empty() || connection == ":memory:" || connection == "sqlite::memory:") return {};
  for (std::string_view postgres : {"postgresql:", "postgres:"}) {
    if (connection.substr(0, postgres.size()) == postgres) return {};
  }
  constexpr std::string_view kSqlite = "sqlite:";
  if (connection.substr(0, kSqlite.size()) == kSqlite) connection.remove_prefix(kSqlite.size());
  return std::string(connection);
}

// Opening a SQLite file creates it when it is missing; a database to read
// from must be there already.
void RequireExistingDatabase(const std::string& connection) {
  const std::string file = SqliteFile(connection);
  std::error_code error;
  if (file.empty() || std::filesystem::exists(file, error)) return;
  throw CommandError(kExitIo, "database: cannot open " + OneLine(file) + ": No such file or directory");
}

// A table that is not there, named in the database's error: the import says
// how to make it. Asked before the transaction starts (a failed statement
// ends a PostgreSQL transaction).
void RequireTables(platform::TDatabase& db, const std::vector<std::string>& tables) {
  for (const std::string& table : tables) {
    try {
      db.Execute("SELECT * FROM " + platform::TDatabase::QuoteIdentifier(table) + " WHERE 1 = 0");
    } catch (const platform::ESqlConnectionError&) {
      throw;
    } catch (const platform::ESqlError& e) {
      const std::string what = e.what();
      const bool missing = what.find("no such table") != std::string::npos || e.Code() == "42P01";
      if (!missing) throw;
      throw CommandError(kExitIo, "database: " + what + " (use --create to make it)");
    }
  }
}

int RunExport(const ExportOptions& options) {
  Progress progress("export: query");
  RequireExistingDatabase(options.db);
  std::unique_ptr<platform::TDatabase> db = platform::TDatabase::Open(options.db);
  // The data sources go before the datasets: freeing the master's source
  // unlinks the detail.
  platform::TClientDataSet master;
  platform::TClientDataSet detail;
  platform::TDataSource masterSource;
  platform::TDataSource detailSource;
  master.SetName(options.name);
  detail.SetName(options.detailName);
  if (options.detail.empty()) {
    db->QueryInto(master, options.master, TextParams(options.params));
  } else {
    db->LoadMasterDetail(master, options.master, TextParams(options.params), masterSource, detail, options.detail,
                         TextParams(options.detailParams), platform::FromUtf8(options.masterFields),
                         platform::FromUtf8(options.indexFields));
  }
  masterSource.SetDataSet(&master);
  platform::TObjectList list(false);
  list.Add(&masterSource);
  if (!options.detail.empty()) {
    detailSource.SetDataSet(&detail);
    list.Add(&detailSource);
  }
  // The writer walks the master row by row; its position is the progress.
  progress.SetWhat("export");
  Output output(options.output);
  OutputStream stream(output, [&] { progress.Update(master.Eof() ? master.RecordCount() : master.RecNo()); });
  ModuleByNumber(options.module).SerializeTDataSourceListToStream(&list, stream);
  output.Write("\n");
  output.Commit();
  return kExitOk;
}

// Reads the document; a text that is not JSON is reported with its position
// when the file can be read again to find it. Whatever the rebuild refuses
// (a field no first record defines, a value longer than its "Size", ...) is
// the document's fault: CommandError(kExitInput).
RebuiltList ReadDocument(const ImportOptions& options, Progress& progress) {
  InputStream stream(options.file, [&](int64_t bytes) { progress.Update(bytes); });
  progress.SetWhat("import: read", "bytes");
  try {
    return RebuiltList(ModuleByNumber(options.module)
                           .DeSerializeTDataSourceListFromStream(stream, zorSerializerCore::kDefaultStreamPieceSize));
  } catch (const zorSerializerCore::EzorSerializerError& e) {
    if (stream.Rereadable()) {
      const Input input = ReadInput(options.file);
      const ParsedText parsed = ParseUtf8(input.bytes, false);
      if (!parsed.Ok()) throw CommandError(kExitInput, FailureLine(input.name, parsed));
    }
    throw CommandError(kExitInput, std::string("not a dataset-list document: ") + e.what());
  } catch (const CommandError&) {
    throw;
  } catch (const platform::Exception& e) {
    throw CommandError(kExitInput, OneLine(stream.Name()) + ": " + e.what());
  }
}

// Inserts the rows of each dataset into its table, in one transaction.
void WriteDocument(const ImportOptions& options, const std::vector<platform::TClientDataSet*>& datasets,
                   Progress& progress) {
  std::unique_ptr<platform::TDatabase> db = platform::TDatabase::Open(options.db);
  if (!options.create) RequireTables(*db, options.tables);
  const int count = static_cast<int>(datasets.size());
  int64_t rows = 0;
  db->StartTransaction();
  try {
    for (int i = 0; i < count; ++i) {
      const std::string& table = options.tables[static_cast<size_t>(i)];
      if (options.create) db->Execute(CreateTableSql(*datasets[i], table));
      progress.SetWhat("import " + table);
      rows += db->WriteDataSet(*datasets[i], table);
      progress.Update(rows);
    }
    db->Commit();
  } catch (...) {
    // The first error is the one reported: a rollback that fails after it
    // (the backend may have ended the transaction itself) must not replace
    // it, and closing the connection drops what was not committed.
    try {
      if (db->InTransaction()) db->Rollback();
    } catch (const platform::Exception&) {
    }
    throw;
  }
}

int RunImport(const ImportOptions& options) {
  for (const std::string& table : options.tables) {
    try {
      platform::TDatabase::QuoteIdentifier(table);
    } catch (const platform::ESqlError& e) {
      throw CommandError(kExitUsage, "import: '" + OneLine(table) + "' is not a table name: " + e.what());
    }
  }
  Progress progress("import");
  RebuiltList list = ReadDocument(options, progress);
  const int count = list->Count();
  if (count != static_cast<int>(options.tables.size()))
    throw CommandError(kExitUsage, "import: " + OneLine(IsStandardInput(options.file) ? "<stdin>" : options.file) +
                                       " holds " + std::to_string(count) +
                                       " dataset(s); name one --table for each, in document order (" +
                                       std::to_string(options.tables.size()) + " given)");
  // Every rebuilt dataset is a client dataset; details are unlinked so that
  // each shows all of its rows.
  std::vector<platform::TClientDataSet*> datasets;
  for (int i = 0; i < count; ++i) {
    auto* source = static_cast<platform::TDataSource*>(list->Items(i));
    auto* dataset = dynamic_cast<platform::TClientDataSet*>(source->DataSet());
    if (dataset == nullptr) throw CommandError(kExitInput, "import: dataset " + std::to_string(i) + " was not rebuilt");
    datasets.push_back(dataset);
  }
  for (platform::TClientDataSet* dataset : datasets) {
    dataset->SetDataSource(nullptr);
    if (!options.keepEmptyRows) DropEmptyRows(*dataset);
  }

  // From here on every failure is the database's (exit 3), whatever its class.
  try {
    WriteDocument(options, datasets, progress);
  } catch (const CommandError&) {
    throw;
  } catch (const platform::Exception& e) {
    throw CommandError(kExitIo, std::string("database: ") + e.what());
  }
  return kExitOk;
}

}  // namespace

void AddDatasetsCommands(CLI::App& app, CommandList& commands) {
  auto* datasets = app.add_subcommand("datasets", "Move dataset lists between files and databases");
  datasets->require_subcommand(1);
  datasets->footer(
      "CONN: a SQLite file (the default), sqlite:PATH, :memory:, or a PostgreSQL postgresql://... connection "
      "string.");

  auto ex = std::make_shared<ExportOptions>();
  auto* exportCmd = datasets->add_subcommand("export", "Write the rows of queries as a dataset-list document");
  exportCmd->add_option("--db", ex->db, "The database (CONN)")->required();
  exportCmd->add_option("--master", ex->master, "The master query")->required();
  exportCmd->add_option("--param", ex->params, "A value for the master query's $1, $2, ... (repeat in order)")
      ->allow_extra_args(false);
  auto* detail = exportCmd->add_option("--detail", ex->detail, "The detail query");
  exportCmd->add_option("--detail-param", ex->detailParams, "A value for the detail query's $1, $2, ...")
      ->allow_extra_args(false)
      ->needs(detail);
  auto* masterFields =
      exportCmd->add_option("--master-fields", ex->masterFields, "The master fields the detail follows (a;b)");
  auto* indexFields =
      exportCmd->add_option("--index-fields", ex->indexFields, "The detail fields that match them (a;b)");
  detail->needs(masterFields, indexFields);
  masterFields->needs(detail);
  indexFields->needs(detail);
  exportCmd->add_option("--name", ex->name, "The master dataset's name in the document")->capture_default_str();
  exportCmd->add_option("--detail-name", ex->detailName, "The detail dataset's name")->capture_default_str();
  exportCmd->add_option("--module", ex->module, ModuleOptionHelp())
      ->check(CLI::Range(1, kModuleCount))
      ->capture_default_str();
  exportCmd->add_option("-o,--output", ex->output, "The document file; '-' or none for standard output");
  commands.push_back({exportCmd, [ex] { return RunDatasetCommand([ex] { return RunExport(*ex); }); }});

  auto im = std::make_shared<ImportOptions>();
  auto* importCmd = datasets->add_subcommand("import", "Insert the rows of a dataset-list document into tables");
  importCmd->add_option("FILE", im->file, "The document; '-' for standard input")->required();
  importCmd->add_option("--db", im->db, "The database (CONN)")->required();
  importCmd->add_option("--table", im->tables, "A table for each dataset, in document order (repeat)")
      ->required()
      ->allow_extra_args(false);
  importCmd->add_flag("--create", im->create, "Create missing tables, one TEXT column per field");
  importCmd->add_flag("--keep-empty-rows", im->keepEmptyRows,
                      "Insert records whose values are all empty (the document's mark for no rows) as rows");
  importCmd->add_option("--module", im->module, ModuleOptionHelp())
      ->check(CLI::Range(1, kModuleCount))
      ->capture_default_str();
  importCmd->footer(
      "All rows go in one transaction: on any error nothing is written. Datasets come in document order: each "
      "master, then its details from the last to the first.");
  commands.push_back({importCmd, [im] { return RunDatasetCommand([im] { return RunImport(*im); }); }});
}

}  // namespace zor_cli
