// bench_json_events: the event reader beside RapidJSON's SAX Reader on
// canada, citm_catalog and twitter, in one run; then each reader feeding its
// own compact writer. The events of both readers are counted and compared
// before anything is timed.
//
// Each comparison does the same work on both sides:
//   a handler that does nothing   zor EventReader, which converts a number
//                                 only when asked and is not asked (whole
//                                 text, and in 64 KiB pieces), against
//                                 RapidJSON's Reader with its default flags
//                                 (which hands every number to the handler as
//                                 a double its quick conversion gives, not
//                                 always the nearest one; the handler drops it)
//   every number's nearest double zor EventReader asking Double() of each
//                                 number, against RapidJSON's Reader with
//                                 kParseFullPrecisionFlag
//   rewrite                       zor EventReader + EventWriter / RapidJSON
//                                 Reader + Writer
// The summaries give MB/s of input and peer time / our time (above 1: zor is
// faster). Times are CPU seconds of the benchmark's thread, the fastest of
// the repetitions.
#include <benchmark/benchmark.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_common.h"
#include "json/event_reader.h"
#include "json/event_writer.h"

namespace {

const char* const kFiles[] = {"canada", "citm_catalog", "twitter"};

struct Sample {
  std::string name;
  std::string text;
};
std::vector<std::unique_ptr<Sample>> g_samples;

// Events read; the zor loop does nothing else, or with `values` also asks
// for every number's double (ours converts a number only when asked).
long ZorRead(const std::string& text, size_t piece, bool values = false) {
  zor_json::EventReader reader;
  long events = 0;
  for (size_t at = 0;; at += piece) {
    if (at < text.size()) {
      reader.Feed(std::string_view(text).substr(at, piece));
    } else {
      reader.Finish();
    }
    for (;;) {
      const zor_json::Event e = reader.Next();
      if (e == zor_json::Event::kNeedInput) break;
      if (e == zor_json::Event::kEndOfText) return events;
      if (e == zor_json::Event::kError) return -1;
      if (values && e == zor_json::Event::kNumber) benchmark::DoNotOptimize(reader.Double());
      ++events;
    }
  }
}

// RapidJSON's handler that does nothing (BaseReaderHandler's defaults), and
// one that counts the events for the check.
struct Counter : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Counter> {
  long events = 0;
  bool Default() {
    ++events;
    return true;
  }
  bool Key(const char*, rapidjson::SizeType, bool) { return Default(); }
};

template <unsigned kFlags, class Handler>
bool RapidRead(const std::string& text, Handler& handler) {
  rapidjson::Reader reader;
  rapidjson::StringStream stream(text.c_str());
  return !reader.Parse<kFlags>(stream, handler).IsError();
}

size_t ZorRewrite(const std::string& text) {
  zor_json::EventReader reader;
  reader.Feed(text);
  reader.Finish();
  std::string out;
  out.reserve(text.size());
  zor_json::StringSink sink(out);
  zor_json::EventWriter writer(sink);
  for (zor_json::Event e; (e = reader.Next()) != zor_json::Event::kEndOfText;) {
    if (e == zor_json::Event::kError) return 0;
    zor_json::WriteEvent(writer, reader, e);
  }
  writer.Finish();
  return out.size();
}

size_t RapidRewrite(const std::string& text) {
  rapidjson::StringBuffer buffer;
  buffer.Reserve(text.size());
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  if (!RapidRead<rapidjson::kParseFullPrecisionFlag>(text, writer)) return 0;
  return buffer.GetSize();
}

enum class Library { kZor, kZorValues, kZorPieces, kRapid, kRapidFull, kZorRewrite, kRapidRewrite };

void Time(benchmark::State& state, const Sample* sample, Library library) {
  for (auto _ : state) {
    switch (library) {
      case Library::kZor: benchmark::DoNotOptimize(ZorRead(sample->text, sample->text.size() + 1)); break;
      case Library::kZorValues: benchmark::DoNotOptimize(ZorRead(sample->text, sample->text.size() + 1, true)); break;
      case Library::kZorPieces: benchmark::DoNotOptimize(ZorRead(sample->text, 64 * 1024)); break;
      case Library::kRapid: {
        rapidjson::BaseReaderHandler<> nothing;
        benchmark::DoNotOptimize(RapidRead<rapidjson::kParseDefaultFlags>(sample->text, nothing));
        break;
      }
      case Library::kRapidFull: {
        rapidjson::BaseReaderHandler<> nothing;
        benchmark::DoNotOptimize(RapidRead<rapidjson::kParseFullPrecisionFlag>(sample->text, nothing));
        break;
      }
      case Library::kZorRewrite: benchmark::DoNotOptimize(ZorRewrite(sample->text)); break;
      case Library::kRapidRewrite: benchmark::DoNotOptimize(RapidRewrite(sample->text)); break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample->text.size()));
}

const std::pair<Library, const char*> kRead[] = {{Library::kZor, "zor EventReader"},
                                                 {Library::kZorPieces, "zor EventReader 64 KiB pieces"},
                                                 {Library::kRapid, "RapidJSON Reader"}};
const std::pair<Library, const char*> kReadValues[] = {{Library::kZorValues, "zor EventReader + Double()"},
                                                       {Library::kRapidFull, "RapidJSON Reader full precision"}};
const std::pair<Library, const char*> kRewrite[] = {{Library::kZorRewrite, "zor EventReader+Writer"},
                                                    {Library::kRapidRewrite, "RapidJSON Reader+Writer"}};

}  // namespace

