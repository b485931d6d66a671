// TDatabase: the parts both backends share: connection strings, query
// results into client datasets, writing datasets back, transactions and
// identifier quoting.
#include "platform/db/database.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/datetime.h"
#include "platform/db/internal/backend.h"
#include "platform/db/internal/values.h"
#include "platform/strings.h"

namespace platform {
namespace {

// Moves rows between SQL cursors and datasets on top of operations such as Run, Prepare,
// Placeholder and TransactionState. Reading turns cursor columns into fields through NewField and
// then fills them row by row. Writing turns fields into TSqlParam values, fits them to the column
// kinds where the database needs it, and runs prepared statements inside a transaction or
// savepoint. Text is UTF-8 on the database side and in the system code page in the dataset. The
// transaction calls weigh the state the database reports against transaction_started_, and the
// helpers at the end convert variants, date-times and declared type names.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Database text (UTF-8) in the system code page; ASCII passes as it is.
std::string FromDatabaseText(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return ToAnsi(FromUtf8(utf8));
}

std::string ToDatabaseText(std::string_view ansi) {
  if (IsAscii(ansi)) return std::string(ansi);
  return ToUtf8(FromAnsi(ansi));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

TField* NewField(const TSqlColumn& column) {
  switch (column.type) {
    case ftString: {
      auto* f = new TStringField();
      // Without a declared size the field keeps its default one; QueryInto widens it when a longer
      // text arrives.
      if (column.size > 0) f->SetSize(column.size);
      return f;
    }
    case ftSmallint:
    case ftInteger: return new TIntegerField(nullptr, column.type);
    case ftLargeint: return new TLargeintField();
    case ftFloat: return new TFloatField();
    case ftBoolean: return new TBooleanField();
    case ftDate:
    case ftTime:
    case ftDateTime: return new TDateTimeField(nullptr, column.type);
    case ftBlob: return new TBlobField();
    default: return new TMemoField();
  }
}

// Frees the fields of a closed dataset and clears its definitions.
void DropFields(TDataSet& dataset) {
  // Closing comes before the fields go. The loop below ends only because deleting a field also
  // takes it out of the dataset.
  dataset.Close();
  while (dataset.FieldCount() > 0) delete dataset.Fields()[dataset.FieldCount() - 1];
  dataset.FieldDefs().Clear();
}

// The value of `field` on the current row as a parameter.
TSqlParam ParamFromField(const TField& field) {
  TSqlParam p;
  // A null field yields the untouched parameter, which stands for SQL NULL whatever the field's
  // type.
  if (field.IsNull()) return p;
  switch (internal::KindOf(field.DataType())) {
    case internal::ValueKind::kInteger:
      p.kind = TSqlParam::kInteger;
      p.integer = field.AsLargeInt();
      break;
    case internal::ValueKind::kFloat:
      p.kind = TSqlParam::kFloat;
      p.real = field.AsFloat();
      break;
    case internal::ValueKind::kBoolean:
      p.kind = TSqlParam::kBoolean;
      p.integer = field.AsBoolean() ? 1 : 0;
      break;
    case internal::ValueKind::kDateTime:
      p.kind = TSqlParam::kDateTime;
      p.real = field.AsDateTime();
      p.text = internal::DateTimeParamText(p.real);
      // The text has a fixed layout, so it is cut by position: from "2024-03-05 08:30:00.000" a
      // time field keeps "08:30:00.000" (from offset 11) and a date field "2024-03-05" (the first
      // 10 characters).
      if (field.DataType() == ftTime) p.text = p.text.substr(11);
      if (field.DataType() == ftDate) p.text.resize(10);
      break;
    case internal::ValueKind::kText:
      // Blob bytes go out unchanged; converting them between code pages as text would corrupt
      // them.
      if (field.DataType() == ftBlob) {
        p.kind = TSqlParam::kBlob;
        p.text = field.AsString();
      } else {
        p.kind = TSqlParam::kText;
        p.text = ToDatabaseText(field.AsString());
      }
      break;
  }
  return p;
}

[[noreturn]] void NotOfColumnKind(const TSqlParam& p, const TSqlColumn& column, int64_t row, const char* kind) {
  // 17 significant digits identify a double exactly, so the message shows the very value that was
  // refused.
  const std::string value = p.kind == TSqlParam::kBlob    ? "a blob"
                            : p.kind == TSqlParam::kFloat ? "the number " + FloatToStrGeneral(p.real, 17)
                                                          : "'" + p.text + "'";
  throw ESqlError(
      "Cannot write row " + IntToStr(row) + " into column \"" + column.name + "\": " + value + " is not " + kind,
      "SQLITE_MISMATCH");
}

// Makes `p` a value of the kind of `column`, as a database that keeps values
// as given (SQLite) will read it back: texts become booleans and numbers.
// Raises for a value the column's reader would refuse.
void FitToColumn(TSqlParam& p, const TSqlColumn& column, int64_t row) {
  // NULL fits a column of whatever kind; a NOT NULL rule is left to the database.
  if (p.kind == TSqlParam::kNull) return;
  const bool text = p.kind == TSqlParam::kText;
  const bool notNumeric = p.kind == TSqlParam::kDateTime || p.kind == TSqlParam::kBlob;
  switch (internal::KindOf(column.type)) {
    case internal::ValueKind::kBoolean: {
      bool value = false;
      if (notNumeric || (text && !internal::TryTextToBool(p.text, value))) NotOfColumnKind(p, column, row, "a boolean");
      // Only texts are rewritten. Numbers and booleans pass as they are, and date-times and blobs
      // have been refused above.
      if (text) p = TSqlParam{TSqlParam::kBoolean, value ? 1 : 0, 0, {}};
      return;
    }
    case internal::ValueKind::kInteger: {
      // A whole number: an integer text, or a number (or number text) without a fraction.
      int64_t whole = 0;
      // Integer texts are tried before the route through double, which is exact only up to 2^53:
      // "9007199254740993" would lose its last digit there.
      if (text && TryStrToInt64(p.text, whole)) {
        p = TSqlParam{TSqlParam::kInteger, whole, 0, {}};
        return;
      }
      double real = p.real;
      if (notNumeric || (text && !TryStrToFloat(p.text, real))) NotOfColumnKind(p, column, row, "an integer");
      // "12.0" gives 12 and passes, while "12.5" does not. The limit 9.2e18 lies just below 2^63,
      // so the cast below cannot overflow; NaN and infinity fail the test too.
      const bool fraction = !(real == std::trunc(real) && std::fabs(real) < 9.2e18);
      // Integer and boolean parameters skip the fraction test, since their value is in p.integer
      // and not in p.real.
      if ((text || p.kind == TSqlParam::kFloat) && fraction) NotOfColumnKind(p, column, row, "an integer");
      if (text) p = TSqlParam{TSqlParam::kInteger, static_cast<int64_t>(real), 0, {}};
      return;
    }
    case internal::ValueKind::kFloat: {
      double value = 0;
      if (notNumeric || (text && !TryStrToFloat(p.text, value))) NotOfColumnKind(p, column, row, "a number");
      if (text) p = TSqlParam{TSqlParam::kFloat, 0, value, {}};
      return;
    }
    case internal::ValueKind::kDateTime: {
      double value = 0;
      // A text is parsed only to prove that it can be read back; the parameter keeps its original
      // text. Numbers pass without a check.
      if (p.kind == TSqlParam::kBlob || (text && !internal::ParseDateTimeText(p.text, value))) {
        NotOfColumnKind(p, column, row, "a date-time");
      }
      return;
    }
    case internal::ValueKind::kText: return;
  }
}

}  // namespace

std::unique_ptr<TDatabase> TDatabase::Open(const std::string& connection, const TConnectOptions& options) {
  std::string_view c = connection;
  // An empty string means an in-memory database, whereas "sqlite:" with nothing after it reaches
  // the error below.
  if (c.empty() || c == ":memory:" || c == "sqlite::memory:") return OpenSQLiteDatabase(":memory:", options);
  if (StartsWith(c, "postgresql://") || StartsWith(c, "postgres://"))
    return OpenPostgreSQLDatabase(connection, options);
  // The URL forms were handled above with their prefix intact, so what is left is "postgresql:"
  // before plain parameters: "postgresql:host=db" is passed on as "host=db".
  if (StartsWith(c, "postgresql:")) return OpenPostgreSQLDatabase(std::string(c.substr(11)), options);
  if (StartsWith(c, "sqlite:")) c.remove_prefix(7);
  if (c.empty()) throw ESqlError("Cannot open the database: the connection string names no file", "");
  return OpenSQLiteDatabase(std::string(c), options);
}

int64_t TDatabase::Execute(const std::string& sql, const std::vector<Variant>& params) {
  std::unique_ptr<TSqlCursor> cursor = Run(sql, params);
  // The cursor is run to its end, discarding rows, so that the statement has finished before the
  // count of changed rows is read.
  while (cursor->Next()) {
  }
  return cursor->RowsChanged();
}

void TDatabase::QueryInto(TClientDataSet& dataset, const std::string& sql, const std::vector<Variant>& params) {
  if (dataset.Active()) throw EDatabaseError("Cannot load a query into the open dataset '" + dataset.Name() + "'");
  // The dataset's own fields are replaced, not matched: whatever it had before is deleted and
  // rebuilt from the columns of the result.
  DropFields(dataset);
  try {
    std::unique_ptr<TSqlCursor> cursor = Run(sql, params);
    // The cursor steps once before its columns are read. The outcome stays in `more`, so the first
    // row is still loaded by the loop and an empty result still gives an open dataset with fields.
    bool more = cursor->Next();
    const std::vector<TSqlColumn>& columns = cursor->Columns();
    for (const TSqlColumn& column : columns) {
      // The unique_ptr frees the field if naming or attaching it throws; ownership is given up
      // only once the dataset has accepted it.
      std::unique_ptr<TField> field(NewField(column));
      field->SetFieldName(FromUtf8(column.name));
      field->SetDataSet(&dataset);
      field.release();  // the dataset owns it now
    }
    dataset.CreateDataSet();
    const int count = static_cast<int>(columns.size());
    std::vector<std::string> texts(columns.size());
    while (more) {
      // Texts first, so a string field can be widened (closed) before the row starts.
      bool widen = false;
      for (int i = 0; i < count; ++i) {
        const TSqlColumn& column = columns[static_cast<size_t>(i)];
        // A null leaves the text of an earlier row in `texts`, so the later loops must ask IsNull
        // again before they use an entry.
        if (internal::KindOf(column.type) != internal::ValueKind::kText || cursor->IsNull(i)) continue;
        texts[static_cast<size_t>(i)] =
            column.type == ftBlob ? std::string(cursor->Text(i)) : FromDatabaseText(cursor->Text(i));
        TField* f = dataset.Fields()[i];
        if (column.type == ftString && texts[static_cast<size_t>(i)].size() > static_cast<size_t>(f->Size())) {
          widen = true;
        }
      }
      if (widen) {
        dataset.Close();  // keeps the rows
        for (int i = 0; i < count; ++i) {
          TField* f = dataset.Fields()[i];
          const size_t need = texts[static_cast<size_t>(i)].size();
          if (f->DataType() == ftString && !cursor->IsNull(i) && need > static_cast<size_t>(f->Size())) {
            // The size at least doubles, which keeps the number of reopenings low when texts grow
            // slowly: size 20 becomes 40 for a text of 25 bytes, but 100 for one of 100 bytes.
            f->SetSize(static_cast<int>(
                std::min<size_t>(std::max<size_t>(need, 2 * static_cast<size_t>(f->Size())), INT32_MAX)));
          }
        }
        dataset.Open();
      }
      dataset.Append();
      for (int i = 0; i < count; ++i) {
        TField* f = dataset.Fields()[i];
        if (cursor->IsNull(i)) continue;  // a new row starts null
        switch (internal::KindOf(columns[static_cast<size_t>(i)].type)) {
          case internal::ValueKind::kInteger: f->SetAsLargeInt(cursor->Integer(i)); break;
          case internal::ValueKind::kFloat: f->SetAsFloat(cursor->Float(i)); break;
          case internal::ValueKind::kBoolean: f->SetAsBoolean(cursor->Boolean(i)); break;
          case internal::ValueKind::kDateTime: f->SetAsDateTime(cursor->DateTime(i)); break;
          case internal::ValueKind::kText: f->SetAsString(texts[static_cast<size_t>(i)]); break;
        }
      }
      dataset.Post();
      more = cursor->Next();
    }
    dataset.First();
  } catch (...) {
    // A failure halfway leaves the dataset closed and without fields, not partly loaded. The
    // caller can use it again for another query.
    DropFields(dataset);
    throw;
  }
}

std::unique_ptr<TClientDataSet> TDatabase::Query(const std::string& sql, const std::vector<Variant>& params) {
  auto dataset = std::make_unique<TClientDataSet>();
  QueryInto(*dataset, sql, params);
  return dataset;
}

void TDatabase::LoadMasterDetail(TClientDataSet& master, const std::string& masterSql,
                                 const std::vector<Variant>& masterParams, TDataSource& masterSource,
                                 TClientDataSet& detail, const std::string& detailSql,
                                 const std::vector<Variant>& detailParams, const std::u16string& masterFields,
                                 const std::u16string& indexFieldNames) {
  // Both queries are loaded in full before the link is made, so both datasets must be closed on
  // entry. The setters below then act on open datasets and check the key fields at once, which
  // lets a wrong name raise here.
  QueryInto(master, masterSql, masterParams);
  QueryInto(detail, detailSql, detailParams);
  masterSource.SetDataSet(&master);
  // The detail keeps the address of masterSource, not a copy of it.
  detail.SetDataSource(&masterSource);
  detail.SetIndexFieldNames(indexFieldNames);
  detail.SetMasterFields(masterFields);
  master.First();
}

int64_t TDatabase::WriteDataSet(TDataSet& dataset, const std::string& table, TWriteMode mode,
                                const std::u16string& keyFields) {
  if (!dataset.Active()) throw EDatabaseError("Cannot write the closed dataset '" + dataset.Name() + "'");
  const std::string quotedTable = QuoteIdentifier(table);
  std::vector<TField*> keys;
  for (const std::u16string& name : internal::SplitFieldNames(keyFields)) keys.push_back(dataset.FieldByName(name));
  // Without keys the UPDATE would have an empty WHERE clause; a plain insert needs none.
  if (mode != TWriteMode::wmInsert && keys.empty()) {
    throw EDatabaseError("Cannot update the table " + quotedTable + " by key: no key fields given");
  }
  std::vector<TField*> all, others;
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    TField* f = dataset.Fields()[i];
    all.push_back(f);
    if (std::find(keys.begin(), keys.end(), f) == keys.end()) others.push_back(f);
  }
  if (all.empty()) throw EDatabaseError("Cannot write the dataset '" + dataset.Name() + "': it has no fields");
  auto column = [](const TField* f) { return QuoteIdentifier(ToUtf8(f->FieldName())); };

