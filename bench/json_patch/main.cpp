// bench_json_patch: apply a 1,000-operation JSON Patch to twitter.json and
// diff two versions of it (the document before and after that patch), with
// the document model, the light model and nlohmann::json in one run.
//
// Applying is timed with the copy of the document it starts from: a patch
// changes its document, and nlohmann's `patch` copies the document first
// too (which is also what makes it atomic, as ours is by its undo log).
// Before timing, every library's patched document and the documents its
// diff gives must equal nlohmann's patched document. Each task runs five
// times; the summary keeps the fastest and prints the speed-ups over nlohmann.
// "patch in place" times the patch alone, the copy made outside the timing.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "bench_common.h"
#include "docjson.h"
#include "docjson/patch.h"
#include "uLightJSON.h"
#include "uLightJSON/patch.h"

namespace {

using docjson::IDocValue;
using uLightJSON::TLightJSONbase;

// Ten operations of every kind on each of the 100 statuses.
std::string ThousandOperations() {
  std::string ops = "[";
  for (int i = 0; i < 100; ++i) {
    const std::string s = "/statuses/" + std::to_string(i);
    const std::string n = std::to_string(i);
    ops += R"({"op":"replace","path":")" + s + R"(/text","value":"edited )" + n + R"("},)";
    ops += R"({"op":"add","path":")" + s + R"(/user/zor_tag","value":{"n":)" + n + R"(}},)";
    ops += R"({"op":"remove","path":")" + s + R"(/retweeted"},)";
    ops += R"({"op":"copy","from":")" + s + R"(/user/screen_name","path":")" + s + R"(/screen_name_copy"},)";
    ops += R"({"op":"move","from":")" + s + R"(/id_str","path":")" + s + R"(/moved_id"},)";
    ops += R"({"op":"test","path":")" + s + R"(/user/zor_tag/n","value":)" + n + R"(},)";
    ops += R"({"op":"add","path":")" + s + R"(/entities/hashtags/-","value":"tag"},)";
    ops += R"({"op":"replace","path":")" + s + R"(/favorite_count","value":)" + n + R"(},)";
    ops += R"({"op":"add","path":")" + s + R"(/metadata/extra","value":[1,2,3]},)";
    ops += R"({"op":"remove","path":")" + s + R"(/metadata/extra/1"})";
    ops += i + 1 < 100 ? "," : "]";
  }
  return ops;
}

struct Inputs {
  std::string document = benchcommon::LoadSample("twitter");
  std::string patch = ThousandOperations();
};

const Inputs& Input() {
  static const Inputs inputs;
  return inputs;
}

struct Doc {
  IDocValue before, patch, after;
  Doc() {
    before = docjson::DVUtf8(Input().document);
    patch = docjson::DVUtf8(Input().patch);
    after = before->Clone();
    docjson::ApplyPatch(after, patch);
  }
};

struct Light {
  TLightJSONbase *before, *patch, *after;
  Light() {
    before = uLightJSON::ParseUtf8Text(Input().document);
    patch = uLightJSON::ParseUtf8Text(Input().patch);
    after = uLightJSON::CloneValue(before);
    uLightJSON::ApplyPatch(after, patch);
  }
  ~Light() {
    delete before;
    delete patch;
    delete after;
  }
};

struct Peer {
  nlohmann::json before = nlohmann::json::parse(Input().document);
  nlohmann::json patch = nlohmann::json::parse(Input().patch);
  nlohmann::json after = before.patch(patch);
};

nlohmann::json AsPeer(const std::string& text) { return nlohmann::json::parse(text, nullptr, false); }

// The light model writes numbers with 15 digits, so its results are compared
// in the light model, with nlohmann's text read back into it.
bool LightMatches(const TLightJSONbase* value, const nlohmann::json& expected) {
  TLightJSONbase* peer = uLightJSON::ParseUtf8Text(expected.dump());
  const bool same = uLightJSON::JsonEqual(value, peer);
  delete peer;
  return same;
}

void CheckResults() {
  const Peer peer;
  const Doc doc;
  const Light light;
  benchcommon::Check(peer.patch.size() == 1000, "the patch holds 1,000 operations");
  benchcommon::Check(AsPeer(docjson::AsJSonUtf8(doc.after)) == peer.after, "docjson's patched document");
  benchcommon::Check(LightMatches(light.after, peer.after), "uLightJSON's patched document");
  IDocValue docAgain = doc.before->Clone();
  docjson::ApplyPatch(docAgain, docjson::Diff(doc.before, doc.after));
  benchcommon::Check(AsPeer(docjson::AsJSonUtf8(docAgain)) == peer.after, "docjson's diff applied");
  TLightJSONbase* lightAgain = uLightJSON::CloneValue(light.before);
  TLightJSONbase* lightDiff = uLightJSON::Diff(light.before, light.after);
  uLightJSON::ApplyPatch(lightAgain, lightDiff);
  benchcommon::Check(LightMatches(lightAgain, peer.after), "uLightJSON's diff applied");
  delete lightAgain;
  delete lightDiff;
  benchcommon::Check(peer.before.patch(nlohmann::json::diff(peer.before, peer.after)) == peer.after,
                     "nlohmann's diff applied");
}

void PatchDocjson(benchmark::State& state) {
  const Doc doc;
  for (auto _ : state) {
    IDocValue copy = doc.before->Clone();
    docjson::ApplyPatch(copy, doc.patch);
    benchmark::DoNotOptimize(copy.Get());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void PatchLight(benchmark::State& state) {
  const Light light;
  for (auto _ : state) {
    TLightJSONbase* copy = uLightJSON::CloneValue(light.before);
    uLightJSON::ApplyPatch(copy, light.patch);
    benchmark::DoNotOptimize(copy);
    delete copy;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void PatchNlohmann(benchmark::State& state) {
  const Peer peer;
  for (auto _ : state) {
    nlohmann::json patched = peer.before.patch(peer.patch);
    benchmark::DoNotOptimize(patched);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

// The same with the copy made outside the timing: the patch work alone
// (nlohmann's `patch_inplace`, which is not atomic, against our atomic apply).
void PatchInPlaceDocjson(benchmark::State& state) {
  const Doc doc;
  for (auto _ : state) {
    state.PauseTiming();
    IDocValue copy = doc.before->Clone();
    state.ResumeTiming();
    docjson::ApplyPatch(copy, doc.patch);
    benchmark::DoNotOptimize(copy.Get());
    state.PauseTiming();
    copy.Reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void PatchInPlaceLight(benchmark::State& state) {
  const Light light;
  for (auto _ : state) {
    state.PauseTiming();
    TLightJSONbase* copy = uLightJSON::CloneValue(light.before);
    state.ResumeTiming();
    uLightJSON::ApplyPatch(copy, light.patch);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    delete copy;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void PatchInPlaceNlohmann(benchmark::State& state) {
  const Peer peer;
  for (auto _ : state) {
    state.PauseTiming();
    nlohmann::json copy = peer.before;
    state.ResumeTiming();
    copy.patch_inplace(peer.patch);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    copy = nullptr;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void DiffDocjson(benchmark::State& state) {
  const Doc doc;
  for (auto _ : state) {
    IDocValue ops = docjson::Diff(doc.before, doc.after);
    benchmark::DoNotOptimize(ops.Get());
  }
  state.counters["operations"] = docjson::Diff(doc.before, doc.after)->AsArray()->Length();
}

void DiffLight(benchmark::State& state) {
  const Light light;
  for (auto _ : state) {
    TLightJSONbase* ops = uLightJSON::Diff(light.before, light.after);
    benchmark::DoNotOptimize(ops);
    delete ops;
  }
  TLightJSONbase* ops = uLightJSON::Diff(light.before, light.after);
  state.counters["operations"] = ops->GetCount();
  delete ops;
}

void DiffNlohmann(benchmark::State& state) {
  const Peer peer;
  for (auto _ : state) {
    nlohmann::json ops = nlohmann::json::diff(peer.before, peer.after);
    benchmark::DoNotOptimize(ops);
  }
  state.counters["operations"] = static_cast<double>(nlohmann::json::diff(peer.before, peer.after).size());
}

}  // namespace

int main(int argc, char** argv) {
  CheckResults();
  const double minTime = benchcommon::QuickRun() ? 0.05 : 0.3;
  const int repetitions = benchcommon::QuickRun() ? 1 : 5;
  const auto add = [&](const std::string& name, void (*body)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name.c_str(), body)
        ->MinTime(minTime)
        ->Repetitions(repetitions)
        ->Unit(benchmark::kMillisecond);
  };
  add("patch 1000 ops/zor docjson", PatchDocjson);
  add("patch 1000 ops/zor uLightJSON", PatchLight);
  add("patch 1000 ops/nlohmann", PatchNlohmann);
  add("patch in place/zor docjson", PatchInPlaceDocjson);
  add("patch in place/zor uLightJSON", PatchInPlaceLight);
  add("patch in place/nlohmann", PatchInPlaceNlohmann);
  add("diff/zor docjson", DiffDocjson);
  add("diff/zor uLightJSON", DiffLight);
  add("diff/nlohmann", DiffNlohmann);
  benchcommon::SummaryReporter reporter(/*fastest=*/true);
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  benchcommon::PrintSummary(reporter, "twitter.json: a 1,000-operation patch (with the copy it starts from) and a diff",
                            {"patch 1000 ops", "patch in place", "diff"}, {"zor docjson", "zor uLightJSON", "nlohmann"},
                            2);
  benchmark::Shutdown();
  return 0;
}
