// bench_mixed: every JSON library in one run, each task in two modes (see
// json_runner.h): warm, the operation alone in a loop, and mixed, each timed
// operation after the parse and release of another document by the same
// library. Tasks, on each sample file: parse; write compact; write indented;
// the event readers (ours and RapidJSON's Reader, UTF-8 in, a handler that
// does nothing: json_readers.h); one-name path reads against the direct
// member read; and the memory a parsed document costs per input byte
// (json_memory.h: the larger of one parse's heap growth and the resident
// growth over 20 documents held at once, each library in a child process of
// its own). Every library's and reader's results are checked against ours
// or nlohmann's reading before anything is timed.
//
// At the end: one table per mode of rates and speed-ups (peer time / our
// time, above 1: zor is faster) for our document model (DV, AsJSon, the
// UTF-8 doors) and our light model (ParseText, GenerateText,
// GenerateReadableText), the readers' table, the memory table, and the
// goals, each with its ratio in both modes and met / missed. The threaded
// figures (1, 2, 4 and 8 threads, documents released on other threads) are
// bench_threads', not repeated here.
//
// Figures are CPU seconds of the benchmark's thread, the fastest of three
// runs: the machine may be shared, and other work can only slow a run down.
// ZOR_BENCH_QUICK=1 (scripts/bench.sh --quick) runs each once, for less time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_common.h"
#include "docjson.h"
#include "json_memory.h"
#include "json_peers.h"
#include "json_runner.h"
#include "platform/strings.h"

