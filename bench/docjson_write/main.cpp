// bench_docjson_write: build one document of 100,000 members and elements
// (10,000 records of six members, each with a three-element array, in one
// root array) and write it compact and indented, with the document model
// and with nlohmann::json in the same run. Before timing, the document
// model's texts are read back with nlohmann and must equal nlohmann's own
// document. Each task runs five times; the summary prints the ratio of the
// median times docjson / nlohmann per task.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "docjson.h"
#include "platform/strings.h"

namespace {

using docjson::IDocValue;
using docjson::TDocValue;

constexpr int kRecords = 10000;  // 10,000 elements + 60,000 members + 30,000 tag elements

std::u16string RecordName(int i) { return u"item-" + platform::Widen(std::to_string(i)) + u" \u00e9t\u00e9"; }

IDocValue BuildDoc() {
  IDocValue root = new TDocValue(docjson::stArray);
  docjson::TDocArray& items = *root->AsArray();
  for (int i = 0; i < kRecords; ++i) {
    IDocValue record = new TDocValue(docjson::stObject);
    docjson::TDocTableString& t = *record->AsObject();
    t.PutI(u"id", i);
    t.PutS(u"name", RecordName(i));
    t.PutC(u"price", platform::Currency::FromTicks(int64_t{i} * 125));
    t.PutD(u"ratio", i * 0.25);
    t.PutB(u"active", i % 2 == 0);
    IDocValue tags = new TDocValue(docjson::stArray);
    for (int k = 0; k < 3; ++k) tags->AsArray()->PutS(k, u"tag" + platform::Widen(std::to_string(k)));
    t.PutO(u"tags", tags);
    items.Add(record);
  }
  return root;
}

nlohmann::json BuildPeer() {
  nlohmann::json root = nlohmann::json::array();
  for (int i = 0; i < kRecords; ++i) {
    nlohmann::json record = nlohmann::json::object();
    record["id"] = i;
    record["name"] = platform::ToUtf8(RecordName(i));
    record["price"] = static_cast<double>(int64_t{i} * 125) / 10000.0;
    record["ratio"] = i * 0.25;
    record["active"] = i % 2 == 0;
    nlohmann::json tags = nlohmann::json::array();
    for (int k = 0; k < 3; ++k) tags.push_back("tag" + std::to_string(k));
    record["tags"] = std::move(tags);
    root.push_back(std::move(record));
  }
  return root;
}

// Both texts must read back to nlohmann's document (member order aside).
bool CheckResults() {
  const nlohmann::json expected = BuildPeer();
  IDocValue doc = BuildDoc();
  bool ok = true;
  for (bool indent : {false, true}) {
    const std::string text = platform::ToUtf8(doc->AsJSon(indent, false));
    const nlohmann::json back = nlohmann::json::parse(text, nullptr, false);
    if (back != expected) {
      std::fprintf(stderr, "docjson %s text does not match nlohmann's document\n", indent ? "indented" : "compact");
      ok = false;
    }
  }
  if (nlohmann::json::parse(expected.dump(1), nullptr, false) != expected) ok = false;
  return ok;
}

void BuildDocjson(benchmark::State& state) {
  for (auto _ : state) {
    IDocValue doc = BuildDoc();
    benchmark::DoNotOptimize(doc.Get());
  }
}

void BuildNlohmann(benchmark::State& state) {
  for (auto _ : state) {
    nlohmann::json doc = BuildPeer();
    benchmark::DoNotOptimize(doc);
  }
}

void WriteDocjson(benchmark::State& state, bool indent) {
  IDocValue doc = BuildDoc();
  size_t units = 0;
  for (auto _ : state) {
    std::u16string text = doc->AsJSon(indent, false);
    units = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["chars"] = static_cast<double>(units);
}

void WriteNlohmann(benchmark::State& state, bool indent) {
  const nlohmann::json doc = BuildPeer();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = indent ? doc.dump(1) : doc.dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["chars"] = static_cast<double>(bytes);
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The median of the repetitions, so one disturbed run does not decide the ratio.
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.iterations == 0) continue;
      std::string name = run.run_name.function_name;
      name = name.substr(0, name.find("/min_time:"));
      nanoseconds[name] = run.real_accumulated_time / static_cast<double>(run.iterations) * 1e9;
    }
  }
  std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
  if (!CheckResults()) return 1;
  benchmark::RegisterBenchmark("build/docjson", BuildDocjson)
      ->MinTime(0.1)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("build/nlohmann", BuildNlohmann)
      ->MinTime(0.1)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
  for (bool indent : {false, true}) {
    const std::string task = indent ? "indented" : "compact";
    benchmark::RegisterBenchmark(("write_" + task + "/docjson").c_str(),
                                 [indent](benchmark::State& s) { WriteDocjson(s, indent); })
        ->MinTime(0.1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("write_" + task + "/nlohmann").c_str(),
                                 [indent](benchmark::State& s) { WriteNlohmann(s, indent); })
        ->MinTime(0.1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nTime ratio docjson / nlohmann (below 1: docjson is faster)\n");
  for (const char* task : {"build", "write_compact", "write_indented"}) {
    auto ours = reporter.nanoseconds.find(std::string(task) + "/docjson");
    auto peer = reporter.nanoseconds.find(std::string(task) + "/nlohmann");
    if (ours == reporter.nanoseconds.end() || peer == reporter.nanoseconds.end()) continue;
    std::printf("%-16s %8.2f ms  %8.2f ms  ratio %.2f\n", task, ours->second / 1e6, peer->second / 1e6,
                ours->second / peer->second);
  }
  benchmark::Shutdown();
  return 0;
}