  std::string insertSql = "INSERT INTO " + quotedTable + " (";
  for (size_t i = 0; i < all.size(); ++i) insertSql += (i ? ", " : "") + column(all[i]);
  insertSql += ") VALUES (";
  for (size_t i = 0; i < all.size(); ++i) insertSql += (i ? ", " : "") + Placeholder(static_cast<int>(i) + 1);
  insertSql += ")";
  // UPDATE: the non-key columns first, then the keys; with only key columns
  // the keys are set to themselves, so the statement still finds the row.
  std::vector<TField*> updateOrder = others.empty() ? keys : others;
  // With the fields id and name and the key id, this builds UPDATE "t" SET "name" = first
  // placeholder WHERE "id" = second placeholder.
  std::string updateSql = "UPDATE " + quotedTable + " SET ";
  for (size_t i = 0; i < updateOrder.size(); ++i) {
    updateSql += (i ? ", " : "") + column(updateOrder[i]) + " = " + Placeholder(static_cast<int>(i) + 1);
  }
  updateSql += " WHERE ";
  for (size_t i = 0; i < keys.size(); ++i) {
    // Numbering continues after the SET list: with two SET columns the first key gets placeholder
    // 3.
    updateSql +=
        (i ? " AND " : "") + column(keys[i]) + " = " + Placeholder(static_cast<int>(updateOrder.size() + i) + 1);
  }
  // The keys are appended so that the list matches the placeholders one for one. When there are
  // only key columns, each key is therefore bound twice, once for SET and once for WHERE.
  updateOrder.insert(updateOrder.end(), keys.begin(), keys.end());

