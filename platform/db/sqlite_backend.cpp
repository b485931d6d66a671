// The SQLite backend of TDatabase (libsqlite3).
#include <sqlite3.h>

#include <algorithm>
#include <cmath>

#include "platform/db/internal/backend.h"
#include "platform/strings.h"

namespace platform {
namespace {

// The low byte of an SQLite result code is its primary code, so an extended code falls under its
// family: SQLITE_BUSY_SNAPSHOT, 517, masks to 5 and yields "SQLITE_BUSY". Constraint failures
// alone are told apart by the full code, and a code outside the list yields its full number.
std::string ErrorCodeName(int code) {
  switch (code & 0xFF) {
    case SQLITE_ERROR: return "SQLITE_ERROR";
    case SQLITE_BUSY: return "SQLITE_BUSY";
    case SQLITE_LOCKED: return "SQLITE_LOCKED";
    case SQLITE_NOMEM: return "SQLITE_NOMEM";
    case SQLITE_READONLY: return "SQLITE_READONLY";
    case SQLITE_INTERRUPT: return "SQLITE_INTERRUPT";
    case SQLITE_IOERR: return "SQLITE_IOERR";
    case SQLITE_CORRUPT: return "SQLITE_CORRUPT";
    case SQLITE_FULL: return "SQLITE_FULL";
    case SQLITE_CANTOPEN: return "SQLITE_CANTOPEN";
    case SQLITE_CONSTRAINT:
      switch (code) {
        case SQLITE_CONSTRAINT_UNIQUE: return "SQLITE_CONSTRAINT_UNIQUE";
        case SQLITE_CONSTRAINT_PRIMARYKEY: return "SQLITE_CONSTRAINT_PRIMARYKEY";
        case SQLITE_CONSTRAINT_NOTNULL: return "SQLITE_CONSTRAINT_NOTNULL";
        case SQLITE_CONSTRAINT_CHECK: return "SQLITE_CONSTRAINT_CHECK";
        case SQLITE_CONSTRAINT_FOREIGNKEY: return "SQLITE_CONSTRAINT_FOREIGNKEY";
        default: return "SQLITE_CONSTRAINT";
      }
    case SQLITE_MISMATCH: return "SQLITE_MISMATCH";
    case SQLITE_MISUSE: return "SQLITE_MISUSE";
    case SQLITE_RANGE: return "SQLITE_RANGE";
    case SQLITE_NOTADB: return "SQLITE_NOTADB";
    default: return "SQLITE_" + IntToStr(code);
  }
}

// With a connection, the text and the extended code come from its last error, so no other SQLite
// call on `db` may come between the failure and this one. Without a connection, `code` alone
// supplies both.
[[noreturn]] void Fail(sqlite3* db, int code, const std::string& what) {
  const int extended = db != nullptr ? sqlite3_extended_errcode(db) : code;
  const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  if ((code & 0xFF) == SQLITE_CANTOPEN || (code & 0xFF) == SQLITE_NOTADB) {
    throw ESqlConnectionError(what + ": " + message, ErrorCodeName(extended), extended);
  }
  throw ESqlError(what + ": " + message, ErrorCodeName(extended), extended);
}

// Binds `params` to `stmt`: a parameter named $N or ?N takes params[N-1], an
// unnamed ? the parameter of its position.
void Bind(sqlite3* db, sqlite3_stmt* stmt, const std::vector<TSqlParam>& params) {
  // This is the largest parameter number, not the number of distinct ones: "?3" alone gives 3, and
  // the gaps 1 and 2 come back unnamed, so each takes the parameter of its position.
  const int count = sqlite3_bind_parameter_count(stmt);
  // SQLite refuses to bind to a stepped statement until it is reset, and a reset keeps the old
  // bindings, so Execute needs both calls to run a statement again. The reset's result only
  // repeats the previous run's failure.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  int highest = 0;
  for (int j = 1; j <= count; ++j) {
    const char* name = sqlite3_bind_parameter_name(stmt, j);
    // SQLite numbers $ names by first appearance, so j and the number in the name can differ: in
    // "b = $2 AND a = $1", j = 1 is named $2 and takes params[1].
    int index = j;
    if (name != nullptr) {
      int64_t n = 0;
      if ((name[0] != '$' && name[0] != '?') || !TryStrToInt64(std::string_view(name + 1), n) || n < 1) {
        throw ESqlError("Cannot bind the SQL parameter " + std::string(name) + ": use $1, $2, ...", "SQLITE_RANGE",
                        SQLITE_RANGE);
      }
      index = static_cast<int>(n);
    }
    highest = std::max(highest, index);
    if (static_cast<size_t>(index) > params.size()) continue;  // reported below
    const TSqlParam& p = params[static_cast<size_t>(index) - 1];
    int rc = SQLITE_OK;
    switch (p.kind) {
      case TSqlParam::kNull: rc = sqlite3_bind_null(stmt, j); break;
      case TSqlParam::kInteger:
      case TSqlParam::kBoolean: rc = sqlite3_bind_int64(stmt, j, p.integer); break;
      case TSqlParam::kFloat: rc = sqlite3_bind_double(stmt, j, p.real); break;
      case TSqlParam::kText:
      case TSqlParam::kDateTime:
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Run binds from a local vector that
        // is gone before the first step, so a pointer kept by SQLite would dangle.
        rc = sqlite3_bind_text64(stmt, j, p.text.data(), p.text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      case TSqlParam::kBlob: rc = sqlite3_bind_blob64(stmt, j, p.text.data(), p.text.size(), SQLITE_TRANSIENT); break;
    }
    if (rc != SQLITE_OK) Fail(db, rc, "Cannot bind SQL parameter " + IntToStr(index));
  }
  // Compares the highest number used with the count given, so a repeated $1 counts once, and
  // surplus parameters are refused as well as missing ones.
  if (static_cast<size_t>(highest) != params.size()) {
    throw ESqlError("The statement takes " + IntToStr(highest) + " parameters but " +
                        IntToStr(static_cast<int64_t>(params.size())) + " were given",
                    "SQLITE_RANGE", SQLITE_RANGE);
  }
}

// Returns a statement the caller must finalize; both callers pass it on to an object with a
// StatementHandle. Text of blanks or comments alone compiles to a null statement with SQLITE_OK,
// hence the separate null test.
sqlite3_stmt* PrepareStatement(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail);
  if (rc != SQLITE_OK) Fail(db, rc, "Cannot prepare the statement");
  if (stmt == nullptr) throw ESqlError("Cannot prepare the statement: it is empty", "SQLITE_MISUSE", SQLITE_MISUSE);
  // One statement per call: text after it is refused rather than ignored.
  for (; tail != nullptr && *tail != '\0'; ++tail) {
    if (*tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r' && *tail != ';') {
      sqlite3_finalize(stmt);
      throw ESqlError("Cannot prepare the statement: the text holds more than one statement", "SQLITE_MISUSE",
                      SQLITE_MISUSE);
    }
  }
  return stmt;
}

// The rows a statement that ran to its end changed, given the connection's
// total before it started. sqlite3_changes64 tells those of the last
// INSERT, UPDATE or DELETE, which is stale after any other statement; the
// total moves only when rows were changed (by the statement or its triggers).
int64_t RowsChangedSince(sqlite3* db, int64_t totalBefore) {
  return sqlite3_total_changes64(db) != totalBefore ? sqlite3_changes64(db) : 0;
}

// Finalizes the statement when its owner is destroyed, also during an exception. A copied handle
// would finalize the same statement twice, so each statement belongs to one handle.
struct StatementHandle {
  sqlite3_stmt* stmt;
  ~StatementHandle() { sqlite3_finalize(stmt); }
};

// Steps the statement one row per Next, so nothing runs before the first call, and Columns is
// empty until then. The readers look at the current row and are meaningful only after Next has
// returned true.
class TSQLiteCursor : public TSqlCursor {
 public:
  TSQLiteCursor(sqlite3* db, sqlite3_stmt* stmt) : db_(db), handle_{stmt}, total_before_(sqlite3_total_changes64(db)) {}