namespace {

using namespace benchpeers;

const char* const kFiles[] = {"canada", "citm_catalog", "twitter"};
const Mode kModes[] = {Mode::kWarm, Mode::kMixed};
constexpr unsigned kLibraries = kAll & ~kZorStream & ~kJsonCChunked;

std::vector<std::unique_ptr<Input>> g_inputs;
std::vector<std::unique_ptr<Library>> g_libraries;  // timed
std::vector<std::unique_ptr<Library>> g_churn;      // the other document's parse and release
std::vector<std::unique_ptr<EventReaderAdapter>> g_readers;

// ---- one-name path reads on an object of ten members ----

constexpr int kLookups = 1000;  // per timed iteration
const char16_t kObjectText[] =
    u"{\"id\": 17, \"name\": \"Ana\", \"email\": \"ana@example.com\", \"age\": 31, \"city\": \"Lisbon\", "
    u"\"country\": \"PT\", \"active\": true, \"score\": 9.5, \"tags\": \"a b\", \"note\": \"none\"}";
const char kObjectUtf8[] =
    "{\"id\": 17, \"name\": \"Ana\", \"email\": \"ana@example.com\", \"age\": 31, \"city\": \"Lisbon\", "
    "\"country\": \"PT\", \"active\": true, \"score\": 9.5, \"tags\": \"a b\", \"note\": \"none\"}";

enum class Lookup { kGetSPath, kGetO, kGetOPath, kNlohmannFind };
const std::pair<Lookup, const char*> kLookupKinds[] = {
    {Lookup::kGetSPath, "zor GetS path"},
    {Lookup::kGetO, "zor GetO"},
    {Lookup::kGetOPath, "zor GetO path"},
    {Lookup::kNlohmannFind, "nlohmann find"},
};

void BM_Lookup(benchmark::State& state, Lookup kind, Mode mode) {
  docjson::IDocValue doc = docjson::DV(kObjectText);
  const nlohmann::json peer = nlohmann::json::parse(kObjectUtf8);
  const std::u16string path = u"city";
  benchcommon::Check(doc->GetS(path) == u"Lisbon" && doc->AsObject()->GetO(path)->AsString() == u"Lisbon" &&
                         doc->GetO(path)->AsString() == u"Lisbon" && peer.find("city")->get<std::string>() == "Lisbon",
                     "the lookups do not find the member");
  // The other document is parsed by the library that reads: ours or nlohmann.
  const std::string reader = kind == Lookup::kNlohmannFind ? "nlohmann::json" : "zor DV";
  Library* churn = nullptr;
  for (auto& lib : g_churn)
    if (mode == Mode::kMixed && lib->Name() == reader) churn = lib.get();
  const Input* other = g_inputs.back().get();
  for (auto _ : state) {
    if (churn) {
      state.PauseTiming();
      churn->Parse(*other);
      churn->Release();
      state.ResumeTiming();
    }
    for (int i = 0; i < kLookups; ++i) {
      switch (kind) {
        case Lookup::kGetSPath: benchmark::DoNotOptimize(doc->GetS(path)); break;
        case Lookup::kGetO: benchmark::DoNotOptimize(doc->AsObject()->GetO(path)); break;
        case Lookup::kGetOPath: benchmark::DoNotOptimize(doc->GetO(path)); break;
        case Lookup::kNlohmannFind: benchmark::DoNotOptimize(peer.find("city")); break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

std::string LookupTask(Mode mode) { return mode == Mode::kMixed ? "mixed lookup" : "lookup"; }

// ---- what each parsed document costs in memory ----

struct Memory {
  MemoryUse alone, mixed;  // mixed: after another document's parse and release
};
std::map<std::string, std::map<std::string, Memory>> g_memory;  // [library][sample]

void MeasureMemoryUse() {
  for (unsigned which = 1; which & kAll; which <<= 1) {
    if (!(kLibraries & which)) continue;
    const auto made = MakeLibraries(which);
    if (!made.front()->ReleasesAll()) continue;
    const std::string name = made.front()->Name();
    for (size_t s = 0; s < g_inputs.size(); ++s) {
      const Input& input = *g_inputs[s];
      const Input& other = *g_inputs[(s + 1) % g_inputs.size()];
      g_memory[name][input.name] = {MeasureMemory(which, input), MeasureMemory(which, input, &other)};
    }
  }
}

// ---- the summary ----

const benchcommon::SummaryReporter* g_reporter = nullptr;

double Seconds(const std::string& task, Mode mode, const std::string& sample, const std::string& library) {
  return g_reporter->Seconds(TaskName(task, mode, sample) + "/" + library);
}

// peer time / our time; 0 when either did not run.
double SpeedUp(const std::string& task, Mode mode, const std::string& sample, const std::string& peer,
               const std::string& ours) {
  const double p = Seconds(task, mode, sample, peer), o = Seconds(task, mode, sample, ours);
  return p > 0 && o > 0 ? p / o : 0;
}

// A goal: the speed-up of `ours` over `peer` in `task` (peer time / our
// time), or another ratio; met when every measured ratio reaches the target.
struct Goal {
  std::string what;
  double target;
  std::string task, peer, ours;
  // When set, the ratio for one sample in one mode instead of the speed-up;
  // 0 when not measured.
  double (*ratio)(Mode mode, const std::string& sample) = nullptr;
  bool perFile = true;

  double Ratio(Mode mode, const std::string& sample) const {
    return ratio ? ratio(mode, sample) : SpeedUp(task, mode, sample, peer, ours);
  }
};

double LookupRatio(Mode mode, const std::string&) {
  const double getS = g_reporter->Seconds(LookupTask(mode) + "/zor GetS path");
  const double getO = g_reporter->Seconds(LookupTask(mode) + "/zor GetO");
  return getS > 0 && getO > 0 ? getO / getS : 0;
}

// The smaller of nlohmann's and Boost.JSON's memory per input byte / ours
// (each the larger of heap and resident; above 1: zor holds less).
double MemoryRatio(Mode mode, const std::string& sample) {
  const auto larger = [&](const char* library) {
    const Memory& m = g_memory[library][sample];
    const MemoryUse& use = mode == Mode::kMixed ? m.mixed : m.alone;
    return use.measured ? use.Larger() : 0.0;
  };
  const double zor = larger("zor DV"), peer = std::min(larger("nlohmann::json"), larger("Boost.JSON"));
  return zor > 0 && peer > 0 ? peer / zor : 0;
}

// The goals of this round's speed work, each cell of them (DVUtf8 is
// ParseUtf8(text) with its default flags, the widened grammar; "ParseUtf8
// RFC 8259" is ParseUtf8(text, TDocUtf8Options{}); AsJSonUtf8 writes the
// document DVUtf8 parsed, the same tree DV builds).
const std::vector<Goal>& RoundGoals() {
  static const std::vector<Goal> goals = {
      {"DV parse vs RapidJSON UTF-16 DOM", 1.0, "parse", "RapidJSON UTF-16", "zor DV"},
      {"DV parse vs Boost.JSON", 1.0, "parse", "Boost.JSON", "zor DV"},
      {"ParseUtf8(text) = DVUtf8 vs RapidJSON UTF-8 DOM", 0.8, "parse", "RapidJSON UTF-8", "zor DVUtf8"},
      {"ParseUtf8(text) = DVUtf8 vs Boost.JSON", 1.0, "parse", "Boost.JSON", "zor DVUtf8"},
      {"ParseUtf8 RFC 8259 vs RapidJSON UTF-8 DOM", 0.8, "parse", "RapidJSON UTF-8", "zor ParseUtf8"},
      {"ParseUtf8 RFC 8259 vs Boost.JSON", 1.0, "parse", "Boost.JSON", "zor ParseUtf8"},
      {"AsJSon compact vs RapidJSON UTF-16 Writer", 1.2, "write compact", "RapidJSON UTF-16", "zor DV"},
      {"AsJSonUtf8 compact vs RapidJSON UTF-8 Writer", 1.0, "write compact", "RapidJSON UTF-8", "zor DVUtf8"},
      {"AsJSonUtf8 compact vs Boost.JSON serialize", 1.0, "write compact", "Boost.JSON", "zor DVUtf8"},
      {"light ParseText vs RapidJSON UTF-8 DOM", 0.8, "parse", "RapidJSON UTF-8", "zor light"},
      {"light ParseUtf8Text RFC 8259 vs RapidJSON UTF-8", 0.8, "parse", "RapidJSON UTF-8", "zor light RFC"},
      {"DV memory/byte: min(nlohmann, Boost) / DV", 1.0, "", "", "", MemoryRatio},
      {"EventReader vs RapidJSON Reader (nothing asked)", 1.0, "read", "RapidJSON Reader", "zor EventReader"},
      // Both take every number's nearest double.
      {"EventReader + number values vs RapidJSON full precision", 1.0, "read", "RapidJSON Reader full precision",
       "zor EventReader + number values"},
  };
  return goals;
}

// The standing goals besides.
const std::vector<Goal>& OtherGoals() {
  static const std::vector<Goal> goals = {
      // Like for like with DV, which gives every number's nearest double.
      {"DV parse vs RapidJSON UTF-16 DOM, both exact", 1.0, "parse", "RapidJSON UTF-16 exact", "zor DV"},
      {"AsJSon compact vs nlohmann dump()", 1.2, "write compact", "nlohmann::json", "zor DV"},
      {"light GenerateText vs nlohmann dump()", 1.2, "write compact", "nlohmann::json", "zor light"},
      {"light GenerateReadableText vs nlohmann dump(2)", 1.2, "write indented", "nlohmann::json", "zor light"},
      {"GetS one-name path: GetO time / GetS time", 0.5, "", "", "", LookupRatio, false},
  };
  return goals;
}

// The ratio with two decimals, "-" when it was not measured.
std::string Figure(double ratio) {
  if (ratio <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ratio);
  return text;
}

void PrintGoalRows(const std::vector<Goal>& goals) {
  for (const Goal& goal : goals) {
    std::printf("%-50s %7.2f", goal.what.c_str(), goal.target);
    double worst = 1e300;
    bool measured = false;
    for (const char* file : kFiles) {
      if (!goal.perFile && file != kFiles[0]) {
        std::printf("  %15s", "");
        continue;
      }
      const double warm = goal.Ratio(Mode::kWarm, file), mixed = goal.Ratio(Mode::kMixed, file);
      std::printf("  %15s", (Figure(warm) + " / " + Figure(mixed)).c_str());
      for (double r : {warm, mixed}) {
        if (r <= 0) continue;
        measured = true;
        worst = std::min(worst, r);
      }
    }
    if (!measured)
      std::printf("  not measured\n");
    else if (worst >= goal.target)
      std::printf("  met\n");
    else
      std::printf("  missed (worst %.2f, %.0f%% short)\n", worst, 100 * (1 - worst / goal.target));
  }
}

void PrintGoals() {
  std::printf(
      "\ngoals: ratio = peer time / zor time (memory: peer bytes / zor bytes) in the warm / mixed mode "
      "(memory: alone / mixed); at or above the target: met\n");
  std::printf("%-50s %7s", "goal", "target");
  for (const char* file : kFiles) std::printf("  %15s", file);
  std::printf("  status\n");
  std::printf("-- this round's goals\n");
  PrintGoalRows(RoundGoals());
  std::printf("%-50s %7s  see bench_threads (build-bench/bench/threads/bench_threads), not repeated here\n",
              "8 threads: each thread's rate / 1 thread's rate", "0.85");
  std::printf("-- standing goals\n");
  PrintGoalRows(OtherGoals());
  std::printf("%-50s %7s  see bench_serializers (time per record against 10k records)\n",
              "serializers: time per record 10k -> 1M", "1.3");
}

void PrintMemory() {
  std::printf(
      "\nmemory per input byte: heap = one parse's heap growth (glibc mallinfo2), resident = the resident growth "
      "(/proc/self/statm)\nover %d documents held at once, per document; larger = the larger of the two. Each in a "
      "child process of its own\n(fork, malloc_trim, a new thread: memory freed earlier cannot hide growth); mixed: "
      "after another document's parse and release\n",
      kHeldDocuments);
  std::printf("  %-18s %-6s", "library", "");
  for (const char* file : kFiles) std::printf("  %24s", (std::string(file) + " heap/res/larger").c_str());
  std::printf("\n");
  const auto cell = [](const MemoryUse& use) {
    if (!use.measured) return std::string("-");
    char text[48];
    std::snprintf(text, sizeof text, "%.2f / %.2f / %.2f", use.heap, use.resident, use.Larger());
    return std::string(text);
  };
  for (const auto& lib : g_libraries) {
    const auto found = g_memory.find(lib->Name());
    if (found == g_memory.end()) continue;
    for (Mode mode : kModes) {
      std::printf("  %-18s %-6s", mode == Mode::kWarm ? lib->Name() : "", mode == Mode::kWarm ? "alone" : "mixed");
      for (const char* file : kFiles) {
        const Memory& m = found->second[file];
        std::printf("  %24s", cell(mode == Mode::kWarm ? m.alone : m.mixed).c_str());
      }
      std::printf("\n");
    }
  }
}

void PrintSummary(const benchcommon::SummaryReporter& reporter) {
  g_reporter = &reporter;
  std::vector<std::string> libraries;
  for (auto& lib : g_libraries) libraries.push_back(lib->Name());
  for (Mode mode : kModes) {
    std::vector<std::string> tasks;
    for (const char* task : {"parse", "write compact", "write indented"})
      for (const char* file : kFiles) tasks.push_back(TaskName(task, mode, file));
    benchcommon::PrintSummary(reporter,
                              mode == Mode::kWarm ? "warm loop: MB/s of UTF-8 input"
                                                  : "mixed workload (a parse and release of another document "
                                                    "before each operation): MB/s of UTF-8 input",
                              tasks, libraries, 3);
  }
  std::vector<std::string> readTasks, readers;
  for (Mode mode : kModes)
    for (const char* file : kFiles) readTasks.push_back(TaskName("read", mode, file));
  for (const auto& reader : g_readers) readers.push_back(reader->Name());
  benchcommon::PrintSummary(reporter,
                            "event readers, UTF-8 in, a handler that does nothing (json_readers.h says what each "
                            "does with numbers): MB/s of input",
                            readTasks, readers, 2);
  std::vector<std::string> lookups;
  for (const auto& kind : kLookupKinds) lookups.push_back(kind.second);
  benchcommon::PrintSummary(reporter, "member reads on an object of ten members (time per 1,000 reads)",
                            {LookupTask(Mode::kWarm), LookupTask(Mode::kMixed)}, lookups, 1);

  PrintMemory();
  PrintGoals();
}

}  // namespace

int main(int argc, char** argv) {
  // The light model reads and writes the system code page: UTF-8, the peers' bytes.
  platform::SetSystemCodePage("UTF-8");
  for (const char* file : kFiles) g_inputs.push_back(std::make_unique<Input>(file, benchcommon::LoadSample(file)));
  g_libraries = MakeLibraries(kLibraries);
  g_churn = MakeLibraries(kLibraries);
  bool ok = true;
  g_readers = MakeEventReaders();
  for (const auto& input : g_inputs) {
    ok = CheckSample(*input, g_libraries) && ok;
    ok = CheckEventReaders(*input, g_readers) && ok;
  }
  benchcommon::Check(ok, "the libraries disagree on the sample files (see above)");
  MeasureMemoryUse();

  const bool quick = benchcommon::QuickRun();
  const Timing timing = quick ? Timing{0.05, 1, true} : Timing{0.1, 3, true};
  for (Mode mode : kModes) {
    for (size_t s = 0; s < g_inputs.size(); ++s) {
      const Input* input = g_inputs[s].get();
      const Input* other = g_inputs[(s + 1) % g_inputs.size()].get();
      for (size_t l = 0; l < g_libraries.size(); ++l) {
        Library* lib = g_libraries[l].get();
        Library* churn = g_churn[l].get();
        RegisterParse(lib, input, mode, churn, other, timing);
        for (Style style : {Style::kCompact, Style::kIndented})
          if (lib->Writes(style)) RegisterWrite(lib, input, style, mode, churn, other, timing);
      }
      for (const auto& reader : g_readers) RegisterRead(reader.get(), input, mode, other, timing);
    }
    for (const auto& [kind, name] : kLookupKinds) {
      const std::string label = LookupTask(mode) + "/" + name;
      auto* b = benchmark::RegisterBenchmark(label.c_str(), BM_Lookup, kind, mode)->Repetitions(timing.repetitions);
      // In the mixed mode each batch follows a whole parse and release: a
      // fixed count of batches keeps that from taking minutes.
      if (mode == Mode::kMixed)
        b->Iterations(quick ? 50 : 200);
      else
        b->MinTime(timing.minTime);
    }
  }
  benchcommon::SummaryReporter reporter(/*fastest=*/true, /*cpuTime=*/true);
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