  // The column of each field, with its kind where values must be fitted to it.
  const bool fit = KeepsValuesAsGiven();
  std::vector<TSqlColumn> columns(all.size());
  if (fit) {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < all.size(); ++i) sql += (i ? ", " : "") + column(all[i]);
    // The condition is false for all rows, so nothing is fetched; the query serves to learn the
    // column types, in the same order as `all`.
    std::unique_ptr<TSqlCursor> described = Run(sql + " FROM " + quotedTable + " WHERE 0 = 1", {});
    described->Next();
    columns = described->Columns();
  }
  std::vector<const TSqlColumn*> allColumns, updateColumns;
  // These pointers refer into `columns`, which must not be resized or reassigned from here on.
  for (size_t i = 0; i < all.size(); ++i) allColumns.push_back(&columns[i]);
  for (const TField* f : updateOrder) {
    // A field's position in `all` is also the position of its column, which carries the column
    // kinds over to the different order of the UPDATE.
    updateColumns.push_back(&columns[static_cast<size_t>(std::find(all.begin(), all.end(), f) - all.begin())]);
  }
  // The values of `fields` on the current row, the `row`-th written.
  auto params = [&](const std::vector<TField*>& fields, const std::vector<const TSqlColumn*>& at, int64_t row) {
    std::vector<TSqlParam> out;
    for (size_t i = 0; i < fields.size(); ++i) {
      out.push_back(ParamFromField(*fields[i]));
      if (fit) FitToColumn(out.back(), *at[i], row);
    }
    return out;
  };

