// bench_lightjson: parse and write the sample files with the light model and
// its peers in one run, then name lookups on objects of growing size.
// Results are checked against each other before anything is timed; the
// summary prints MB/s and the light model's ratio to each peer.
//
// The sample folder is ZOR_BENCH_DATA if set, else the build's default.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "peers.h"
#include "platform/strings.h"
#include "uLightJSON.h"

namespace {

using namespace lightbench;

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

// Every library must read the file to the same summary, and read its own
// output back to it; the light model's output must also read the same with
// nlohmann (its numbers carry 15 significant digits).
bool CheckResults(const std::string& file, const std::string& text) {
  auto reference = kLibraries[0].parse(text);
  if (!reference) {
    std::fprintf(stderr, "%s: the light model does not parse it\n", file.c_str());
    return false;
  }
  const Summary expected = reference->Summarize();
  bool ok = true;
  for (const Library& library : kLibraries) {
    auto document = library.parse(text);
    auto again = document ? library.parse(document->Write()) : nullptr;
    if (!document || !again || !SummariesMatch(document->Summarize(), expected) ||
        !SummariesMatch(again->Summarize(), expected)) {
      std::fprintf(stderr, "%s: %s disagrees\n  light: %s\n  %s: %s\n", file.c_str(), library.name,
                   DescribeSummary(expected).c_str(), library.name,
                   document ? DescribeSummary(document->Summarize()).c_str() : "no parse");
      ok = false;
    }
  }
  auto crossRead = kLibraries[1].parse(reference->Write());
  if (!crossRead || !SummariesMatch(crossRead->Summarize(), expected)) {
    std::fprintf(stderr, "%s: nlohmann reads the light model's output differently\n", file.c_str());
    ok = false;
  }
  return ok;
}

// Keeps each run's throughput for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      std::string name = run.benchmark_name();
      name = name.substr(0, name.find("/min_time:"));
      name = name.substr(0, name.find("/repeats:"));
      auto level = run.counters.find("root_level");
      if (level != run.counters.end()) rootLevel[name] = level->second.value;
      auto bytes = run.counters.find("bytes");
      // CPU time: on a shared machine it is less disturbed by preemption than wall time.
      double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      // The fastest repetition counts: on a busy machine the others measure the neighbours.
      if (bytes != run.counters.end())
        megabytesPerSecond[name] = std::max(megabytesPerSecond[name], bytes->second.value / seconds / 1e6);
      auto known = nanosecondsPerIteration.find(name);
      if (known == nanosecondsPerIteration.end() || seconds * 1e9 < known->second)
        nanosecondsPerIteration[name] = seconds * 1e9;
    }
  }
  std::map<std::string, double> megabytesPerSecond;
  std::map<std::string, double> nanosecondsPerIteration;
  std::map<std::string, double> rootLevel;
};

std::string Name(const char* op, const std::string& file, const char* library) {
  return std::string(op) + "/" + file + "/" + library;
}

void RegisterFileBenchmarks(const std::string& file, const std::string* text) {
  for (const Library& library : kLibraries) {
    auto parse = library.parse;
    benchmark::RegisterBenchmark(Name("parse", file, library.name).c_str(),
                                 [text, parse](benchmark::State& state) {
                                   for (auto _ : state) {
                                     auto document = parse(*text);
                                     benchmark::DoNotOptimize(document.get());
                                   }
                                   state.counters["bytes"] = static_cast<double>(text->size());
                                 })
        ->MinTime(0.05)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("write", file, library.name).c_str(),
                                 [text, parse](benchmark::State& state) {
                                   auto document = parse(*text);
                                   size_t size = 0;
                                   for (auto _ : state) {
                                     std::string out = document->Write();
                                     size = out.size();
                                     benchmark::DoNotOptimize(out.data());
                                   }
                                   state.counters["bytes"] = static_cast<double>(text->size());
                                   benchmark::DoNotOptimize(size);
                                 })
        ->MinTime(0.05)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
  }
}