  bool Next() override {
    if (done_) return false;
    const int rc = sqlite3_step(handle_.stmt);
    if (rc == SQLITE_ROW) {
      if (!described_) Describe(true);
      return true;
    }
    // Set before the error check, so that a failed statement is not stepped again either: another
    // sqlite3_step could start it over from the beginning.
    done_ = true;
    if (rc != SQLITE_DONE) Fail(db_, rc, "Cannot run the statement");
    changes_ = RowsChangedSince(db_, total_before_);
    if (!described_) Describe(false);
    return false;
  }

  const std::vector<TSqlColumn>& Columns() override { return columns_; }
  bool IsNull(int c) override { return sqlite3_column_type(handle_.stmt, c) == SQLITE_NULL; }
  // Accepts a REAL only when it is whole and can be cast: 3.0 gives 3, while 3.5 throws. The limit
  // 9.2e18 lies below 2^63, about 9.223e18, so the cast cannot overflow. Text and NULL throw too,
  // instead of reading as 0.
  int64_t Integer(int c) override {
    if (sqlite3_column_type(handle_.stmt, c) == SQLITE_INTEGER) return sqlite3_column_int64(handle_.stmt, c);
    const double d = sqlite3_column_double(handle_.stmt, c);
    if (sqlite3_column_type(handle_.stmt, c) == SQLITE_FLOAT && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
      return static_cast<int64_t>(d);
    }
    Unreadable(c, "an integer");
  }
  double Float(int c) override {
    const int type = sqlite3_column_type(handle_.stmt, c);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return sqlite3_column_double(handle_.stmt, c);
    double value;
    if (type == SQLITE_TEXT && TryStrToFloat(Text(c), value)) return value;
    Unreadable(c, "a number");
  }
  bool Boolean(int c) override {
    const int type = sqlite3_column_type(handle_.stmt, c);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return sqlite3_column_double(handle_.stmt, c) != 0;
    const std::string_view t = Text(c);
    if (t == "true" || t == "TRUE" || t == "t" || t == "1") return true;
    if (t == "false" || t == "FALSE" || t == "f" || t == "0") return false;
    Unreadable(c, "a boolean");
  }
  // SQLite has no date type, so the storage class decides the reading: integers are Unix seconds,
  // reals are Julian days, the rest is parsed as text. Integer 0 and real 2440587.5 both mean
  // 1970-01-01 00:00.
  double DateTime(int c) override {
    switch (sqlite3_column_type(handle_.stmt, c)) {
      case SQLITE_INTEGER: return internal::FromUnixSeconds(static_cast<double>(sqlite3_column_int64(handle_.stmt, c)));
      case SQLITE_FLOAT: return internal::FromJulianDay(sqlite3_column_double(handle_.stmt, c));
      default: {
        double value;
        if (internal::ParseDateTimeText(Text(c), value)) return value;
        Unreadable(c, "a date-time");
      }
    }
  }
  std::string_view Text(int c) override {
    if (columns_[static_cast<size_t>(c)].type == ftBlob) {
      const void* data = sqlite3_column_blob(handle_.stmt, c);
      return {static_cast<const char*>(data), static_cast<size_t>(sqlite3_column_bytes(handle_.stmt, c))};
    }
    // The length is asked after the text, because sqlite3_column_text may convert the value and
    // change its byte count. The returned view points into SQLite's memory and lasts only until
    // the next step or another conversion of the value.
    const unsigned char* text = sqlite3_column_text(handle_.stmt, c);
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(handle_.stmt, c))};
  }
  int64_t RowsChanged() override { return changes_; }

