/*
 * Times JSON parsing, writing and event reading as Google Benchmark loops. Each Register function
 * clears the second document in warm mode, builds the name and binds raw pointers to a loop, which
 * runs only once the benchmark library is started. Inside a loop the timer is paused for
 * preparation and release, so only the operation itself counts.
 */
#include "json_runner.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace benchpeers {

std::string TaskName(const std::string& task, Mode mode, const std::string& sample) {
  return (mode == Mode::kMixed ? "mixed " : "") + task + "/" + sample;
}

const char* WriteTask(Style style) { return style == Style::kIndented ? "write indented" : "write compact"; }

namespace {

// The other document's parse and release, outside the timing.
void Churn(benchmark::State& state, Library* churn, const Input* other) {
  // A null churn is the warm mode: it returns before touching the timer or other, which may then
  // be null too.
  if (!churn) return;
  state.PauseTiming();
  churn->Parse(*other);
  churn->Release();
  state.ResumeTiming();
}

// Each benchmark starts from the same heap state whatever ran before it:
// glibc's free lists consolidated and the unused top returned.
void CleanHeap() { malloc_trim(0); }

void BM_Parse(benchmark::State& state, Library* lib, const Input* input, Library* churn, const Input* other) {
  CleanHeap();
  for (auto _ : state) {
    Churn(state, churn, other);
    // DoNotOptimize keeps the result in use, so the compiler cannot drop the call being timed.
    benchmark::DoNotOptimize(lib->Parse(*input));
    state.PauseTiming();
    lib->Release();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->utf8.size()));
}

void BM_Write(benchmark::State& state, Library* lib, const Input* input, Style style, Library* churn,
              const Input* other) {
  CleanHeap();
  // One parse ahead of the loop serves every iteration, so its cost stays out of the write time.
  if (!lib->Parse(*input)) {
    state.SkipWithError("the sample does not parse");
    return;
  }
  for (auto _ : state) {
    Churn(state, churn, other);
    benchmark::DoNotOptimize(lib->WriteTimed(style));
  }
  lib->Release();
  // The rate counts input bytes, not bytes written, so compact and indented output of one sample
  // share the same scale.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->utf8.size()));
}

void BM_Read(benchmark::State& state, EventReaderAdapter* reader, const Input* input, const Input* other) {
  CleanHeap();
  for (auto _ : state) {
    if (other) {
      state.PauseTiming();
      reader->Read(*other);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(reader->Read(*input));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->utf8.size()));
}

void Configure(benchmark::internal::Benchmark* b, const Timing& timing) {
  b->MinTime(timing.minTime)->Unit(benchmark::kMillisecond);
  // With one repetition there are no aggregates, so the single run is reported as it is and
  // fastest has no effect.
  if (timing.repetitions > 1) b->Repetitions(timing.repetitions)->ReportAggregatesOnly(!timing.fastest);
}

}  // namespace

void RegisterParse(Library* lib, const Input* input, Mode mode, Library* churn, const Input* other,
                   const Timing& timing) {
  if (mode == Mode::kWarm) churn = nullptr;
  const std::string name = TaskName("parse", mode, input->name) + "/" + lib->Name();
  Configure(benchmark::RegisterBenchmark(name.c_str(), BM_Parse, lib, input, churn, other), timing);
}

void RegisterWrite(Library* lib, const Input* input, Style style, Mode mode, Library* churn, const Input* other,
                   const Timing& timing) {
  if (mode == Mode::kWarm) churn = nullptr;
  const std::string name = TaskName(WriteTask(style), mode, input->name) + "/" + lib->Name();
  Configure(benchmark::RegisterBenchmark(name.c_str(), BM_Write, lib, input, style, churn, other), timing);
}

void RegisterRead(EventReaderAdapter* reader, const Input* input, Mode mode, const Input* other, const Timing& timing) {
  // Dropping other here lets a caller pass the same arguments for both modes; BM_Read then skips
  // its untimed read.
  if (mode == Mode::kWarm) other = nullptr;
  const std::string name = TaskName("read", mode, input->name) + "/" + reader->Name();
  Configure(benchmark::RegisterBenchmark(name.c_str(), BM_Read, reader, input, other), timing);
}

}  // namespace benchpeers
