// The database round trip of the dataset-list document: SQLite -> datasets
// -> document -> datasets -> SQLite, for 10,000 / 100,000 / 1,000,000 master
// rows with 3 detail rows each. Each phase prints rows/s, MB/s of document
// text and its peak memory beyond what the process held when it started
// (the datasets already loaded count as held). The document is written and
// read twice: with zorSerializer2's SerializeTDataSourceList /
// DeSerializeTDataSourceList (the whole text in memory) and with the stream
// entry points (a file stream); the summary gives the streaming path's
// speed-up over the text path and each phase's time per row against the
// smallest size (1.0 = flat).
//
//   bench_db_roundtrip [master rows ...]        default: 10000 100000 1000000
//   ZOR_BENCH_QUICK=1: 10000 100000 only
//   ZOR_BENCH_TEXT_MAX=N: the text reader only up to N master rows (it holds
//   the whole document tree: about 13 GB at 1,000,000 master rows)
//
// Results are checked before they are reported: the streamed text equals the
// text, both readings give the same rows, the rows written back count right.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/db.h"
#include "platform/streams.h"
#include "platform/strings.h"
#include "zorSerializer2.h"
#include "zorSerializerStream.h"

namespace {

using platform::TClientDataSet;
using platform::TDatabase;
using platform::Variant;

// Resident and peak resident memory from /proc/self/status, in bytes.
int64_t StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::atoll(line.c_str() + prefix.size()) * 1024;
  }
  return 0;
}

// Resets the kernel's peak-resident mark to the current resident size.
void ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "result check failed: %s\n", what.c_str());
  std::exit(1);
}

struct Phase {
  double seconds = 0;
  int64_t rows = 0;
  int64_t bytes = 0;      // document bytes, 0 when the phase has none
  int64_t peakExtra = 0;  // peak resident beyond the start of the phase
};

