// bench_docjson_parse: parse and write the sample files with the document
// model and its peers in one run. Before anything is timed, every library's
// document and written text are checked against the others (a summary of
// kinds, name and string bytes and the sum of all numbers); the summary
// printed at the end (the shared summary) gives MB/s of UTF-8 input and the
// speed-up of each of our entry points over each peer, then the heap each
// parsed document holds per input byte.
//
// The sample folder is ZOR_BENCH_DATA if set, else the build's default.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_common.h"
#include "docjson.h"
#include "peers.h"
#include "platform/strings.h"

namespace {

using namespace parsebench;

const char* const kFiles[] = {"canada", "citm_catalog", "twitter"};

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

std::string Key(const char* task, const Library& lib, const Sample& sample) {
  return std::string(task) + "/" + sample.name + "/" + lib.Name();
}

void PrintSummary(const benchcommon::SummaryReporter& reporter) {
  std::vector<std::string> tasks, libraries;
  for (const char* task : {"parse", "write compact", "write indented"})
    for (const Sample& s : g_samples) tasks.push_back(std::string(task) + "/" + s.name);
  for (auto& lib : g_libraries) libraries.push_back(lib->Name());
  // The first two are ours: DV over UTF-16 text and ParseStream.
  benchcommon::PrintSummary(reporter, "MB/s of UTF-8 input", tasks, libraries, 2);
  std::printf("\nheap held by the parsed document, bytes per input byte\n");
  for (auto& lib : g_libraries) {
    std::printf("  %-22s", lib->Name());
    for (const Sample& s : g_samples) std::printf(" %8.2f", HeldPerInputByte(*lib, s));
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* file : kFiles) g_samples.push_back(Sample{file, benchcommon::LoadSample(file)});
  g_libraries = MakeLibraries();
  bool ok = true;
  for (const Sample& sample : g_samples) ok = CheckSample(sample) && ok;
  benchcommon::Check(ok, "the libraries disagree on the sample files (see above)");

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
  benchcommon::SummaryReporter reporter;
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
