// TDatabase: client datasets from real databases and back, over one interface
// with two backends: SQLite (embedded, the default) and PostgreSQL (libpq).
//
// Connection strings:
//   ""  ":memory:"  "sqlite::memory:"       SQLite, a private in-memory database
//   "sqlite:PATH"  or a plain PATH           SQLite, the file at PATH (created
//                                            when missing)
//   "postgresql://…"  "postgres://…"         PostgreSQL, a libpq URI
//   "postgresql:KEY=VALUE …"                 PostgreSQL, libpq key/value pairs
//                                            ("postgresql:host=/tmp port=5432")
// PostgreSQL connections get connect_timeout=10 and TCP keepalives unless the
// string sets them, client_encoding UTF8, and a statement timeout
// (TConnectOptions), so a dropped or stuck server raises instead of hanging.
//
// SQL and parameters: statements take bound parameters only; placeholders
// are $1, $2, … with both backends (SQLite also takes ?, ?N). Parameter
// values are variants: Null/Empty bind NULL, integers, floats, booleans and
// texts bind as such (8-bit texts are in the system code page, UTF-16 texts
// as they are; both reach the database as UTF-8), a date variant binds the
// text "yyyy-mm-dd hh:nn:ss.zzz", and a variant array of bytes (BlobParam)
// binds a blob. The SQL text itself is UTF-8.
//
// Column types to field kinds (the size of a string field from the declared
// length where the backend gives one):
//   integer     SQLite INTEGER/BIGINT, PostgreSQL int8      -> ftLargeint
//               SQLite INT/MEDIUMINT/TINYINT, PostgreSQL int4  -> ftInteger
//               SMALLINT / int2                              -> ftSmallint
//   float       REAL/FLOAT/DOUBLE/NUMERIC/DECIMAL, float4/8/numeric -> ftFloat
//   boolean     BOOLEAN (SQLite stores 0/1), bool            -> ftBoolean
//   date-time   DATE -> ftDate, TIME -> ftTime, DATETIME/TIMESTAMP[TZ] -> ftDateTime
//   text        VARCHAR(n)/CHAR(n) -> ftString of size n (bytes in the system
//               code page, at least the longest value read); TEXT and other
//               text -> ftMemo
//   blob        BLOB / bytea                                  -> ftBlob
// A SQLite column without a declared type (an expression) takes its kind from
// the first row's value. Text is converted between UTF-8 (the database) and
// the system code page (the dataset); a character the code page lacks
// becomes '?'. SQLite date-times are stored as text "yyyy-mm-dd hh:nn:ss.zzz"
// (a REAL reads as a Julian day, an INTEGER as Unix seconds).
//
// Errors: ESqlError (derived from EDatabaseError) with the backend's message
// and code (PostgreSQL: the SQLSTATE, "08006"…; SQLite: the result code name,
// "SQLITE_CONSTRAINT_UNIQUE"…); ESqlConnectionError when a connection cannot
// be made or is lost. Bad identifiers raise ESqlError before any SQL runs.
//
// Ownership: datasets passed in stay the caller's. Thread contract: one
// thread at a time per TDatabase; separate TDatabase objects are independent.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/clientdataset.h"
#include "platform/db/datasource.h"
#include "platform/exceptions.h"
#include "platform/variant.h"

namespace platform {

// A database statement failed. Code() is the backend's code as text,
// NativeCode() its number where it has one (SQLite's extended result code;
// 0 for PostgreSQL).
class ZOR_EXPORT ESqlError : public EDatabaseError {
 public:
  ESqlError(const std::string& message, std::string code, int nativeCode = 0)
      : EDatabaseError(message), code_(std::move(code)), native_code_(nativeCode) {}
  const std::string& Code() const { return code_; }
  int NativeCode() const { return native_code_; }

 private:
  std::string code_;
  int native_code_;
};

// The connection could not be made, or it was lost on the way.
class ZOR_EXPORT ESqlConnectionError : public ESqlError {
 public:
  using ESqlError::ESqlError;
};

class TSqlCursor;
class TSqlStatement;

// A parameter that binds `bytes` as a blob (a variant array of varByte items).
ZOR_EXPORT Variant BlobParam(std::string_view bytes);

enum class TDatabaseBackend { dbSQLite, dbPostgreSQL };

struct ZOR_EXPORT TConnectOptions {
  // PostgreSQL: the server cancels a statement that runs longer (0: none).
  int statementTimeoutMs = 60000;
  // SQLite: how long a statement waits for a lock held by another connection.
  int busyTimeoutMs = 5000;
};

// How WriteDataSet stores each row.
enum class TWriteMode {
  wmInsert,          // INSERT every row
  wmUpdate,          // UPDATE the row with the same key; a row that is not there raises
  wmInsertOrUpdate,  // UPDATE by key, INSERT when no row has the key
};

class ZOR_EXPORT TDatabase {
 public:
  // Opens a connection (see the connection strings above). Raises
  // ESqlConnectionError when it cannot; ESqlError for a string of no known
  // form. The caller owns the result.
  static std::unique_ptr<TDatabase> Open(const std::string& connection, const TConnectOptions& options = {});
  virtual ~TDatabase() = default;
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  virtual TDatabaseBackend Backend() const = 0;

