// bench_lightjson_depth: GenerateReadableText of lists nested 1,000, 2,000
// and 4,000 deep (the number 1 innermost), beside nlohmann::json's dump(2)
// of the same nesting. Each line of the indented text carries two spaces per
// level, so the text grows with the square of the depth; the writer is
// linear when its time grows as its output does (reported in MB/s of output
// and as growth ratios). "flat" writes the same tree from a level far below
// 0, where no line is indented and the text grows with the depth alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bench_common.h"
#include "uLightJSON.h"

namespace {

using uLightJSON::TLightJSONbase;

const int kDepths[] = {1000, 2000, 4000};

std::unique_ptr<TLightJSONbase> LightChain(int depth) {
  TLightJSONbase* inner = uLightJSON::TLightJSONnumber::Generate(1);
  for (int i = 0; i < depth; ++i) {
    auto* outer = uLightJSON::TLightJSONlist::Generate();
    outer->Add(inner);
    inner = outer;
  }
  return std::unique_ptr<TLightJSONbase>(inner);
}

nlohmann::json NlohmannChain(int depth) {
  nlohmann::json inner = 1;
  for (int i = 0; i < depth; ++i) inner = nlohmann::json::array({std::move(inner)});
  return inner;
}

// The readable text of the chain written at `level`, built directly.
std::string ExpectedReadable(int depth, int level) {
  auto indent = [](int l) { return std::string(l > 0 ? 2 * static_cast<size_t>(l) : 0, ' '); };
  std::string text;
  for (int i = 1; i <= depth; ++i) text += "[\r\n" + indent(level + i);
  text += '1';
  for (int i = depth; i >= 1; --i) text += "\r\n" + indent(level + i - 1) + "]";
  return text;
}

std::string Task(const char* layout, int depth) { return std::string(layout) + "/depth " + std::to_string(depth); }

void BM_Light(benchmark::State& state, int depth, int level) {
  const auto tree = LightChain(depth);
  int32_t start = level;
  const std::string first = uLightJSON::GenerateReadableText(tree.get(), start);
  benchcommon::Check(first == ExpectedReadable(depth, level), "readable text of depth " + std::to_string(depth));
  for (auto _ : state) {
    int32_t l = level;
    benchmark::DoNotOptimize(uLightJSON::GenerateReadableText(tree.get(), l));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * first.size()));
}

void BM_Nlohmann(benchmark::State& state, int depth) {
  const nlohmann::json tree = NlohmannChain(depth);
  const std::string first = tree.dump(2);
  benchcommon::Check(nlohmann::json::parse(first) == tree, "nlohmann dump(2) of depth " + std::to_string(depth));
  for (auto _ : state) benchmark::DoNotOptimize(tree.dump(2));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * first.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const double minTime = benchcommon::QuickRun() ? 0.05 : 0.3;
  for (int depth : kDepths) {
    benchmark::RegisterBenchmark(Task("indented", depth).append("/zor light").c_str(), BM_Light, depth, 0)
        ->MinTime(minTime)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Task("indented", depth).append("/nlohmann dump(2)").c_str(), BM_Nlohmann, depth)
        ->MinTime(minTime)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Task("flat", depth).append("/zor light").c_str(), BM_Light, depth, -depth)
        ->MinTime(minTime)
        ->Unit(benchmark::kMicrosecond);
  }
  benchcommon::SummaryReporter reporter;
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  std::vector<std::string> tasks;
  for (int depth : kDepths) tasks.push_back(Task("indented", depth));
  for (int depth : kDepths) tasks.push_back(Task("flat", depth));
  benchcommon::PrintSummary(reporter, "MB/s of output", tasks, {"zor light", "nlohmann dump(2)"});
  for (int i = 1; i < 3; ++i) {
    const int big = kDepths[i], small = kDepths[i - 1];
    const double outputRatio = static_cast<double>(ExpectedReadable(big, 0).size()) / ExpectedReadable(small, 0).size();
    const std::string label = std::to_string(big) + " over " + std::to_string(small) + " levels";
    benchcommon::PrintGrowth(reporter, "indented zor light, " + label, Task("indented", big) + "/zor light",
                             Task("indented", small) + "/zor light", outputRatio);
    benchcommon::PrintGrowth(reporter, "indented nlohmann dump(2), " + label,
                             Task("indented", big) + "/nlohmann dump(2)", Task("indented", small) + "/nlohmann dump(2)",
                             outputRatio);
    benchcommon::PrintGrowth(reporter, "flat zor light, " + label, Task("flat", big) + "/zor light",
                             Task("flat", small) + "/zor light", static_cast<double>(big) / small);
  }
  benchmark::Shutdown();
  return 0;
}
