// bench_docjson_parse: parse and write the sample files with the document
// model and its peers in one run, in the warm loop (bench_mixed adds the
// mixed workload). Before anything is timed, every library's document and
// written text are checked against the others (a summary of kinds, name and
// string bytes and the sum of all numbers); the summary printed at the end
// (the shared summary) gives MB/s of UTF-8 input and the speed-up of each of
// our entry points over each peer, then the heap each parsed document holds
// per input byte.
//
// The sample folder is ZOR_BENCH_DATA if set, else the build's default.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_common.h"
#include "json_peers.h"
#include "json_runner.h"

namespace {

using namespace benchpeers;

const char* const kFiles[] = {"canada", "citm_catalog", "twitter"};
constexpr unsigned kLibraries = kAll & ~kZorLight;

std::vector<std::unique_ptr<Input>> g_inputs;
std::vector<std::unique_ptr<Library>> g_libraries;

void PrintSummary(const benchcommon::SummaryReporter& reporter) {
  std::vector<std::string> tasks, libraries;
  for (const char* task : {"parse", "write compact", "write indented"})
    for (const auto& input : g_inputs) tasks.push_back(TaskName(task, Mode::kWarm, input->name));
  for (auto& lib : g_libraries) libraries.push_back(lib->Name());
  // The first three are ours: DV over UTF-16 text, ParseStream and DVUtf8.
  benchcommon::PrintSummary(reporter, "MB/s of UTF-8 input", tasks, libraries, 3);
  std::printf("\nheap held by the parsed document, bytes per input byte (glibc mallinfo2 deltas)\n");
  for (auto& lib : g_libraries) {
    if (!lib->ReleasesAll()) continue;
    std::printf("  %-22s", lib->Name());
    for (const auto& input : g_inputs) std::printf(" %8.2f", HeldPerInputByte(*lib, *input, nullptr));
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* file : kFiles) g_inputs.push_back(std::make_unique<Input>(file, benchcommon::LoadSample(file)));
  g_libraries = MakeLibraries(kLibraries);
  bool ok = true;
  for (const auto& input : g_inputs) ok = CheckSample(*input, g_libraries) && ok;
  benchcommon::Check(ok, "the libraries disagree on the sample files (see above)");

  const Timing parse = benchcommon::QuickRun() ? Timing{0.05, 1} : Timing{0.2, 1};
  const Timing write = benchcommon::QuickRun() ? Timing{0.05, 1} : Timing{0.1, 1};
  for (const auto& input : g_inputs) {
    for (auto& lib : g_libraries) {
      RegisterParse(lib.get(), input.get(), Mode::kWarm, nullptr, nullptr, parse);
      for (Style style : {Style::kCompact, Style::kIndented})
        if (lib->Writes(style)) RegisterWrite(lib.get(), input.get(), style, Mode::kWarm, nullptr, nullptr, write);
    }
  }
  benchcommon::SummaryReporter reporter;
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
