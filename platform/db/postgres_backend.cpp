// The PostgreSQL backend of TDatabase (libpq). Results are read a row at a
// time (single-row mode), so a large query never sits whole in libpq.
#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/db/internal/backend.h"
#include "platform/strings.h"

namespace platform {
namespace {

// Type OIDs of the built-in types (fixed in the server's catalog).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083, kTimestamp = 1114,
              kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700;

// Copies the message, which stays owned by libpq, and drops the newline libpq puts at its end;
// null gives an empty text.
std::string Trimmed(const char* message) {
  std::string text = message != nullptr ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Raises for a failed result (null: the call failed before one came back);
// frees it and drops the results after it. Only a connection whose status
// is bad is a lost one: an error code of class 08 from a live connection
// (08P01: a wrong number of parameters) is an error of the statement.
[[noreturn]] void Fail(PGconn* conn, PGresult* result, const std::string& what) {
  // Message and SQLSTATE are copied into strings first, because both point into the result that
  // PQclear frees below.
  std::string message = Trimmed(result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn));
  if (message.empty()) message = Trimmed(PQerrorMessage(conn));
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string code = state != nullptr ? state : "";
  PQclear(result);
  while (PGresult* r = PQgetResult(conn)) PQclear(r);
  // Asked only after the remaining results are drained, since reading them can be what reveals
  // that the connection is gone.
  if (PQstatus(conn) == CONNECTION_BAD) {
    throw ESqlConnectionError(what + ": the connection to the server was lost: " + message,
                              code.empty() ? "08006" : code);
  }
  throw ESqlError(what + ": " + message, code);
}

// The rows an INSERT, UPDATE, DELETE or MERGE changed, from its command tag
// ("INSERT 0 2", "UPDATE 3"); 0 for any other statement (a SELECT's tag
// counts the rows it read).
int64_t ChangedByCommand(PGresult* result) {
  // REQUIRES a non-null result. The rfind at position 0 is a prefix test, and the blank ending
  // each verb makes it match whole words only. "INSERT 0 2" passes and PQcmdTuples then gives "2";
  // "SELECT 5" fails the test and counts 0.
  const std::string_view tag = PQcmdStatus(result);
  bool changes = false;
  for (std::string_view verb : {"INSERT ", "UPDATE ", "DELETE ", "MERGE "})
    changes = changes || tag.rfind(verb, 0) == 0;
  const char* tuples = PQcmdTuples(result);
  return changes && tuples != nullptr && *tuples ? std::atoll(tuples) : 0;
}

// Parameters in libpq's form: texts for every kind but blobs (binary bytes).
struct Bound {
  // Owns the bytes that `values` points into, so this object must stay in place until the libpq
  // call that uses it has returned.
  std::vector<std::string> texts;
  std::vector<const char*> values;
  std::vector<int> lengths, formats;

  explicit Bound(const std::vector<TSqlParam>& params) {
    texts.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const TSqlParam& p = params[i];
      switch (p.kind) {
        // The text stays empty here; the second loop passes a null pointer instead, which is how
        // libpq marks SQL NULL. An empty string keeps a non-null pointer and so stays distinct
        // from NULL.
        case TSqlParam::kNull: break;
        case TSqlParam::kInteger: texts[i] = IntToStr(p.integer); break;
        case TSqlParam::kBoolean: texts[i] = p.integer ? "true" : "false"; break;
        case TSqlParam::kFloat: {
          char buffer[32];
          // 17 significant digits bring any finite double back unchanged. Non-finite values are
          // spelled out on the next line, in the words PostgreSQL reads, instead of using printf's
          // own.
          std::snprintf(buffer, sizeof buffer, "%.17g", p.real);
          texts[i] = std::isnan(p.real) ? "NaN" : std::isinf(p.real) ? (p.real > 0 ? "Infinity" : "-Infinity") : buffer;
          break;
        }
        // Takes texts, blobs and date-times; a date-time travels as its text form, not as the
        // number in `real`.
        default:
          // Text parameters travel NUL-terminated; a NUL would cut the value short.
          if (p.kind != TSqlParam::kBlob && p.text.find('\0') != std::string::npos) {
            throw ESqlError("Cannot bind SQL parameter " + IntToStr(static_cast<int64_t>(i) + 1) +
                                ": PostgreSQL text cannot hold a NUL character",
                            "22021");
          }
          texts[i] = p.text;
          break;
      }
    }
    for (size_t i = 0; i < params.size(); ++i) {
      values.push_back(params[i].kind == TSqlParam::kNull ? nullptr : texts[i].data());
      // libpq uses the length only for binary parameters, so it is what lets a blob contain NUL
      // bytes; for texts it is ignored.
      lengths.push_back(static_cast<int>(texts[i].size()));
      formats.push_back(params[i].kind == TSqlParam::kBlob ? 1 : 0);
    }
  }
  int Count() const { return static_cast<int>(values.size()); }
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the results of the statement that Run has just sent. The connection is borrowed and stays
// busy until Next has returned false or raised, or the cursor is destroyed, so no other statement
// can be sent on it before then.
class TPostgresCursor : public TSqlCursor {
 public:
  explicit TPostgresCursor(PGconn* conn) : conn_(conn) {}
  ~TPostgresCursor() override {
    PQclear(row_);
    // Drain what is left so the connection is ready for the next statement.
    if (!done_) {
      // Asks the server to stop, so that dropping a cursor early does not mean reading every
      // remaining row. It is only a request: the results still have to be read until PQgetResult
      // gives null, and any error among them is discarded.
      PGcancel* cancel = PQgetCancel(conn_);
      if (cancel != nullptr) {
        char buffer[256];
        PQcancel(cancel, buffer, sizeof buffer);
        PQfreeCancel(cancel);
      }
      while (PGresult* r = PQgetResult(conn_)) PQclear(r);
    }
  }

