// Dataset layer throughput: appending and posting rows of 8 fields, and
// walking masters through their detail ranges. The baseline beside ours is a
// hand-written table (a vector of rows, a multimap from key to detail rows),
// the least any in-memory dataset has to do; results of both are checked to
// match before anything is timed. The shared summary prints rows per second
// and the baseline's time over ours (speed-up; the baseline is the floor, so
// below 1 is expected), then the walk's time at 2N masters over N masters
// (about 2 when walking stays linear in the rows).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_common.h"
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

// Walks a MasterDetail (ours) or PlainMasterDetail (the baseline) of `masters` masters.
template <class Tables>
void BM_WalkMasterDetail(benchmark::State& state, int masters) {
  Tables md(masters);
  int64_t rows = 0;
  for (auto _ : state) {
    int64_t checksum = 0;
    rows = md.Walk(checksum);
    benchmark::DoNotOptimize(checksum);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

// The walk visits the same rows and values as the baseline.
void CheckResultsMatch() {
  for (int n : {100, 10000}) {
    MasterDetail ours(n);
    PlainMasterDetail plain(n);
    int64_t sumOurs = 0, sumPlain = 0;
    int64_t rowsOurs = ours.Walk(sumOurs), rowsPlain = plain.Walk(sumPlain);
    benchcommon::Check(rowsOurs == rowsPlain && sumOurs == sumPlain && rowsOurs == n * (1 + kDetailsPerMaster),
                       "master/detail walk differs from the baseline");
  }
}

std::string WalkTask(int masters) { return "walk " + std::to_string(masters) + " masters x 10 details"; }

}  // namespace

int main(int argc, char** argv) {
  CheckResultsMatch();
  const std::string append = "append+post " + std::to_string(kAppendRows) + " rows";
  benchmark::RegisterBenchmark((append + "/zor").c_str(), BM_AppendPost_Ours)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.2);
  benchmark::RegisterBenchmark((append + "/baseline").c_str(), BM_AppendPost_Baseline)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.2);
  for (int masters : {10000, 20000}) {
    benchmark::RegisterBenchmark((WalkTask(masters) + "/zor").c_str(), BM_WalkMasterDetail<MasterDetail>, masters)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2);
    benchmark::RegisterBenchmark((WalkTask(masters) + "/baseline").c_str(), BM_WalkMasterDetail<PlainMasterDetail>,
                                 masters)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2);
  }
  benchcommon::SummaryReporter reporter;
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  benchcommon::PrintSummary(reporter, "rows per second; the baseline is a hand-written table",
                            {append, WalkTask(10000), WalkTask(20000)}, {"zor", "baseline"});
  for (const char* library : {"zor", "baseline"})
    benchcommon::PrintGrowth(reporter, std::string(library) + ": walk 20000 masters over 10000",
                             WalkTask(20000) + "/" + library, WalkTask(10000) + "/" + library, 2.0);
  benchmark::Shutdown();
  return 0;
}
