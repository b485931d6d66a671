// Dataset layer throughput: appending and posting rows of 8 fields, and
// walking masters through their detail ranges. The baseline beside ours is a
// hand-written table (a vector of rows, a multimap from key to detail rows),
// the least any in-memory dataset has to do; results of both are checked to
// match before anything is timed. Prints rows per second, our time as a ratio
// of the baseline's, and the walk's time at 2N masters over N masters (about
// 2 when walking stays linear in the rows).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace {

using namespace platform;

constexpr int kAppendRows = 100000;
constexpr int kDetailsPerMaster = 10;

// prefix + decimal n (appending rather than operator+, which g++ 12 at -O3
// flags with a false -Wrestrict).
std::string Numbered(const char* prefix, int n) {
  std::string text(prefix);
  text.append(std::to_string(n));
  return text;
}

// --- Ours ---------------------------------------------------------------------

// Adds the eight fields: Key, Code, Name, City, Qty, Price, When, Ok.
void AddEightFields(TDataSet& ds) {
  auto add = [&](TField* f, const char16_t* name) {
    f->SetFieldName(name);
    f->SetDataSet(&ds);
  };
  add(new TIntegerField(), u"Key");
  auto* code = new TStringField();
  code->SetSize(10);
  add(code, u"Code");
  auto* name = new TStringField();
  name->SetSize(30);
  add(name, u"Name");
  add(new TStringField(), u"City");
  add(new TIntegerField(), u"Qty");
  add(new TFloatField(), u"Price");
  add(new TDateTimeField(), u"When");
  add(new TBooleanField(), u"Ok");
}

void FillRow(TDataSet& ds, int key, int i) {
  const TFields& f = ds.Fields();
  f[0]->SetAsInteger(key);
  f[1]->SetAsString(Numbered("C", i % 1000));
  f[2]->SetAsString(Numbered("Name number ", i));
  f[3]->SetAsString("City");
  f[4]->SetAsInteger(i % 97);
  f[5]->SetAsFloat(i * 0.25);
  f[6]->SetAsDateTime(45000.0 + i % 365);
  f[7]->SetAsBoolean(i % 2 == 0);
}

// Masters 0..n-1 and n*10 detail rows appended round-robin (so the detail
// table is not already in key order), the detail ranged on Key.
struct MasterDetail {
  TClientDataSet master, detail;
  TDataSource source;
  explicit MasterDetail(int masters) {
    master.FieldDefs().Add(u"Key", ftInteger);
    master.CreateDataSet();
    for (int m = 0; m < masters; ++m) master.AppendRecord({m});
    AddEightFields(detail);
    detail.CreateDataSet();
    for (int r = 0; r < kDetailsPerMaster; ++r) {
      for (int m = 0; m < masters; ++m) {
        detail.Append();
        FillRow(detail, m, r);
        detail.Post();
      }
    }
    source.SetDataSet(&master);
    detail.SetIndexFieldNames(u"Key");
    detail.SetMasterFields(u"Key");
    detail.SetDataSource(&source);
  }
  // Visits every master and its detail rows; returns rows visited and sums
  // the detail Qty into `checksum`.
  int64_t Walk(int64_t& checksum) {
    int64_t rows = 0;
    TField* qty = detail.Fields()[4];
    for (master.First(); !master.Eof(); master.Next()) {
      ++rows;
      for (detail.First(); !detail.Eof(); detail.Next()) {
        checksum += qty->AsInteger();
        ++rows;
      }
    }
    return rows;
  }
};

// --- Baseline -----------------------------------------------------------------

struct PlainRow {
  int key, qty;
  std::string code, name, city;
  double price, when;
  bool ok;
};

PlainRow MakePlainRow(int key, int i) {
  return PlainRow{key,    i % 97,   Numbered("C", i % 1000), Numbered("Name number ", i),
                  "City", i * 0.25, 45000.0 + i % 365,       i % 2 == 0};
}