Phase Measure(int64_t rows, const std::function<int64_t()>& work) {
  ResetPeak();
  const int64_t base = StatusBytes("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  Phase phase;
  phase.bytes = work();
  phase.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  phase.rows = rows;
  phase.peakExtra = StatusBytes("VmHWM") - base;
  return phase;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The master and detail rows of the rebuilt list, seen through the link.
int64_t RowsOf(platform::TObjectList* list) {
  auto* master = static_cast<platform::TDataSource*>(list->Items(0))->DataSet();
  int64_t rows = 0;
  for (master->First(); !master->Eof(); master->Next()) {
    ++rows;
    platform::TList details;
    master->GetDetailDataSets(details);
    for (int i = 0; i < details.Count(); ++i) rows += static_cast<platform::TDataSet*>(details[i])->RecordCount();
  }
  return rows;
}

std::map<std::string, Phase> RunSize(int masterRows, const std::filesystem::path& folder) {
  std::map<std::string, Phase> phases;
  const std::string dbPath = (folder / ("rt" + std::to_string(masterRows) + ".db")).string();
  std::filesystem::remove(dbPath);
  std::unique_ptr<TDatabase> db = TDatabase::Open("sqlite:" + dbPath);
  db->Execute("PRAGMA journal_mode = WAL");
  db->Execute("PRAGMA synchronous = OFF");
  db->Execute("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer VARCHAR(40), total REAL)");
  db->Execute("CREATE TABLE lines (order_id INTEGER, line INTEGER, item VARCHAR(40), qty INTEGER)");
  db->Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1) "
      "INSERT INTO orders SELECT i, 'customer ' || (i % 9973), i * 0.25 FROM n",
      {Variant(int64_t{masterRows})});
  db->Execute(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $1) "
      "INSERT INTO lines SELECT i / 3 + 1, i % 3, 'item ' || (i % 511), i % 7 FROM n",
      {Variant(int64_t{3 * int64_t{masterRows} - 1})});
  db->Execute("CREATE TABLE orders_copy AS SELECT * FROM orders WHERE 0");
  db->Execute("CREATE TABLE lines_copy AS SELECT * FROM lines WHERE 0");
  const int64_t rows = 4 * int64_t{masterRows};

  TClientDataSet master, detail;
  platform::TDataSource masterSource;
  master.SetName("cdsOrders");
  detail.SetName("cdsLines");
  phases["1 SQLite -> datasets"] = Measure(rows, [&] {
    db->LoadMasterDetail(master, "SELECT id, customer, total FROM orders WHERE id > $1 ORDER BY id", {Variant(0)},
                         masterSource, detail, "SELECT order_id, line, item, qty FROM lines WHERE qty >= $1",
                         {Variant(0)}, u"id", u"order_id;line");
    return int64_t{0};
  });
  Check(master.RecordCount() == masterRows, "master rows loaded");
  platform::TDataSource listed;
  listed.SetDataSet(&master);
  platform::TObjectList list(false);
  list.Add(&listed);

  const std::string docPath = (folder / "document.json").string();
  phases["3 datasets -> document (stream)"] = Measure(rows, [&] {
    platform::TFileStream file(docPath, platform::fmCreate);
    return zorSerializer2::SerializeTDataSourceListToStream(&list, file);
  });
  const int64_t textSize = static_cast<int64_t>(std::filesystem::file_size(docPath));
  {
    std::string text;
    phases["2 datasets -> document (text)"] = Measure(rows, [&] {
      text = zorSerializer2::SerializeTDataSourceList(&list);
      return static_cast<int64_t>(text.size());
    });
    Check(text == Slurp(docPath), "streamed text equals the text");
  }
  const char* textMax = std::getenv("ZOR_BENCH_TEXT_MAX");
  int64_t textRows = rows;
  if (textMax == nullptr || masterRows <= std::atoll(textMax)) {
    platform::TObjectList* fromText = nullptr;
    phases["4 document -> datasets (text)"] = Measure(rows, [&] {
      const std::string document = Slurp(docPath);
      fromText = zorSerializer2::DeSerializeTDataSourceList(document);
      return static_cast<int64_t>(document.size());
    });
    textRows = RowsOf(fromText);
    zorSerializer2::FreeTDataSourceList(fromText);
  }
  platform::TObjectList* fromStream = nullptr;
  phases["5 document -> datasets (stream)"] = Measure(rows, [&] {
    platform::TFileStream file(docPath, platform::fmOpenRead);
    fromStream = zorSerializer2::DeSerializeTDataSourceListFromStream(file);
    return textSize;
  });
  Check(textRows == rows && RowsOf(fromStream) == rows, "both readings give every row");

  phases["6 datasets -> SQLite"] = Measure(rows, [&] {
    auto* orders = static_cast<platform::TDataSource*>(fromStream->Items(0))->DataSet();
    platform::TList details;
    orders->GetDetailDataSets(details);
    auto* lines = static_cast<TClientDataSet*>(details[0]);
    lines->SetDataSource(nullptr);  // every detail row, not one master's range
    db->WriteDataSet(*orders, "orders_copy");
    db->WriteDataSet(*lines, "lines_copy");
    return int64_t{0};
  });
  zorSerializer2::FreeTDataSourceList(fromStream);
  std::unique_ptr<TClientDataSet> count = db->Query(
      "SELECT (SELECT COUNT(*) FROM orders_copy) + "
      "(SELECT COUNT(*) FROM lines_copy) AS n");
  Check(count->Fields()[0]->AsLargeInt() == rows, "rows written back");
  detail.SetDataSource(nullptr);
  std::filesystem::remove(docPath);
  db.reset();
  std::filesystem::remove(dbPath);
  return phases;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  const char* quick = std::getenv("ZOR_BENCH_QUICK");
  if (sizes.empty())
    sizes = quick && *quick && std::string(quick) != "0" ? std::vector<int>{10000, 100000}
                                                         : std::vector<int>{10000, 100000, 1000000};
  char pattern[] = "/tmp/zor-bench-rt-XXXXXX";
  Check(mkdtemp(pattern) != nullptr, "a temporary folder");
  const std::filesystem::path folder = pattern;

  std::map<int, std::map<std::string, Phase>> results;
  for (int size : sizes) {
    results[size] = RunSize(size, folder);
    std::printf("\n%d master rows, %d detail rows (%d rows):\n", size, 3 * size, 4 * size);
    std::printf("  %-34s %10s %12s %9s %14s\n", "phase", "seconds", "rows/s", "MB/s", "peak MiB extra");
    for (const auto& [name, p] : results[size]) {
      std::printf("  %-34s %10.3f %12.0f %9s %14.1f\n", name.c_str(), p.seconds, p.rows / p.seconds,
                  p.bytes ? std::to_string(static_cast<int>(p.bytes / 1e6 / p.seconds)).c_str() : "-",
                  p.peakExtra / 1048576.0);
    }
    std::fflush(stdout);
    const auto& r = results[size];
    const double write =
        r.at("2 datasets -> document (text)").seconds / r.at("3 datasets -> document (stream)").seconds;
    std::printf("  streaming speed-up over the text path: write %.2fx", write);
    if (r.count("4 document -> datasets (text)") != 0) {
      const double read =
          r.at("4 document -> datasets (text)").seconds / r.at("5 document -> datasets (stream)").seconds;
      const double both =
          (r.at("2 datasets -> document (text)").seconds + r.at("4 document -> datasets (text)").seconds) /
          (r.at("3 datasets -> document (stream)").seconds + r.at("5 document -> datasets (stream)").seconds);
      std::printf(", read %.2fx, both %.2fx", read, both);
    }
    std::printf("\n");
  }
  const int base = sizes.front();
  std::printf("\ntime per row against %d master rows (1.00 = flat):\n", base);
  for (const auto& [name, p0] : results[base]) {
    std::printf("  %-34s", name.c_str());
    for (int size : sizes) {
      if (results[size].count(name) == 0) continue;
      const Phase& p = results[size].at(name);
      std::printf("  %d: %.2f", size, (p.seconds / p.rows) / (p0.seconds / p0.rows));
    }
    std::printf("\n");
  }
  std::filesystem::remove_all(folder);
  return 0;
}