  const bool nested = InTransaction();
  // Inside a caller's transaction a savepoint is used, so a failure undoes just this write and
  // leaves the caller's earlier work in place. Otherwise the write gets a transaction of its own
  // and is stored completely or not at all.
  Execute(nested ? "SAVEPOINT zor_write" : "BEGIN");
  int64_t written = 0;
  // The statements outlive the transaction's end below: releasing one may
  // need a transaction that a failed statement has not aborted.
  std::unique_ptr<TSqlStatement> insert, update;
  try {
    // Insert mode prepares one statement, update mode the other, and the remaining mode both: it
    // tries the UPDATE first and inserts when no row matched.
    if (mode != TWriteMode::wmUpdate) insert = Prepare(insertSql);
    if (mode != TWriteMode::wmInsert) update = Prepare(updateSql);
    dataset.First();
    while (!dataset.Eof()) {
      bool stored = false;
      if (update) {
        // A changed-row count above zero means the key exists. `written + 1` is the row's number
        // counted from 1, used in error messages.
        stored = update->Execute(params(updateOrder, updateColumns, written + 1)) > 0;
        if (!stored && mode == TWriteMode::wmUpdate) {
          throw ESqlError("No row of " + quotedTable + " has the key of row " + IntToStr(written + 1) + " to update",
                          "");
        }
      }
      // `insert` cannot be null here: in update mode a row that was not found has already raised
      // an error above.
      if (!stored) insert->Execute(params(all, allColumns, written + 1));
      ++written;
      dataset.Next();
    }
    Execute(nested ? "RELEASE SAVEPOINT zor_write" : "COMMIT");
  } catch (...) {
    // Only what the database has not undone itself: a full disk makes
    // SQLite roll back the whole transaction, a failed COMMIT makes
    // PostgreSQL do so. The error raised stays the first one.
    try {
      if (InTransaction()) {
        if (nested) {
          // Rolling back to a savepoint undoes the changes but keeps the savepoint itself, so it
          // has to be released as well.
          Execute("ROLLBACK TO SAVEPOINT zor_write");
          Execute("RELEASE SAVEPOINT zor_write");
        } else {
          Execute("ROLLBACK");
        }
      }
    } catch (const Exception&) {
      // The connection is gone: the server drops the open transaction itself.
    }
    // Rethrows the error that stopped the write, even if the rollback failed with one of its own.
    throw;
  }
  return written;
}

