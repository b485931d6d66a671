// JSON Schema validation throughput: the 100 statuses of twitter.json, each
// a document of its own, against one draft 2020-12 schema of their shape
// (status_schema.h), and the time to compile that schema (with the check
// against the meta-schema). Beside ours: Python's jsonschema
// (Draft202012Validator of Debian's python3-jsonschema), run by this program
// in a child process on the same files; its figures are measured inside
// Python (the best of 5 timed rounds) and reported as manual times, so the
// shared summary gives statuses per second and our speed-up over it.
// Both must accept every status and refuse a broken one before anything is
// timed. ZOR_BENCH_PYTHON names another interpreter (default /usr/bin/python3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_common.h"
#include "docjson.h"
#include "jsonschema.h"
#include "status_schema.h"

namespace {

// Measures schema validation and compilation in this process and in a Python child, and puts both
// into one table. The parsed statuses, the broken status and the compiled schema sit in
// function-local statics, which the opening check builds before a timer runs. The child gets the
// same schema, statuses and broken status as files, times itself and prints one JSON object. Its
// two figures then pass through benchmarks that do no work of their own, so that the shared
// reporter can treat them like measured ones.
const char* const kPythonScript = R"py(
import json, sys, time
from jsonschema import Draft202012Validator
schema = json.load(open(sys.argv[1], encoding="utf-8"))
statuses = json.load(open(sys.argv[2], encoding="utf-8"))["statuses"]
broken = json.load(open(sys.argv[3], encoding="utf-8"))
passes = int(sys.argv[4])

def best(run, rounds=5):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)

def compile_schema():
    Draft202012Validator.check_schema(schema)
    return Draft202012Validator(schema)

validator = compile_schema()
valid = sum(1 for s in statuses if validator.is_valid(s))
broken_valid = validator.is_valid(broken)
compile_seconds = best(lambda: [compile_schema() for _ in range(passes)]) / passes
def validate_all():
    for _ in range(passes):
        for s in statuses:
            validator.is_valid(s)
validate_seconds = best(validate_all) / passes
print(json.dumps({"valid": valid, "broken_valid": broken_valid,
                  "validate_seconds": validate_seconds, "compile_seconds": compile_seconds}))
)py";

// Seconds for one pass: validate_seconds covers all 100 statuses, compile_seconds one compilation.
// The script divides its best round by the number of passes, so with 20 passes a round of 0.8 s
// gives 0.04 s.
struct Python {
  double validate_seconds = 0;
  double compile_seconds = 0;
};

struct Fixture {
  std::string twitter;
  docjson::IDocValue document;
  std::vector<docjson::IDocValue> statuses;
  docjson::IDocValue broken;
};

// Built on the first call and shared afterwards. The benchmarks only read it, so every run sees
// the same documents.
Fixture& Data() {
  static Fixture fixture = [] {
    Fixture f;
    f.twitter = benchcommon::LoadSample("twitter");
    docjson::TDocParseResult parsed = docjson::ParseUtf8(f.twitter, true, false);
    benchcommon::Check(static_cast<bool>(parsed), "twitter.json does not parse: " + parsed.Message);
    f.document = parsed.Value;
    docjson::TDocArray* statuses = f.document->GetA(u"statuses");
    // The benchmarks count a fixed 100 items per iteration, so another number of statuses would
    // falsify their rates.
    benchcommon::Check(statuses && statuses->Length() == 100, "twitter.json has not 100 statuses");
    for (int32_t i = 0; i < statuses->Length(); ++i) f.statuses.push_back(statuses->GetO(i));
    // A status with a text id and a negative count.
    f.broken = f.statuses[0]->Clone();
    // The changes go into a clone because the first status itself must stay valid for the checks
    // and the timed loops.
    f.broken->PutS(u"id", u"505874924095815681");
    f.broken->PutI(u"user.followers_count", -1);
    return f;
  }();
  return fixture;
}

// Every name lands in one folder, created on the first call and kept for the life of the process.
std::string TempPath(const std::string& name) {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zor-bench-jsonschema.XXXXXX").string();
    // mkdtemp overwrites the six X in place, so it needs the writable buffer of a string and not a
    // literal.
    benchcommon::Check(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    return pattern;
  }();
  return dir + "/" + name;
}