 private:
  // Column kinds from the declared types; a column without one (an
  // expression) from the storage class of the first row's value.
  void Describe(bool haveRow) {
    described_ = true;
    const int count = sqlite3_column_count(handle_.stmt);
    for (int c = 0; c < count; ++c) {
      TSqlColumn column;
      const char* name = sqlite3_column_name(handle_.stmt, c);
      column.name = name != nullptr ? name : "";
      const char* declared = sqlite3_column_decltype(handle_.stmt, c);
      if (declared != nullptr) {
        column.type = internal::KindOfDeclaredType(declared, column.size);
      } else if (haveRow) {
        switch (sqlite3_column_type(handle_.stmt, c)) {
          case SQLITE_INTEGER: column.type = ftLargeint; break;
          case SQLITE_FLOAT: column.type = ftFloat; break;
          case SQLITE_BLOB: column.type = ftBlob; break;
          // NULL lands here too. The first row alone decides, and later rows may hold another
          // storage class, which is why the readers test the type of the value at hand.
          default: column.type = ftMemo; break;
        }
      }
      columns_.push_back(column);
    }
  }

  [[noreturn]] void Unreadable(int c, const char* what) {
    throw ESqlError("Column \"" + columns_[static_cast<size_t>(c)].name + "\" holds '" + std::string(Text(c)) +
                        "', which is not " + what,
                    "SQLITE_MISMATCH", SQLITE_MISMATCH);
  }