  bool Next() override {
    // After the end or a failure the connection may already serve another statement, so it must
    // not be touched again.
    if (done_) return false;
    // Frees the previous row, which ends the life of views that Text returned into it.
    PQclear(row_);
    row_ = nullptr;
    PGresult* result = PQgetResult(conn_);
    if (result == nullptr) {
      done_ = true;
      return false;
    }
    switch (PQresultStatus(result)) {
      case PGRES_SINGLE_TUPLE:
        row_ = result;
        if (!described_) Describe(result);
        return true;
      case PGRES_TUPLES_OK:
      case PGRES_COMMAND_OK: {
        // A query without rows sends no single-row result, so its columns are learned from this
        // closing one. After rows have been read they are already described and must not be
        // appended twice.
        if (!described_) Describe(result);
        changes_ = ChangedByCommand(result);
        PQclear(result);
        while (PGresult* r = PQgetResult(conn_)) PQclear(r);
        done_ = true;
        return false;
      }
      // `done_` is set before Fail throws: Fail drains the connection itself, so the destructor
      // must not cancel or drain again, and a later Next just returns false.
      default: done_ = true; Fail(conn_, result, "Cannot run the statement");  // the first error; the rest are dropped
    }
  }

  const std::vector<TSqlColumn>& Columns() override { return columns_; }
  bool IsNull(int c) override { return PQgetisnull(row_, 0, c) != 0; }
  int64_t Integer(int c) override {
    int64_t value;
    if (TryStrToInt64(Raw(c), value)) return value;
    Unreadable(c, "an integer");
  }
  double Float(int c) override {
    const std::string_view t = Raw(c);
    // The server's words for the special values are matched before the general number reader is
    // tried.
    if (t == "NaN") return std::nan("");
    if (t == "Infinity") return HUGE_VAL;
    if (t == "-Infinity") return -HUGE_VAL;
    double value;
    if (TryStrToFloat(t, value)) return value;
    Unreadable(c, "a number");
  }
  bool Boolean(int c) override {
    const std::string_view t = Raw(c);
    if (t == "t") return true;
    if (t == "f") return false;
    Unreadable(c, "a boolean");
  }
  double DateTime(int c) override {
    double value;
    // The reader ignores a trailing zone. That suits timestamptz because OpenPostgreSQLDatabase
    // sets the session to UTC, so the offset sent is zero.
    if (internal::ParseDateTimeText(Raw(c), value)) return value;
    Unreadable(c, "a date-time");
  }
  std::string_view Text(int c) override {
    if (columns_[static_cast<size_t>(c)].type != ftBlob) return Raw(c);
    // bytea in the hex output form: \x0102...
    const std::string_view t = Raw(c);
    // Two characters of prefix plus two per byte make the length even; a bare \x is an empty blob.
    if (t.size() < 2 || t[0] != '\\' || t[1] != 'x' || t.size() % 2 != 0) Unreadable(c, "bytea in hex form");
    bytes_.resize((t.size() - 2) / 2);
    for (size_t i = 0; i < bytes_.size(); ++i) {
      const int hi = HexValue(t[2 + 2 * i]), lo = HexValue(t[3 + 2 * i]);
      if (hi < 0 || lo < 0) Unreadable(c, "bytea in hex form");
      // For \x4a6f, six characters, bytes_ gets size 2: digits 4 and a give 4 * 16 + 10 = 74, then
      // 6 and f give 6 * 16 + 15 = 111.
      bytes_[i] = static_cast<char>(hi * 16 + lo);
    }
    return bytes_;
  }
  int64_t RowsChanged() override { return changes_; }