// Runs Python's jsonschema on the same schema and statuses; ends the program
// when it is missing or disagrees.
Python RunPython(int passes) {
  const char* configured = std::getenv("ZOR_BENCH_PYTHON");
  // An empty variable counts as unset.
  const std::string python = configured && *configured ? configured : "/usr/bin/python3";
  // Each stream is a temporary that closes at the end of its statement, so the files are fully
  // written before the child starts.
  std::ofstream(TempPath("schema.json")) << kStatusSchema;
  std::ofstream(TempPath("broken.json")) << docjson::AsJSonUtf8(Data().broken);
  std::ofstream(TempPath("run.py")) << kPythonScript;
  const std::string command = python + " " + TempPath("run.py") + " " + TempPath("schema.json") + " " +
                              benchcommon::DataDir() + "/twitter.json " + TempPath("broken.json") + " " +
                              std::to_string(passes);
  FILE* pipe = popen(command.c_str(), "r");
  benchcommon::Check(pipe != nullptr, "cannot run " + python);
  std::string out;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // Waits for the child to end. A Python exception, such as a failed import, gives a non-zero
  // status and stops here, before the output is parsed.
  const int status = pclose(pipe);
  benchcommon::Check(status == 0, "Python's jsonschema did not run (python3-jsonschema installed?): " + command);
  docjson::TDocParseResult parsed = docjson::ParseUtf8(out, true, false);
  benchcommon::Check(static_cast<bool>(parsed), "unexpected output from Python: " + out);
  benchcommon::Check(parsed.Value->GetI(u"valid") == 100, "Python's jsonschema refuses a status");
  benchcommon::Check(!parsed.Value->GetB(u"broken_valid"), "Python's jsonschema accepts the broken status");
  // The file "x" need not exist; its parent is the shared folder. TempPath goes on returning names
  // in that folder, so nothing may write through it after this.
  std::filesystem::remove_all(std::filesystem::path(TempPath("x")).parent_path());
  return {parsed.Value->GetD(u"validate_seconds"), parsed.Value->GetD(u"compile_seconds")};
}

const zorJsonSchema::TJsonSchema& Schema() {
  static const zorJsonSchema::TJsonSchema schema = zorJsonSchema::TJsonSchema::CompileUtf8(kStatusSchema);
  return schema;
}

void CheckOurs() {
  for (const docjson::IDocValue& status : Data().statuses) {
    const auto result = Schema().Validate(status);
    benchcommon::Check(result.Valid, "zor refuses a status: " + result.AsJsonUtf8());
  }
  const auto broken = Schema().Validate(Data().broken);
  // Exactly two violations are expected, one for each member changed in the fixture. A change to
  // either the fixture or the schema must keep this count in step.
  benchcommon::Check(!broken.Valid && broken.Violations.size() == 2,
                     "zor does not find the two faults of the broken status: " + broken.AsJsonUtf8());
}

const std::string kValidate = "validate 100 statuses";
const std::string kCompile = "compile the status schema";

// Asks only for a yes or no, as the Python script does with is_valid, which makes this the
// like-for-like figure.
void BM_ZorIsValid(benchmark::State& state) {
  for (auto _ : state) {
    for (const docjson::IDocValue& status : Data().statuses) benchmark::DoNotOptimize(Schema().IsValid(status));
  }
  state.SetItemsProcessed(state.iterations() * 100);
}

// Builds the full result for each status, which has no counterpart on the Python side.
void BM_ZorValidate(benchmark::State& state) {
  for (auto _ : state) {
    for (const docjson::IDocValue& status : Data().statuses) benchmark::DoNotOptimize(Schema().Validate(status));
  }
  state.SetItemsProcessed(state.iterations() * 100);
}

void BM_ZorCompile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zorJsonSchema::TJsonSchema::CompileUtf8(kStatusSchema));
  state.SetItemsProcessed(state.iterations());
}

// Reports the same given time for each iteration. With 0.04 s and 100 items, ten iterations make
// 1,000 items in 0.4 s, or 2,500 per second.
void BM_Measured(benchmark::State& state, double seconds, int items) {
  for (auto _ : state) state.SetIterationTime(seconds);
  state.SetItemsProcessed(state.iterations() * items);
}

}  // namespace

int main(int argc, char** argv) {
  CheckOurs();
  const Python python = RunPython(benchcommon::QuickRun() ? 5 : 20);
  benchmark::RegisterBenchmark((kValidate + "/zor").c_str(), BM_ZorIsValid)
      ->MinTime(0.3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((kValidate + "/zor every violation").c_str(), BM_ZorValidate)
      ->MinTime(0.3)
      ->Unit(benchmark::kMillisecond);
  // UseManualTime makes the library take the reported seconds instead of timing the empty loop.
  // The fixed iteration count keeps it from searching for one, as repeating a constant adds no
  // precision.
  benchmark::RegisterBenchmark((kValidate + "/python jsonschema").c_str(), BM_Measured, python.validate_seconds, 100)
      ->UseManualTime()
      ->Iterations(10)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((kCompile + "/zor").c_str(), BM_ZorCompile)->MinTime(0.3)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((kCompile + "/python jsonschema").c_str(), BM_Measured, python.compile_seconds, 1)
      ->UseManualTime()
      ->Iterations(10)
      ->Unit(benchmark::kMillisecond);
  benchcommon::SummaryReporter reporter;
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  // Benchmark names are task, slash, library, so these lists must repeat the registered parts
  // exactly. "zor every violation" is registered for validation only.
  benchcommon::PrintSummary(reporter, "statuses (or compiles) per second", {kValidate, kCompile},
                            {"zor", "zor every violation", "python jsonschema"}, 2);
  benchmark::Shutdown();
  return 0;
}