  // Runs one statement (its result rows, if any, are dropped); returns the
  // rows it changed: the rows an INSERT, UPDATE or DELETE inserted, updated
  // or deleted (with or without RETURNING), and 0 for any other statement.
  int64_t Execute(const std::string& sql, const std::vector<Variant>& params = {});

  // Runs a query into `dataset`: REQUIRES it closed; its fields and field
  // definitions are replaced by the result's columns, the rows appended in
  // result order, and it is left open on the first row. On error the dataset
  // is left closed without fields.
  void QueryInto(TClientDataSet& dataset, const std::string& sql, const std::vector<Variant>& params = {});
  // As QueryInto, into a new client dataset the caller owns.
  std::unique_ptr<TClientDataSet> Query(const std::string& sql, const std::vector<Variant>& params = {});

  // Loads a master/detail pair: the master from one query, the detail from
  // another, then `masterSource` is pointed at the master and the detail
  // linked to it with `indexFieldNames` (detail fields) and `masterFields`
  // (master fields), as the dataset-list serializers read and write them.
  // REQUIRES: both datasets closed; the caller owns all three objects.
  void LoadMasterDetail(TClientDataSet& master, const std::string& masterSql, const std::vector<Variant>& masterParams,
                        TDataSource& masterSource, TClientDataSet& detail, const std::string& detailSql,
                        const std::vector<Variant>& detailParams, const std::u16string& masterFields,
                        const std::u16string& indexFieldNames);

  // Writes the rows `dataset` shows (its current view: a linked detail gives
  // its current range) into `table`, one column per field named after it, in
  // one transaction: on any error every row of the call is rolled back and
  // the error raised. SQLite keeps a value of any kind in any column, so
  // there each value is first made the column's kind: a text such as
  // "False" or "12" (what a rebuilt dataset holds) becomes the boolean or
  // number a BOOLEAN, INTEGER or REAL column reads back, and a value the
  // column could not read back ("maybe" for a BOOLEAN, 2.5 for an INTEGER)
  // raises ESqlError (SQLITE_MISMATCH) before any row is written;
  // PostgreSQL converts and checks values itself. `keyFields` (semicolon-separated field names) name the
  // key for wmUpdate and wmInsertOrUpdate. Returns the rows written. The
  // dataset's cursor ends on its last row. Table and column names are quoted
  // as identifiers (never pasted into the SQL as they are).
  int64_t WriteDataSet(TDataSet& dataset, const std::string& table, TWriteMode mode = TWriteMode::wmInsert,
                       const std::u16string& keyFields = {});

  // Explicit transactions. WriteDataSet inside one uses a savepoint, so its
  // failure rolls back only its own rows. Whether a transaction is open is
  // asked of the database each time, so the answer stays true to it after
  // errors: SQLite rolls the whole transaction back by itself on a full disk
  // and keeps it open after a COMMIT that failed (a deferred foreign key);
  // PostgreSQL ends it when COMMIT fails and aborts it when a statement
  // fails.
  // StartTransaction raises EDatabaseError when a transaction is open.
  void StartTransaction();
  // Commits. Raises EDatabaseError when no transaction was started; ESqlError
  // when COMMIT fails (the transaction is then open or not as the database
  // says), when the database already rolled the transaction back after an
  // error, or when a failed statement aborted it (PostgreSQL, which would
  // answer COMMIT with a silent rollback; the bridge rolls it back and
  // raises "25P02").
  void Commit();
  // Rolls back. A transaction that the database already ended by itself
  // (a full disk, a failed COMMIT, a lost connection) is left as it is,
  // without a second error, so that a caller's clean-up does not hide the
  // first one. Raises EDatabaseError when no transaction was started.
  void Rollback();
  // Whether the database has a transaction open (in PostgreSQL also one
  // that a failed statement aborted, which only Rollback ends).
  bool InTransaction() const;

  // `name` (UTF-8) as a quoted SQL identifier: "name" with inner quotes
  // doubled. An empty name, one with a NUL or control character, or one longer
  // than 63 bytes raises ESqlError.
  static std::string QuoteIdentifier(std::string_view name);

 protected:
  TDatabase() = default;

  // What a backend provides (internal/backend.h): a cursor over the rows of
  // one statement with bound parameters, and a statement prepared for
  // repeated runs.
  virtual std::unique_ptr<TSqlCursor> Run(const std::string& sql, const std::vector<Variant>& params) = 0;
  virtual std::unique_ptr<TSqlStatement> Prepare(const std::string& sql) = 0;
  // "$1" for PostgreSQL, "?1" for SQLite.
  virtual std::string Placeholder(int index) const = 0;
  // Where the database's own transaction stands: none, open, aborted by a
  // failed statement (PostgreSQL), or unknown because the connection is lost.
  enum class TTransactionState { tsNone, tsOpen, tsAborted, tsLost };
  virtual TTransactionState TransactionState() const = 0;
  // Whether the database keeps a value of any kind in any column (SQLite),
  // so that WriteDataSet must make values the column's kind itself.
  virtual bool KeepsValuesAsGiven() const = 0;

 private:
  // StartTransaction ran and neither Commit nor Rollback has ended its
  // transaction since (the database may have ended it by itself).
  bool transaction_started_ = false;
};

}  // namespace platform
