// bench_threads: how the document model scales when threads work at once.
//
// cycle/<file>/<N> threads: each of N threads parses the UTF-8 text of a sample
// file (ParseUtf8), reads a few values by path, writes the document
// (AsJSonUtf8) and releases it, in a loop. The figure is the wall time of one
// cycle on one thread; with N threads each thread runs as many cycles, so a
// thread's rate is 1 / time, and the summary's scaling column is
// time(1 thread) / time(N threads): 1.0 means no thread slows another down.
//
// handoff/<file>/<N> releasers: one thread parses documents and hands each to
// one of N-1 other threads, which release them (the slab pool takes blocks
// freed on a thread that did not allocate them). The figure is the parse rate
// of the parsing thread against the same parse with the release on its own
// thread (handoff/<file>/1).
//
// The machine's cores bound the figures: on a machine with fewer cores than
// threads, scaling below 1 says nothing about the library.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_common.h"
#include "docjson.h"

namespace {

struct Sample {
  const char* file;
  const char16_t* paths[3];  // values read after each parse
};
const Sample kSamples[] = {
    {"canada", {u"type", u"features[0].type", u"features[0].properties.name"}},
    {"citm_catalog", {u"events.138586341.name", u"performances[0].venueCode", u"venueNames.PLEYEL_PLEYEL"}},
    {"twitter", {u"statuses[0].user.screen_name", u"statuses[5].text", u"search_metadata.count"}},
};
const int kThreadCounts[] = {1, 2, 4, 8};

std::vector<std::string> g_texts;  // the UTF-8 text of each sample, in kSamples' order

docjson::IDocValue ParseOrStop(const std::string& text) {
  docjson::TDocParseResult parsed = docjson::ParseUtf8(text, /*strict=*/true, /*partial=*/false);
  if (!parsed.Value) {
    std::fprintf(stderr, "bench_threads: a sample does not parse: %s\n", parsed.Message.c_str());
    std::exit(1);
  }
  return parsed.Value;
}

void BM_Cycle(benchmark::State& state, size_t sample) {
  const std::string& text = g_texts[sample];
  size_t bytes = 0;
  for (auto _ : state) {
    docjson::IDocValue doc = ParseOrStop(text);
    for (const char16_t* path : kSamples[sample].paths) benchmark::DoNotOptimize(doc->GetS(path));
    std::string out = docjson::AsJSonUtf8(doc);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (text.size() + bytes)));
}

// Documents parsed on the timed thread and released on others.
class Releasers {
 public:
  explicit Releasers(int count) {
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
  }
  ~Releasers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
  }
  void Hand(docjson::IDocValue doc) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(doc));
    }
    ready_.notify_one();
  }
  // Waits until every handed document is released.
  void Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    drained_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ready_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      docjson::IDocValue doc = std::move(queue_.front());
      queue_.pop_front();
      ++busy_;
      lock.unlock();
      doc = nullptr;  // the release, away from the parsing thread
      lock.lock();
      --busy_;
      if (queue_.empty() && busy_ == 0) drained_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable ready_, drained_;
  std::deque<docjson::IDocValue> queue_;
  int busy_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

void BM_Handoff(benchmark::State& state, size_t sample, int releasers) {
  const std::string& text = g_texts[sample];
  Releasers pool(releasers);
  for (auto _ : state) {
    docjson::IDocValue doc = ParseOrStop(text);
    if (releasers > 0) {
      pool.Hand(std::move(doc));
    } else {
      doc = nullptr;
    }
  }
  // The last documents are released before the pool goes, outside the timing.
  pool.Drain();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

std::string CycleName(size_t sample, int threads) {
  return std::string("cycle/") + kSamples[sample].file + "/" + std::to_string(threads) + " threads";
}
std::string HandoffName(size_t sample, int threads) {
  return std::string("handoff/") + kSamples[sample].file + "/" + std::to_string(threads) + " threads";
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const double minTime = benchcommon::QuickRun() ? 0.2 : 1.0;
  for (const Sample& s : kSamples) g_texts.push_back(benchcommon::LoadSample(s.file));
  for (size_t i = 0; i < std::size(kSamples); ++i) {
    // Every path must reach a value before anything is timed.
    docjson::IDocValue doc = ParseOrStop(g_texts[i]);
    for (const char16_t* path : kSamples[i].paths)
      benchcommon::Check(doc->GetO(path) != nullptr, std::string("a path reaches nothing in ") + kSamples[i].file);
    for (int n : kThreadCounts)
      benchmark::RegisterBenchmark(CycleName(i, n).c_str(), BM_Cycle, i)->Threads(n)->UseRealTime()->MinTime(minTime);
    for (int n : kThreadCounts)
      benchmark::RegisterBenchmark(HandoffName(i, n).c_str(), BM_Handoff, i, n - 1)->UseRealTime()->MinTime(minTime);
  }
  benchcommon::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nscaling = time of one cycle on 1 thread / on N threads (1.0: threads do not slow each other)\n");
  std::printf("%-14s %8s %12s %10s\n", "file", "threads", "per cycle", "scaling");
  bool met = true;
  for (size_t i = 0; i < std::size(kSamples); ++i) {
    const double single = reporter.Seconds(CycleName(i, 1));
    for (int n : kThreadCounts) {
      // The runner reports wall time over the cycles of all threads together:
      // one thread's cycle takes N times that.
      const double t = reporter.Seconds(CycleName(i, n)) * n;
      if (single <= 0 || t <= 0) continue;
      std::printf("%-14s %8d %10.3f ms %10.2f\n", kSamples[i].file, n, t * 1e3, single / t);
      if (n == 8 && single / t < 0.85) met = false;
    }
  }
  std::printf("\nhandoff = parse time with the release on the parsing thread / with N-1 releasing threads\n");
  for (size_t i = 0; i < std::size(kSamples); ++i) {
    const double alone = reporter.Seconds(HandoffName(i, 1));
    for (int n : kThreadCounts) {
      const double t = reporter.Seconds(HandoffName(i, n));
      if (alone <= 0 || t <= 0 || n == 1) continue;
      std::printf("%-14s %8d %10.3f ms %10.2f\n", kSamples[i].file, n, t * 1e3, alone / t);
    }
  }
  std::printf("\ngoal: 8 threads each at >= 0.85 of the single-thread rate (%u cores here): %s\n",
              std::thread::hardware_concurrency(), met ? "met" : "missed");
  benchmark::Shutdown();
  return 0;
}