// IndexOfName on an object of state.range(0) members, indexed or not.
void Lookups(benchmark::State& state, bool indexed) {
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<uLightJSON::TLightJSONobject> object(uLightJSON::TLightJSONobject::Generate(indexed));
  std::vector<std::u16string> names;
  for (int i = 0; i < count; ++i) {
    std::string name = "member" + std::to_string(i * 7919 % count);
    names.emplace_back(name.begin(), name.end());
    object->Add(names.back(), i);
  }
  std::mt19937 random(1);
  std::vector<int> order(4096);
  for (int& k : order) k = static_cast<int>(random() % static_cast<unsigned>(count));
  for (size_t i = 0; i < order.size(); i += 64)  // the lookup must find the member of that name
    if (object->GetNameOf(object->IndexOfName(names[order[i]])) != names[order[i]])
      state.SkipWithError("wrong member found");
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(object->IndexOfName(names[order[next]]));
    next = (next + 1) % order.size();
  }
  state.SetComplexityN(count);
  // The tree's root level bounds a lookup's comparisons (about two per level).
  state.counters["root_level"] = indexed ? object->GetHashTable()->Root->Level : 0;
}

void PrintRatios(const RatioReporter& reporter) {
  std::printf(
      "\nThroughput in MB/s of the sample file (so ratios are time ratios), CPU time, best of 5 repetitions;\n"
      "ratio = light / peer (above 1: the light model is faster)\n");
  std::printf("%-6s %-13s %9s %9s %9s %9s   %8s %8s %8s\n", "op", "file", "light", "nlohmann", "jsoncpp", "json-c",
              "x nloh", "x jcpp", "x json-c");
  for (const char* op : {"parse", "write"}) {
    for (const char* file : kFiles) {
      double mb[4] = {};
      for (int i = 0; i < 4; ++i) {
        auto it = reporter.megabytesPerSecond.find(Name(op, file, kLibraries[i].name));
        mb[i] = it == reporter.megabytesPerSecond.end() ? 0 : it->second;
      }
      if (mb[0] == 0) continue;
      std::printf("%-6s %-13s %9.1f %9.1f %9.1f %9.1f   %8.2f %8.2f %8.2f\n", op, file, mb[0], mb[1], mb[2], mb[3],
                  mb[1] ? mb[0] / mb[1] : 0, mb[2] ? mb[0] / mb[2] : 0, mb[3] ? mb[0] / mb[3] : 0);
    }
  }
  std::printf("\nIndexOfName, ns per lookup (ratio to 1024 members; log2 ratio for comparison)\n");
  for (const char* kind : {"indexed", "plain"}) {
    double base = 0;
    for (int n : {1024, 8192, 65536, 100000}) {
      const std::string name = std::string("lookup/") + kind + "/" + std::to_string(n);
      auto it = reporter.nanosecondsPerIteration.find(name);
      if (it == reporter.nanosecondsPerIteration.end()) continue;
      if (n == 1024) base = it->second;
      auto level = reporter.rootLevel.find(name);
      std::printf("%-8s %7d members: %10.1f ns  x%.2f  (log2 x%.2f)", kind, n, it->second, base ? it->second / base : 0,
                  std::log2(n) / 10.0);
      if (level != reporter.rootLevel.end() && level->second > 0) std::printf("  root level %.0f", level->second);
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Strings go out as UTF-8, like the peers write them.
  platform::SetSystemCodePage("UTF-8");
  static std::map<std::string, std::string> texts;
  for (const char* file : kFiles) {
    std::string path = DataDir() + "/" + file + ".json";
    if (!ReadFile(path, texts[file])) {
      std::fprintf(stderr, "cannot read %s (set ZOR_BENCH_DATA to the sample folder)\n", path.c_str());
      return 1;
    }
    if (!CheckResults(file, texts[file])) return 1;
    RegisterFileBenchmarks(file, &texts[file]);
  }
  for (int n : {1024, 8192, 65536, 100000}) {
    benchmark::RegisterBenchmark("lookup/indexed", [](benchmark::State& s) { Lookups(s, true); })->Arg(n)->MinTime(0.2);
  }
  for (int n : {1024, 8192, 65536, 100000}) {
    benchmark::RegisterBenchmark("lookup/plain", [](benchmark::State& s) { Lookups(s, false); })->Arg(n)->MinTime(0.1);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
