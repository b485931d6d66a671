// bench_lightjson: parse and write the sample files with the light model and
// its peers in one run (the shared adapters, checked against each other
// before anything is timed), the compact writer under Windows-1252 beside
// UTF-8, then name lookups on objects of growing size. The shared summary
// prints MB/s and the light model's speed-up over each peer.
//
// The sample folder is ZOR_BENCH_DATA if set, else the build's default.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "json_peers.h"
#include "json_runner.h"
#include "platform/strings.h"
#include "uLightJSON.h"

namespace {

using namespace benchpeers;

const char* const kFiles[] = {"canada", "citm_catalog", "twitter"};
constexpr unsigned kLibraries = kZorLight | kRapidUtf8 | kNlohmann | kJsonCpp | kJsonC;

std::vector<std::unique_ptr<Input>> g_inputs;
std::vector<std::unique_ptr<Library>> g_libraries;

// GenerateText of the document with the system code page `codePage`:
// Windows-1252 converts each string through the code page table, UTF-8
// through the UTF-8 converter.
void WriteInCodePage(benchmark::State& state, const Input* input, const char* codePage) {
  std::unique_ptr<uLightJSON::TLightJSONbase> root(uLightJSON::TLightJSON::ParseText(input->utf8));
  if (!root) {
    state.SkipWithError("the sample does not parse");
    return;
  }
  platform::SetSystemCodePage(codePage);
  for (auto _ : state) benchmark::DoNotOptimize(uLightJSON::TLightJSON::GenerateText(root.get()));
  platform::SetSystemCodePage("UTF-8");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->utf8.size()));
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

void PrintSummary(const benchcommon::SummaryReporter& reporter) {
  std::vector<std::string> tasks, libraries;
  for (const char* task : {"parse", "write compact", "write indented"})
    for (const char* file : kFiles) tasks.push_back(TaskName(task, Mode::kWarm, file));
  for (auto& lib : g_libraries) libraries.push_back(lib->Name());
  benchcommon::PrintSummary(
      reporter, benchcommon::QuickRun() ? "MB/s of the sample file" : "MB/s of the sample file, median of 5", tasks,
      libraries);
  std::vector<std::string> codePageTasks;
  for (const char* file : kFiles) codePageTasks.push_back(std::string("GenerateText by code page/") + file);
  benchcommon::PrintSummary(reporter, "the light model's compact writer by system code page, MB/s", codePageTasks,
                            {"UTF-8", "WINDOWS-1252"});
  std::printf("\nIndexOfName, ns per lookup (ratio to 1024 members; log2 ratio for comparison)\n");
  for (const char* kind : {"indexed", "plain"}) {
    double base = 0;
    for (int n : {1024, 8192, 65536, 100000}) {
      const std::string name = std::string("lookup/") + kind + "/" + std::to_string(n);
      const benchcommon::Measure* m = reporter.Find(name);
      if (!m) continue;
      const double ns = m->seconds * 1e9;
      if (n == 1024) base = ns;
      auto level = m->counters.find("root_level");
      std::printf("%-8s %7d members: %10.1f ns  x%.2f  (log2 x%.2f)", kind, n, ns, base ? ns / base : 0,
                  std::log2(n) / 10.0);
      if (level != m->counters.end() && level->second > 0) std::printf("  root level %.0f", level->second);
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Strings go out as UTF-8, like the peers write them.
  platform::SetSystemCodePage("UTF-8");
  for (const char* file : kFiles) g_inputs.push_back(std::make_unique<Input>(file, benchcommon::LoadSample(file)));
  g_libraries = MakeLibraries(kLibraries);
  bool ok = true;
  for (const auto& input : g_inputs) ok = CheckSample(*input, g_libraries) && ok;
  benchcommon::Check(ok, "the libraries disagree on the sample files (see above)");
  const Timing timing = benchcommon::QuickRun() ? Timing{0.05, 1} : Timing{0.05, 5};
  for (const auto& input : g_inputs) {
    for (auto& lib : g_libraries) {
      RegisterParse(lib.get(), input.get(), Mode::kWarm, nullptr, nullptr, timing);
      for (Style style : {Style::kCompact, Style::kIndented})
        if (lib->Writes(style)) RegisterWrite(lib.get(), input.get(), style, Mode::kWarm, nullptr, nullptr, timing);
    }
    for (const char* codePage : {"UTF-8", "WINDOWS-1252"}) {
      const std::string name = "GenerateText by code page/" + input->name + "/" + codePage;
      benchmark::RegisterBenchmark(name.c_str(), WriteInCodePage, input.get(), codePage)
          ->MinTime(timing.minTime)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (int n : {1024, 8192, 65536, 100000}) {
    benchmark::RegisterBenchmark("lookup/indexed", [](benchmark::State& s) { Lookups(s, true); })->Arg(n)->MinTime(0.2);
  }
  for (int n : {1024, 8192, 65536, 100000}) {
    benchmark::RegisterBenchmark("lookup/plain", [](benchmark::State& s) { Lookups(s, false); })->Arg(n)->MinTime(0.1);
  }
  benchcommon::SummaryReporter reporter;
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