 private:
  // A view into `row_`, which holds exactly one row, hence row 0. libpq gives an empty string for
  // NULL, so callers must ask IsNull to tell the two apart.
  std::string_view Raw(int c) { return {PQgetvalue(row_, 0, c), static_cast<size_t>(PQgetlength(row_, 0, c))}; }

  void Describe(const PGresult* result) {
    described_ = true;
    for (int c = 0; c < PQnfields(result); ++c) {
      TSqlColumn column;
      column.name = PQfname(result, c);
      const int modifier = PQfmod(result, c);
      switch (PQftype(result, c)) {
        case kBool: column.type = ftBoolean; break;
        case kInt2: column.type = ftSmallint; break;
        case kInt4:
        case kOid: column.type = ftInteger; break;
        case kInt8: column.type = ftLargeint; break;
        case kFloat4:
        case kFloat8:
        case kNumeric: column.type = ftFloat; break;
        case kDate: column.type = ftDate; break;
        case kTime:
        case kTimeTz: column.type = ftTime; break;
        case kTimestamp:
        case kTimestampTz: column.type = ftDateTime; break;
        // This kind is what makes Text decode the hex form; other columns are handed out as the
        // server wrote them.
        case kBytea: column.type = ftBlob; break;
        case kVarchar:
        case kBpchar:
          // The type modifier holds the declared length plus 4 (-1: none).
          if (modifier > 4) {
            // VARCHAR(40) arrives with modifier 44 and gives size 40; a varchar without a length
            // has -1 and becomes a memo.
            column.type = ftString;
            column.size = modifier - 4;
          } else {
            column.type = ftMemo;
          }
          break;
        case kText:
        default: column.type = ftMemo; break;
      }
      columns_.push_back(column);
    }
  }

  [[noreturn]] void Unreadable(int c, const char* what) {
    throw ESqlError("Column \"" + columns_[static_cast<size_t>(c)].name + "\" holds '" + std::string(Raw(c)) +
                        "', which is not " + what,
                    "22000");
  }

  PGconn* conn_;
  // Owned; null except while there is a current row.
  PGresult* row_ = nullptr;
  std::vector<TSqlColumn> columns_;
  std::string bytes_;
  bool described_ = false;
  bool done_ = false;
  int64_t changes_ = 0;
};

// A named statement living in the server's session. It borrows the connection, so it must be
// destroyed before the database that prepared it.
class TPostgresStatement : public TSqlStatement {
 public:
  TPostgresStatement(PGconn* conn, std::string name) : conn_(conn), name_(std::move(name)) {}
  ~TPostgresStatement() override {
    // On a broken connection there is nothing to release, as prepared statements end with their
    // session.
    if (PQstatus(conn_) != CONNECTION_OK) return;
    const std::string sql = "DEALLOCATE " + name_;
    // The result is freed unread, so a failure here is ignored and the destructor does not raise.
    PQclear(PQexec(conn_, sql.c_str()));
  }
  int64_t Execute(const std::vector<TSqlParam>& params) override {
    Bound bound(params);
    PGresult* result = PQexecPrepared(conn_, name_.c_str(), bound.Count(), bound.values.data(), bound.lengths.data(),
                                      bound.formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result);
    // A null result reads as a fatal error status, so it goes to Fail too. PGRES_TUPLES_OK admits
    // writes with a RETURNING clause; their rows are dropped, and the count still comes from the
    // command tag.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(conn_, result, "Cannot run the statement");
    const int64_t changed = ChangedByCommand(result);
    PQclear(result);
    return changed;
  }

 private:
  PGconn* conn_;
  std::string name_;
};

// Owns the connection and closes it on destruction; the cursors and statements it hands out hold
// the bare pointer and must be gone by then.
class TPostgresDatabase : public TDatabase {
 public:
  explicit TPostgresDatabase(PGconn* conn) : conn_(conn) {}
  ~TPostgresDatabase() override { PQfinish(conn_); }
  TDatabaseBackend Backend() const override { return TDatabaseBackend::dbPostgreSQL; }