struct PlainMasterDetail {
  std::vector<int> masters;
  std::multimap<int, PlainRow> details;
  explicit PlainMasterDetail(int n) {
    for (int m = 0; m < n; ++m) masters.push_back(m);
    for (int r = 0; r < kDetailsPerMaster; ++r) {
      for (int m = 0; m < n; ++m) details.emplace(m, MakePlainRow(m, r));
    }
  }
  int64_t Walk(int64_t& checksum) const {
    int64_t rows = 0;
    for (int m : masters) {
      ++rows;
      auto range = details.equal_range(m);
      for (auto it = range.first; it != range.second; ++it) {
        checksum += it->second.qty;
        ++rows;
      }
    }
    return rows;
  }
};

// --- Benchmarks ---------------------------------------------------------------

void BM_AppendPost_Ours(benchmark::State& state) {
  for (auto _ : state) {
    TClientDataSet ds;
    AddEightFields(ds);
    ds.CreateDataSet();
    for (int i = 0; i < kAppendRows; ++i) {
      ds.Append();
      FillRow(ds, i, i);
      ds.Post();
    }
    if (ds.RecordCount() != kAppendRows) state.SkipWithError("row count differs");
    benchmark::DoNotOptimize(ds.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kAppendRows);
}

void BM_AppendPost_Baseline(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<PlainRow> rows;
    for (int i = 0; i < kAppendRows; ++i) rows.push_back(MakePlainRow(i, i));
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kAppendRows);
}

void BM_WalkMasterDetail_Ours(benchmark::State& state) {
  MasterDetail md(static_cast<int>(state.range(0)));
  int64_t rows = 0;
  for (auto _ : state) {
    int64_t checksum = 0;
    rows = md.Walk(checksum);
    benchmark::DoNotOptimize(checksum);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void BM_WalkMasterDetail_Baseline(benchmark::State& state) {
  PlainMasterDetail md(static_cast<int>(state.range(0)));
  int64_t rows = 0;
  for (auto _ : state) {
    int64_t checksum = 0;
    rows = md.Walk(checksum);
    benchmark::DoNotOptimize(checksum);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(BM_AppendPost_Ours)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_AppendPost_Baseline)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_WalkMasterDetail_Ours)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_WalkMasterDetail_Baseline)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(0.2);

// The walk visits the same rows and values as the baseline.
void CheckResultsMatch() {
  for (int n : {100, 10000}) {
    MasterDetail ours(n);
    PlainMasterDetail plain(n);
    int64_t sumOurs = 0, sumPlain = 0;
    int64_t rowsOurs = ours.Walk(sumOurs), rowsPlain = plain.Walk(sumPlain);
    if (rowsOurs != rowsPlain || sumOurs != sumPlain || rowsOurs != n * (1 + kDetailsPerMaster)) {
      throw std::runtime_error("master/detail walk differs from the baseline");
    }
  }
}

// Collects the real time per benchmark name to print ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      std::string name = r.benchmark_name();
      name = name.substr(0, name.find("/min_time:"));
      times_[name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
      auto ia = times_.find(a), ib = times_.find(b);
      if (ia != times_.end() && ib != times_.end() && ib->second > 0) {
        std::printf("%-58s %6.2f\n", label, ia->second / ib->second);
      }
    };
    std::printf("\nRatios (time over time):\n");
    ratio("append+post 100000 rows, ours / baseline", "BM_AppendPost_Ours", "BM_AppendPost_Baseline");
    ratio("walk 10000 masters x 10 details, ours / baseline", "BM_WalkMasterDetail_Ours/10000",
          "BM_WalkMasterDetail_Baseline/10000");
    ratio("walk 20000 masters x 10 details, ours / baseline", "BM_WalkMasterDetail_Ours/20000",
          "BM_WalkMasterDetail_Baseline/20000");
    ratio("ours: walk 20000 masters / walk 10000 masters (linear: ~2)", "BM_WalkMasterDetail_Ours/20000",
          "BM_WalkMasterDetail_Ours/10000");
    ratio("baseline: walk 20000 / walk 10000", "BM_WalkMasterDetail_Baseline/20000",
          "BM_WalkMasterDetail_Baseline/10000");
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  CheckResultsMatch();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