bool TDatabase::InTransaction() const {
  const TTransactionState state = TransactionState();
  // An aborted transaction counts as active, because it still has to be ended with ROLLBACK before
  // a new one can begin.
  return state == TTransactionState::tsOpen || state == TTransactionState::tsAborted;
}

void TDatabase::StartTransaction() {
  if (InTransaction()) throw EDatabaseError("A transaction is already active");
  Execute("BEGIN");
  // Set only after BEGIN has succeeded, so a failed start leaves nothing for Commit or Rollback to
  // end.
  transaction_started_ = true;
}

void TDatabase::Commit() {
  const TTransactionState state = TransactionState();
  if (state == TTransactionState::tsNone) {
    // The flag tells two cases apart when the database reports no transaction: never started, or
    // started here and since rolled back by the database. The second raises as well, so that the
    // caller does not take the lost changes for stored.
    if (!transaction_started_) throw EDatabaseError("No transaction is active");
    transaction_started_ = false;
    throw ESqlError("Cannot commit: the database rolled the transaction back after an earlier error", "");
  }
  if (state == TTransactionState::tsAborted) {
    // Cleared before the ROLLBACK, so the flag is down even if that statement throws.
    transaction_started_ = false;
    Execute("ROLLBACK");
    throw ESqlError("Cannot commit: a statement of the transaction failed, so it was rolled back", "25P02");
  }
  Execute("COMMIT");  // when it fails, the database says whether the transaction is still open
  // If COMMIT throws, this line is not reached and the flag stays set, so a following Rollback is
  // accepted whether or not the transaction survived.
  transaction_started_ = false;
}