 protected:
  std::unique_ptr<TSqlCursor> Run(const std::string& sql, const std::vector<Variant>& params) override {
    CheckConnection();
    std::vector<TSqlParam> converted;
    converted.reserve(params.size());
    for (const Variant& v : params) converted.push_back(internal::ParamFromVariant(v));
    Bound bound(converted);
    // Only sends: an error the server finds in the statement surfaces at the cursor's first Next.
    // libpq has copied the parameters when this returns, so `bound` may go out of scope. The null
    // type list leaves parameter types to the server.
    if (PQsendQueryParams(conn_, sql.c_str(), bound.Count(), nullptr, bound.values.data(), bound.lengths.data(),
                          bound.formats.data(), 0) == 0) {
      Fail(conn_, nullptr, "Cannot send the statement");
    }
    auto cursor = std::make_unique<TPostgresCursor>(conn_);
    // Has to come after the send and before the first PQgetResult, or libpq would collect the
    // whole result in memory.
    PQsetSingleRowMode(conn_);
    return cursor;
  }
  std::unique_ptr<TSqlStatement> Prepare(const std::string& sql) override {
    CheckConnection();
    // The counter only grows, so names (zor_s1, zor_s2, ...) do not repeat within a session, even
    // after a failed prepare. They need no quoting in DEALLOCATE.
    const std::string name = "zor_s" + IntToStr(++statements_);
    PGresult* result = PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr);
    if (PQresultStatus(result) != PGRES_COMMAND_OK) Fail(conn_, result, "Cannot prepare the statement");
    PQclear(result);
    return std::make_unique<TPostgresStatement>(conn_, name);
  }
  std::string Placeholder(int index) const override { return "$" + IntToStr(index); }
  TTransactionState TransactionState() const override {
    // Read from libpq's local state, without a round trip to the server.
    switch (PQtransactionStatus(conn_)) {
      case PQTRANS_IDLE: return TTransactionState::tsNone;
      case PQTRANS_INERROR: return TTransactionState::tsAborted;
      case PQTRANS_UNKNOWN: return TTransactionState::tsLost;
      default: return TTransactionState::tsOpen;  // in a transaction, or a command under way
    }
  }
  bool KeepsValuesAsGiven() const override { return false; }

 private:
  void CheckConnection() {
    // Sees only a loss libpq has already noticed; one that happened since shows up as a failure of
    // the call that follows.
    if (PQstatus(conn_) != CONNECTION_OK) {
      throw ESqlConnectionError("The connection to the server was lost: " + Trimmed(PQerrorMessage(conn_)), "08003");
    }
  }

  PGconn* conn_;
  int64_t statements_ = 0;
};

// A plain substring test: "keepalives_idle=5" also counts as mentioning "keepalives", and then
// none of the four keepalive defaults is added.
bool Mentions(const std::string& conninfo, const char* key) { return conninfo.find(key) != std::string::npos; }

}  // namespace

std::unique_ptr<TDatabase> OpenPostgreSQLDatabase(const std::string& conninfo, const TConnectOptions& options) {
  // The caller's string first; defaults only for what it leaves unset. libpq
  // takes a URI or key/value pairs as "dbname", and the rest as overrides.
  std::vector<const char*> keys{"dbname"}, values{conninfo.c_str()};
  const std::string timeout = "10";
  if (!Mentions(conninfo, "connect_timeout")) keys.push_back("connect_timeout"), values.push_back(timeout.c_str());
  if (!Mentions(conninfo, "keepalives")) {
    // With these values a silent peer is given up after about 30 + 3 * 10 = 60 seconds.
    keys.insert(keys.end(), {"keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count"});
    values.insert(values.end(), {"1", "30", "10", "3"});
  }
  // Added without asking Mentions, and placed after "dbname" so that it overrides the caller's
  // string: names and texts are exchanged as UTF-8 throughout.
  keys.push_back("client_encoding"), values.push_back("UTF8");
  keys.push_back(nullptr), values.push_back(nullptr);
  // The final 1 lets libpq expand "dbname" as a whole connection string; with 0 it would be taken
  // as a plain database name.
  PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
  if (conn == nullptr) throw ESqlConnectionError("Cannot connect to PostgreSQL: out of memory", "08001");
  if (PQstatus(conn) != CONNECTION_OK) {
    const std::string message = Trimmed(PQerrorMessage(conn));
    // A failed attempt still returns an object that must be freed, after its message has been
    // copied.
    PQfinish(conn);
    throw ESqlConnectionError("Cannot connect to PostgreSQL: " + message, "08001");
  }
  // The server's notices ("table does not exist, skipping") are not errors;
  // libpq would print them.
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr);
  // From here `db` owns the connection, so a setting below that raises also closes it.
  auto db = std::make_unique<TPostgresDatabase>(conn);
  // UTC for timestamptz text, ISO dates, and a bound on every statement.
  db->Execute("SET TimeZone = 'UTC'");
  db->Execute("SET DateStyle = 'ISO, YMD'");
  // The server reads a bare number as milliseconds, and 0 turns the limit off.
  db->Execute("SET statement_timeout = " + IntToStr(options.statementTimeoutMs));
  return db;
}

}  // namespace platform