  sqlite3* db_;
  StatementHandle handle_;
  std::vector<TSqlColumn> columns_;
  int64_t total_before_;
  bool described_ = false;
  bool done_ = false;
  int64_t changes_ = 0;
};

class TSQLiteStatement : public TSqlStatement {
 public:
  TSQLiteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), handle_{stmt} {}
  int64_t Execute(const std::vector<TSqlParam>& params) override {
    Bind(db_, handle_.stmt, params);
    const int64_t totalBefore = sqlite3_total_changes64(db_);
    int rc;
    // Rows are thrown away, but a statement that returns them, such as INSERT with RETURNING, must
    // still be stepped to its end.
    while ((rc = sqlite3_step(handle_.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Fail(db_, rc, "Cannot run the statement");
    return RowsChangedSince(db_, totalBefore);
  }

 private:
  sqlite3* db_;
  StatementHandle handle_;
};

class TSQLiteDatabase : public TDatabase {
 public:
  explicit TSQLiteDatabase(sqlite3* db) : db_(db) {}
  // sqlite3_close_v2 puts off the release while cursors or statements are still unfinalized, where
  // sqlite3_close would fail and leave the connection open.
  ~TSQLiteDatabase() override { sqlite3_close_v2(db_); }
  TDatabaseBackend Backend() const override { return TDatabaseBackend::dbSQLite; }

 protected:
  std::unique_ptr<TSqlCursor> Run(const std::string& sql, const std::vector<Variant>& params) override {
    sqlite3_stmt* stmt = PrepareStatement(db_, sql);
    auto cursor = std::make_unique<TSQLiteCursor>(db_, stmt);  // owns stmt from here
    std::vector<TSqlParam> bound;
    bound.reserve(params.size());
    for (const Variant& v : params) bound.push_back(internal::ParamFromVariant(v));
    Bind(db_, stmt, bound);
    return cursor;
  }
  std::unique_ptr<TSqlStatement> Prepare(const std::string& sql) override {
    return std::make_unique<TSQLiteStatement>(db_, PrepareStatement(db_, sql));
  }
  std::string Placeholder(int index) const override { return "?" + IntToStr(index); }
  TTransactionState TransactionState() const override {
    return sqlite3_get_autocommit(db_) != 0 ? TTransactionState::tsNone : TTransactionState::tsOpen;
  }
  bool KeepsValuesAsGiven() const override { return true; }

 private:
  sqlite3* db_;
};

}  // namespace

std::unique_ptr<TDatabase> OpenSQLiteDatabase(const std::string& path, const TConnectOptions& options) {
  sqlite3* db = nullptr;
  // SQLITE_OPEN_NOMUTEX drops SQLite's own lock on the connection, so two threads must not use it
  // at the same time. A missing file is created.
  const int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still hands back a handle. Its message and code must be read before
    // the close frees it; with no handle, the close does nothing.
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int extended = db != nullptr ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close_v2(db);
    throw ESqlConnectionError("Cannot open the SQLite database '" + path + "': " + message, ErrorCodeName(extended),
                              extended);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, options.busyTimeoutMs);
  return std::make_unique<TSQLiteDatabase>(db);
}

}  // namespace platform