void TDatabase::Rollback() {
  const bool open = InTransaction();
  // A transaction the database has already ended is no error here: the flag is cleared and no
  // statement is sent.
  if (!open && !transaction_started_) throw EDatabaseError("No transaction is active");
  transaction_started_ = false;
  if (open) Execute("ROLLBACK");
}

std::string TDatabase::QuoteIdentifier(std::string_view name) {
  if (name.empty()) throw ESqlError("Invalid SQL identifier: the name is empty", "");
  // PostgreSQL by default cuts identifiers at 63 bytes, so two long names could end up as the same
  // one. The limit counts bytes, not characters, which matters for names outside ASCII.
  if (name.size() > 63) {
    throw ESqlError(
        "Invalid SQL identifier: the name has " + IntToStr(static_cast<int64_t>(name.size())) + " bytes, more than 63",
        "");
  }
  std::string quoted = "\"";
  for (char c : name) {
    // The cast keeps UTF-8 bytes from 0x80 up from looking negative, and so like control
    // characters, where char is signed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      throw ESqlError("Invalid SQL identifier: the name holds a control character", "");
    }
    // A quote inside the name is doubled, so it cannot end the identifier: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

Variant BlobParam(std::string_view bytes) {
  std::vector<Variant> items;
  items.reserve(bytes.size());
  // Each byte becomes an item of its own as uint8_t, the form ParamFromVariant expects of a blob.
  // Empty input gives an empty array, not a null.
  for (char c : bytes) items.emplace_back(static_cast<uint8_t>(c));
  return Variant::Array(std::move(items));
}

// --- Shared helpers of the backends ---------------------------------------------

namespace internal {

TSqlParam ParamFromVariant(const Variant& value) {
  TSqlParam p;
  // Both empty and null variants are bound as SQL NULL.
  if (value.IsEmpty() || value.IsNull()) return p;
  if (value.IsArray()) {
    p.kind = TSqlParam::kBlob;
    for (const Variant& item : value.Items()) {
      // Only byte arrays have a meaning as a parameter; one item of another type refuses the whole
      // array.
      if (item.VarType() != varByte) throw EConvertError("Cannot bind a variant array of other items than bytes");
      p.text += static_cast<char>(item.RawUInt());
    }
    return p;
  }
  switch (value.VarType()) {
    case varBoolean:
      p.kind = TSqlParam::kBoolean;
      p.integer = value.ToBool() ? 1 : 0;
      return p;
    case varSingle:
    case varDouble:
    case varCurrency:
      p.kind = TSqlParam::kFloat;
      p.real = value.ToDouble();
      return p;
    case varDate:
      p.kind = TSqlParam::kDateTime;
      // Both forms are filled in, the number and its text, as ParamFromField does, so a backend
      // can bind whichever it needs.
      p.real = value.ToDouble();
      p.text = DateTimeParamText(p.real);
      return p;
    case varOleStr:
    case varUString:
      p.kind = TSqlParam::kText;
      p.text = ToUtf8(value.RawText16());
      return p;
    case varString:
      p.kind = TSqlParam::kText;
      p.text = ToDatabaseText(value.RawText8());
      return p;
    default:
      // Reached by the types not named above: numeric ones are bound as 64-bit integers, which is
      // why the fractional types must be handled before this point.
      if (value.IsNumeric()) {
        p.kind = TSqlParam::kInteger;
        p.integer = value.ToInt64();
        return p;
      }
      throw EConvertError("Cannot bind a variant of type " + IntToHex(value.VarType(), 4) + " as a SQL parameter");
  }
}

std::string DateTimeParamText(double value) {
  TDateFields d = DecodeDateTime(value);
  char buffer[64];
  // Zero-padded parts give years of four digits a constant width, which ParamFromField relies on
  // when it cuts out the date or the time. The value 0.5 gives "1899-12-30 12:00:00.000".
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day, d.hour, d.minute,
                d.second, d.millisecond);
  return buffer;
}

namespace {

bool Digits(std::string_view text, size_t& pos, size_t count, int& value) {
  // Exactly `count` digits are required, and `pos` moves only on success, so a failed call leaves
  // the position where it was.
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return true;
}

// "hh:nn[:ss[.fff…]]" from `pos`; the fraction is rounded to milliseconds.
bool ParseTime(std::string_view text, size_t& pos, double& value) {
  int h, n, s = 0;
  // The order of the tests matters: the length is checked before each character is read, and `pos`
  // steps past the colon within the same expression.
  if (!Digits(text, pos, 2, h) || pos >= text.size() || text[pos++] != ':' || !Digits(text, pos, 2, n)) return false;
  double fraction = 0;
  if (pos < text.size() && text[pos] == ':') {
    ++pos;
    if (!Digits(text, pos, 2, s)) return false;
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      double scale = 0.1;
      size_t start = pos;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        fraction += (text[pos++] - '0') * scale;
        scale /= 10;
      }
      // A point must be followed by at least one digit, so "12:30:05." is refused.
      if (pos == start) return false;
    }
  }
  if (h > 24 || n > 59 || s > 60) return false;
  // The result is a fraction of a day: "06:30" is 23400 seconds, and 23400 / 86400 gives about
  // 0.2708.
  value = (h * 3600.0 + n * 60.0 + s + fraction) / 86400.0;
  return true;
}

}  // namespace

