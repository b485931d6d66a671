// bench_lightjson: parse and write the sample files with the light model and
// its peers in one run, then name lookups on objects of growing size.
// Results are checked against each other before anything is timed; the
// shared summary prints MB/s and the light model's speed-up over each peer
// (median of 5 repetitions).
//
// The sample folder is ZOR_BENCH_DATA if set, else the build's default.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "peers.h"
#include "platform/strings.h"
#include "uLightJSON.h"

namespace {

using namespace lightbench;

const char* const kFiles[] = {"canada", "citm_catalog", "twitter"};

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
                                   state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text->size()));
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
                                   state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text->size()));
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

void PrintSummary(const benchcommon::SummaryReporter& reporter) {
  std::vector<std::string> tasks, libraries;
  for (const char* op : {"parse", "write"})
    for (const char* file : kFiles) tasks.push_back(std::string(op) + "/" + file);
  for (const Library& library : kLibraries) libraries.push_back(library.name);
  benchcommon::PrintSummary(reporter, "MB/s of the sample file, median of 5", tasks, libraries);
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
  static std::map<std::string, std::string> texts;
  for (const char* file : kFiles) {
    texts[file] = benchcommon::LoadSample(file);
    benchcommon::Check(CheckResults(file, texts[file]), std::string(file) + ": the libraries disagree (see above)");
    RegisterFileBenchmarks(file, &texts[file]);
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
