// bench_docjson_write: build one document of 100,000 members and elements
// (10,000 records of six members, each with a three-element array, in one
// root array) and write it compact and indented, with the document model
// and with nlohmann::json in the same run. Before timing, the document
// model's texts are read back with nlohmann and must equal nlohmann's own
// document. Each task runs five times; the shared summary uses the median
// times and prints our speed-up over nlohmann per task.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "bench_common.h"
#include "docjson.h"
#include "platform/strings.h"

namespace {

using docjson::IDocValue;
using docjson::TDocValue;

constexpr int kRecords = 10000;  // 10,000 elements + 60,000 members + 30,000 tag elements
constexpr int64_t kValues = kRecords * 10;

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
void CheckResults() {
  const nlohmann::json expected = BuildPeer();
  IDocValue doc = BuildDoc();
  for (bool indent : {false, true}) {
    const std::string text = platform::ToUtf8(doc->AsJSon(indent, false));
    benchcommon::Check(
        nlohmann::json::parse(text, nullptr, false) == expected,
        std::string("docjson ") + (indent ? "indented" : "compact") + " text does not match nlohmann's document");
  }
  benchcommon::Check(nlohmann::json::parse(expected.dump(1), nullptr, false) == expected,
                     "nlohmann's indented text does not read back to its document");
}

void BuildDocjson(benchmark::State& state) {
  for (auto _ : state) {
    IDocValue doc = BuildDoc();
    benchmark::DoNotOptimize(doc.Get());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BuildNlohmann(benchmark::State& state) {
  for (auto _ : state) {
    nlohmann::json doc = BuildPeer();
    benchmark::DoNotOptimize(doc);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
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
  state.SetItemsProcessed(state.iterations() * kValues);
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
  state.SetItemsProcessed(state.iterations() * kValues);
}

}  // namespace

int main(int argc, char** argv) {
  CheckResults();
  const auto add = [](const std::string& name, auto body) {
    benchmark::RegisterBenchmark(name.c_str(), body)
        ->MinTime(0.1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  };
  add("build/docjson", BuildDocjson);
  add("build/nlohmann", BuildNlohmann);
  for (bool indent : {false, true}) {
    const std::string task = indent ? "write_indented" : "write_compact";
    add(task + "/docjson", [indent](benchmark::State& s) { WriteDocjson(s, indent); });
    add(task + "/nlohmann", [indent](benchmark::State& s) { WriteNlohmann(s, indent); });
  }
  benchcommon::SummaryReporter reporter;
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  benchcommon::PrintSummary(reporter, "members and elements per second (one document of 100,000), median of 5",
                            {"build", "write_compact", "write_indented"}, {"docjson", "nlohmann"});
  benchmark::Shutdown();
  return 0;
}
