// bench_docjson_parse: parse and write the sample files with the document
// model and its peers in one run. Before anything is timed, every library's
// document and written text are checked against the others (a summary of
// kinds, name and string bytes and the sum of all numbers); the summary
// printed at the end gives MB/s of UTF-8 input (or output) and our ratio to
// each peer, then the heap each parsed document holds per input byte.
//
// The sample folder is ZOR_BENCH_DATA if set, else the build's default.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "docjson.h"
#include "peers.h"
#include "platform/strings.h"

namespace {

using namespace parsebench;

const char* const kFiles[] = {"canada", "citm_catalog", "twitter"};

std::string DataDir() {
  const char* env = std::getenv("ZOR_BENCH_DATA");
  return env && *env ? env : ZOR_BENCH_DATA_DIR;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

struct Sample {
  std::string name;
  std::string text;
};

std::vector<Sample> g_samples;
std::vector<std::unique_ptr<Library>> g_libraries;

bool CheckSample(const Sample& sample) {
  Summary expected;
  if (!SummarizeText(sample.text, expected)) {
    std::fprintf(stderr, "%s: not JSON\n", sample.name.c_str());
    return false;
  }
  bool ok = true;
  const auto fail = [&](const Library& lib, const char* what) {
    std::fprintf(stderr, "%s: %s %s\n  expected %s\n", sample.name.c_str(), lib.Name(), what,
                 Describe(expected).c_str());
    ok = false;
  };
  // Our minimal-escaping output (the timed one) reads back to the document.
  const std::u16string canonical = docjson::DV(platform::FromUtf8(sample.text))->AsJSon(false, true);
  for (bool indent : {false, true}) {
    docjson::IDocValue doc = docjson::DV(platform::FromUtf8(sample.text));
    if (docjson::DV(doc->AsJSon(indent, false))->AsJSon(false, true) != canonical)
      std::fprintf(stderr, "%s: zor's unescaped output does not read back\n", sample.name.c_str()), ok = false;
  }
  for (auto& lib : g_libraries) {
    lib->Prepare(sample.text);
    if (!lib->Parse(sample.text)) {
      fail(*lib, "does not parse it");
      continue;
    }
    if (!lib->ChecksBySummary()) {
      const std::u16string widened = docjson::DV(platform::Widen(sample.text))->AsJSon(false, true);
      if (platform::FromUtf8(lib->Write(false)) != widened) fail(*lib, "differs from DV of the same units");
    } else {
      for (bool indent : {false, true}) {
        if (indent && !lib->CanIndent()) continue;
        Summary got;
        if (!SummarizeText(lib->Write(indent), got) || !SummariesMatch(got, expected)) {
          fail(*lib, indent ? "writes an indented text that disagrees" : "writes a text that disagrees");
          std::fprintf(stderr, "  got      %s\n", Describe(got).c_str());
        }
      }
    }
    lib->Release();
  }
  return ok;
}

// Heap bytes held by one parsed document per byte of input.
double HeldPerInputByte(Library& lib, const Sample& sample) {
  lib.Prepare(sample.text);
  lib.Release();
  malloc_trim(0);
  const size_t before = mallinfo2().uordblks;
  lib.Parse(sample.text);
  const size_t after = mallinfo2().uordblks;
  lib.Release();
  return after > before ? static_cast<double>(after - before) / static_cast<double>(sample.text.size()) : 0.0;
}

void BM_Parse(benchmark::State& state, Library* lib, const Sample* sample) {
  lib->Prepare(sample->text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(lib->Parse(sample->text));
    state.PauseTiming();
    lib->Release();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample->text.size()));
}

void BM_Write(benchmark::State& state, Library* lib, const Sample* sample, bool indent) {
  lib->Prepare(sample->text);
  lib->Parse(sample->text);
  for (auto _ : state) benchmark::DoNotOptimize(lib->WriteTimed(indent));
  lib->Release();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample->text.size()));
}

// Collects bytes per second by benchmark name for the summary.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rates;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      if (it == run.counters.end()) continue;
      // With --benchmark_repetitions the median stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.str();
      rates[name.substr(0, name.find("/min_time:"))] = it->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

std::string Key(const char* task, const Library& lib, const Sample& sample) {
  return std::string(task) + "/" + sample.name + "/" + lib.Name();
}

void PrintSummary(const Collector& collector) {
  const char* const tasks[] = {"parse", "write compact", "write indented"};
  for (const char* task : tasks) {
    std::printf("\n%s: MB/s of input, and zor DV's ratio to each\n", task);
    std::printf("  %-22s", "");
    for (const Sample& s : g_samples) std::printf(" %20s", s.name.c_str());
    std::printf("\n");
    for (auto& lib : g_libraries) {
      std::printf("  %-22s", lib->Name());
      for (const Sample& s : g_samples) {
        auto mine = collector.rates.find(Key(task, *g_libraries[0], s));
        auto theirs = collector.rates.find(Key(task, *lib, s));
        if (theirs == collector.rates.end() || mine == collector.rates.end()) {
          std::printf(" %20s", "-");
          continue;
        }
        std::printf(" %10.0f (x%5.2f)", theirs->second / 1e6, mine->second / theirs->second);
      }
      std::printf("\n");
    }
  }
  std::printf("\nheap held by the parsed document, bytes per input byte\n");
  for (auto& lib : g_libraries) {
    std::printf("  %-22s", lib->Name());
    for (const Sample& s : g_samples) std::printf(" %8.2f", HeldPerInputByte(*lib, s));
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* file : kFiles) {
    Sample sample{file, {}};
    if (!ReadFile(DataDir() + "/" + file + ".json", sample.text)) {
      std::fprintf(stderr, "cannot read %s/%s.json (set ZOR_BENCH_DATA)\n", DataDir().c_str(), file);
      return 1;
    }
    g_samples.push_back(std::move(sample));
  }
  g_libraries = MakeLibraries();
  bool ok = true;
  for (const Sample& sample : g_samples) ok = CheckSample(sample) && ok;
  if (!ok) return 1;

  for (const Sample& sample : g_samples) {
    for (auto& lib : g_libraries) {
      benchmark::RegisterBenchmark(Key("parse", *lib, sample).c_str(), BM_Parse, lib.get(), &sample)
          ->MinTime(0.2)
          ->Unit(benchmark::kMillisecond);
      if (!lib->TimesWrite()) continue;
      benchmark::RegisterBenchmark(Key("write compact", *lib, sample).c_str(), BM_Write, lib.get(), &sample, false)
          ->MinTime(0.1)
          ->Unit(benchmark::kMillisecond);
      if (lib->CanIndent())
        benchmark::RegisterBenchmark(Key("write indented", *lib, sample).c_str(), BM_Write, lib.get(), &sample, true)
            ->MinTime(0.1)
            ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  PrintSummary(collector);
  benchmark::Shutdown();
  return 0;
}