bool ParseDateTimeText(std::string_view text, double& value) {
  size_t pos = 0;
  // A colon at index 2 marks a time without a date, since a date has a year digit there. Such a
  // text must be used up entirely, so a zone suffix is not accepted on it.
  if (text.size() >= 5 && text[2] == ':') {
    return ParseTime(text, pos, value) && pos == text.size();
  }
  int y, m, d;
  if (!Digits(text, pos, 4, y) || pos >= text.size() || text[pos++] != '-' || !Digits(text, pos, 2, m) ||
      pos >= text.size() || text[pos++] != '-' || !Digits(text, pos, 2, d)) {
    return false;
  }
  TDateTime date;
  // Digits checks only the shape; dates that do not exist, such as February 30, are refused here.
  if (!TryEncodeDate(y, m, d, date)) return false;
  double time = 0;
  if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) {
    ++pos;
    if (!ParseTime(text, pos, time)) return false;
  }
  // A zone suffix: the session shows UTC (PostgreSQL), so it is dropped.
  if (pos < text.size() && (text[pos] == 'Z' || text[pos] == '+' || text[pos] == '-')) pos = text.size();
  // Whatever is left after the date, time and zone makes the text invalid instead of being
  // ignored.
  if (pos != text.size()) return false;
  // Days before 1899-12-30 count the time backwards from the date.
  value = date < 0 ? date - time : date + time;
  return true;
}