int main(int argc, char** argv) {
  for (const char* file : kFiles) {
    auto sample = std::make_unique<Sample>(Sample{file, benchcommon::LoadSample(file)});
    Counter counter;
    const bool rapidOk = RapidRead<rapidjson::kParseDefaultFlags>(sample->text, counter);
    const long zorEvents = ZorRead(sample->text, sample->text.size() + 1);
    benchcommon::Check(rapidOk && zorEvents == counter.events && ZorRead(sample->text, 4096) == zorEvents,
                       std::string(file) + ": the readers disagree on the events");
    benchcommon::Check(ZorRewrite(sample->text) > 0 && RapidRewrite(sample->text) > 0,
                       std::string(file) + ": a rewrite failed");
    g_samples.push_back(std::move(sample));
  }
  const int repetitions = benchcommon::QuickRun() ? 1 : 5;
  std::vector<std::string> readTasks, valueTasks, rewriteTasks;
  for (const auto& sample : g_samples) {
    for (const auto& [library, name] : kRead)
      benchmark::RegisterBenchmark(("read/" + sample->name + "/" + name).c_str(), Time, sample.get(), library)
          ->Repetitions(repetitions)
          ->MinTime(0.1);
    for (const auto& [library, name] : kReadValues)
      benchmark::RegisterBenchmark(("read values/" + sample->name + "/" + name).c_str(), Time, sample.get(), library)
          ->Repetitions(repetitions)
          ->MinTime(0.1);
    for (const auto& [library, name] : kRewrite)
      benchmark::RegisterBenchmark(("rewrite/" + sample->name + "/" + name).c_str(), Time, sample.get(), library)
          ->Repetitions(repetitions)
          ->MinTime(0.1);
    readTasks.push_back("read/" + sample->name);
    valueTasks.push_back("read values/" + sample->name);
    rewriteTasks.push_back("rewrite/" + sample->name);
  }
  benchcommon::SummaryReporter reporter(/*fastest=*/true, /*cpuTime=*/true);
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  std::vector<std::string> readers, valueReaders, rewriters;
  for (const auto& entry : kRead) readers.push_back(entry.second);
  for (const auto& entry : kReadValues) valueReaders.push_back(entry.second);
  for (const auto& entry : kRewrite) rewriters.push_back(entry.second);
  benchcommon::PrintSummary(reporter, "event readers with a handler that does nothing: MB/s of input", readTasks,
                            readers, 2);
  benchcommon::PrintSummary(reporter, "event readers handing every number's nearest double: MB/s of input", valueTasks,
                            valueReaders, 1);
  benchcommon::PrintSummary(reporter, "reader into a compact writer (to a string): MB/s of input", rewriteTasks,
                            rewriters, 1);
  benchmark::Shutdown();
  return 0;
}
