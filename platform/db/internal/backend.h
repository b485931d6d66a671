// Private to the database bridge: what a backend provides to TDatabase, and
// the shared helpers of the two backends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/fields.h"

namespace platform {

// A parameter in the neutral form the backends bind.
struct TSqlParam {
  enum Kind { kNull, kInteger, kFloat, kBoolean, kText, kBlob, kDateTime } kind = kNull;
  int64_t integer = 0;
  double real = 0;   // kFloat; kDateTime: days since 1899-12-30
  std::string text;  // kText: UTF-8; kBlob: the bytes; kDateTime: its text form
};

// One result column: its UTF-8 name and the field kind it maps to.
struct TSqlColumn {
  std::string name;
  TFieldType type = ftMemo;
  int size = 0;  // ftString: the declared length
};

// The rows of one statement, read forward once. Columns() is valid after the
// first Next (or when Next returned false at once). Cell readers REQUIRE a
// current row; each converts the backend's stored form to the column's kind
// and raises ESqlError when it cannot.
class TSqlCursor {
 public:
  virtual ~TSqlCursor() = default;
  virtual bool Next() = 0;
  virtual const std::vector<TSqlColumn>& Columns() = 0;
  virtual bool IsNull(int column) = 0;
  virtual int64_t Integer(int column) = 0;
  virtual double Float(int column) = 0;
  virtual bool Boolean(int column) = 0;
  virtual double DateTime(int column) = 0;
  // UTF-8 text, or the bytes of a blob; valid until the next Next.
  virtual std::string_view Text(int column) = 0;
  // Rows the statement changed (after the last Next).
  virtual int64_t RowsChanged() = 0;
};

// A prepared statement run once per row of a write.
class TSqlStatement {
 public:
  virtual ~TSqlStatement() = default;
  // Binds `params` in order and runs; returns the rows changed.
  virtual int64_t Execute(const std::vector<TSqlParam>& params) = 0;
};

namespace internal {

// The neutral form of a parameter variant (texts to UTF-8).
TSqlParam ParamFromVariant(const Variant& value);
// The text form of a date-time parameter: "yyyy-mm-dd hh:nn:ss.zzz".
std::string DateTimeParamText(double value);
// Reads "yyyy-mm-dd", "yyyy-mm-dd[ T]hh:nn[:ss[.fff…]]" with an optional
// trailing zone ("Z", "+hh", "+hh:mm", ignored), or "hh:nn[:ss[.fff…]]".
bool ParseDateTimeText(std::string_view text, double& value);
// Unix seconds and Julian days to days since 1899-12-30.
double FromUnixSeconds(double seconds);
double FromJulianDay(double julianDay);
// The field kind of a declared SQL type ("VARCHAR(40)", "bigint", ...), the
// length in `size` for strings. Unknown or empty types give ftMemo.
TFieldType KindOfDeclaredType(std::string_view declared, int& size);

}  // namespace internal

// Backends, one file each.
std::unique_ptr<TDatabase> OpenSQLiteDatabase(const std::string& path, const TConnectOptions& options);
std::unique_ptr<TDatabase> OpenPostgreSQLDatabase(const std::string& conninfo, const TConnectOptions& options);

}  // namespace platform