// 25569 is the number of days from 1899-12-30, day zero of a TDateTime, to 1970-01-01. So 0
// seconds gives 25569.0 and 86400 seconds 25570.0.
double FromUnixSeconds(double seconds) { return 25569.0 + seconds / 86400.0; }
// Julian days begin at noon, hence the half: 2415018.5 is midnight of 1899-12-30 and gives 0.
double FromJulianDay(double julianDay) { return julianDay - 2415018.5; }

TFieldType KindOfDeclaredType(std::string_view declared, int& size) {
  size = 0;
  std::string upper;
  // Only ASCII letters are raised, independent of the locale, so declared types match in whatever
  // case they are written.
  for (char c : declared) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  auto has = [&](const char* word) { return upper.find(word) != std::string::npos; };
  if (upper.empty()) return ftMemo;
  if (has("BOOL")) return ftBoolean;
  // Words are searched anywhere in the name, so the order of the tests decides: SMALLINT and
  // BIGINT also contain INT, and must come before the general test for it.
  if (has("SMALLINT") || upper == "INT2") return ftSmallint;
  // INTEGER counts as 64-bit here, as SQLite stores it, while a plain INT falls through to the
  // next line and becomes ftInteger.
  if (has("BIGINT") || upper == "INTEGER" || upper == "INT8") return ftLargeint;
  if (has("INT")) return ftInteger;
  // TIMESTAMP and DATETIME contain DATE or TIME, so they are tested before the shorter words.
  if (has("TIMESTAMP") || has("DATETIME")) return ftDateTime;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("CHAR") || has("CLOB") || has("TEXT")) {
    const size_t open = upper.find('(');
    if (open != std::string::npos && (has("VARCHAR") || has("CHAR("))) {
      int64_t n = 0;
      const size_t close = upper.find(')', open);
      // A string field needs a positive length that fits an int: "VARCHAR(40)" gives ftString with
      // size 40, while "VARCHAR(0)", "VARCHAR" and "TEXT" become memos with size 0.
      if (close != std::string::npos && TryStrToInt64(std::string_view(upper).substr(open + 1, close - open - 1), n) &&
          n > 0 && n <= INT32_MAX) {
        size = static_cast<int>(n);
        return ftString;
      }
    }
    return ftMemo;
  }
  if (has("BLOB") || has("BYTEA") || has("BINARY")) return ftBlob;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL")) return ftFloat;
  // Unknown type names are treated as text, like an empty declaration.
  return ftMemo;
}

}  // namespace internal
}  // namespace platform
