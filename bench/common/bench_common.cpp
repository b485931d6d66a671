/*
 * Finds and loads samples, ends the program on a failed check, and boils the runs reported by
 * Google Benchmark down to one table. Run hands the reporter to the benchmark library, whose calls
 * to ReportRuns fill measures_. PrintSummary and PrintGrowth then look figures up there by name
 * through Find and Seconds, so they have something to print only after Run.
 */
#include "bench_common.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace benchcommon {

std::string DataDir() {
  const char* env = std::getenv("ZOR_BENCH_DATA");
  // An empty value counts as unset; otherwise LoadSample would look for "/canada.json" in the root
  // folder.
  return env && *env ? env : ZOR_BENCH_DATA_DIR;
}

std::string LoadFile(const std::string& path) {
  // Binary mode keeps the bytes as stored, with no line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s (set ZOR_BENCH_DATA to the sample folder)\n", path.c_str());
    std::exit(1);
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool QuickRun() {
  const char* env = std::getenv("ZOR_BENCH_QUICK");
  // Only the exact text "0" or an empty value means off; "false" or "00" still turns quick mode
  // on.
  return env && *env && std::string(env) != "0";
}

std::string LoadSample(const std::string& name) { return LoadFile(DataDir() + "/" + name + ".json"); }

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "result check failed: %s (nothing timed)\n", what.c_str());
  std::exit(1);
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Skips failed runs and the complexity-fit rows, which are no timings. The iteration count is
    // a divisor below, so zero must not get through.
    if (run.error_occurred || run.iterations <= 0 || run.report_big_o || run.report_rms) continue;
    // True for any aggregate at first; the next line drops those that are not the median, and all
    // aggregates when the fastest repetition is wanted.
    const bool median = run.run_type == Run::RT_Aggregate;
    if (median && (fastest_ || run.aggregate_name != "median")) continue;
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    Entry& entry = measures_[name];
    // A stored median is final: a single repetition reported later must not replace it.
    if (entry.fromMedian && !median) continue;
    const double iterations = static_cast<double>(run.iterations);
    Measure& m = entry.measure;
    const double seconds = (cpuTime_ ? run.cpu_accumulated_time : run.real_accumulated_time) / iterations;
    // Zero seconds marks a fresh entry. On a tie the earlier repetition stays, so time, work and
    // counters come from the same run.
    if (fastest_ && m.seconds > 0 && m.seconds <= seconds) continue;
    entry.fromMedian = median;
    m.seconds = seconds;
    // The rate counters divide by the time the benchmark is measured in.
    const bool realTime = !run.run_name.time_type.empty();
    // Undoes the rate with the clock it was made with: 200e6 bytes/s at 0.005 s per iteration is
    // 1e6 bytes of work. That holds whichever clock `seconds` uses.
    const double basis = (realTime ? run.real_accumulated_time : run.cpu_accumulated_time) / iterations;
    // Clears what a replaced repetition left behind.
    m.counters.clear();
    for (const auto& [key, counter] : run.counters) m.counters[key] = counter.value;
    m.unit = Measure::kOperations;
    m.work = 1;
    if (auto it = run.counters.find("bytes_per_second"); it != run.counters.end()) {
      m.unit = Measure::kBytes;
      m.work = it->second.value * basis;
    } else if (auto items = run.counters.find("items_per_second"); items != run.counters.end()) {
      m.unit = Measure::kItems;
      m.work = items->second.value * basis;
    }
  }
}

const Measure* SummaryReporter::Find(const std::string& name) const {
  auto it = measures_.find(name);
  // A time of zero counts as not run, so callers may divide by the seconds of a non-null result.
  // The pointer leads into the map and stays valid while other names are added.
  return it == measures_.end() || it->second.measure.seconds <= 0 ? nullptr : &it->second.measure;
}

double SummaryReporter::Seconds(const std::string& name) const {
  const Measure* m = Find(name);
  return m ? m->seconds : 0;
}

namespace {

std::string Rate(const Measure& m) {
  char text[40];
  // Relies on Find having excluded zero seconds. MB means 1e6 bytes: 1e6 bytes in 0.004 s prints
  // 250.0 MB/s.
  const double perSecond = m.work / m.seconds;
  switch (m.unit) {
    case Measure::kBytes: std::snprintf(text, sizeof text, "%12.1f MB/s", perSecond / 1e6); break;
    case Measure::kItems: std::snprintf(text, sizeof text, "%12.0f items/s", perSecond); break;
    case Measure::kOperations: std::snprintf(text, sizeof text, "%12.0f ops/s", perSecond); break;
  }
  return text;
}

std::string Time(double seconds) {
  char text[32];
  if (seconds >= 1e-3)
    std::snprintf(text, sizeof text, "%9.3f ms", seconds * 1e3);
  else if (seconds >= 1e-6)
    std::snprintf(text, sizeof text, "%9.3f us", seconds * 1e6);
  else
    std::snprintf(text, sizeof text, "%9.1f ns", seconds * 1e9);
  return text;
}

}  // namespace

void PrintSummary(const SummaryReporter& reporter, const std::string& title, const std::vector<std::string>& tasks,
                  const std::vector<std::string>& libraries, size_t ours) {
  // Keeps libraries[o] and begin() + ours within the list.
  if (ours > libraries.size()) ours = libraries.size();
  size_t taskWidth = 4, libraryWidth = 7;
  for (const std::string& t : tasks) taskWidth = std::max(taskWidth, t.size());
  for (const std::string& l : libraries) libraryWidth = std::max(libraryWidth, l.size());
  std::printf("\n%s\nspeed-up = peer time / our time (above 1: zor is faster)\n", title.c_str());
  std::printf("%-*s  %-*s  %20s  %12s", static_cast<int>(taskWidth), "task", static_cast<int>(libraryWidth), "library",
              "rate", "time");
  std::vector<int> speedUpWidth;
  for (size_t o = 0; o < ours; ++o) {
    const std::string heading = "x " + libraries[o];
    // The heading "x zor DV" just fills the minimum of 8; longer names widen the column, and the
    // rows below reuse that width.
    speedUpWidth.push_back(static_cast<int>(std::max<size_t>(8, heading.size())));
    std::printf("  %*s", speedUpWidth.back(), heading.c_str());
  }
  std::printf("\n");
  for (const std::string& task : tasks) {
    // The task name goes on the first row that has a measure, not on the first library listed.
    bool first = true;
    for (const std::string& library : libraries) {
      const Measure* m = reporter.Find(task + "/" + library);
      if (!m) continue;
      std::printf("%-*s  %-*s  %20s  %12s", static_cast<int>(taskWidth), first ? task.c_str() : "",
                  static_cast<int>(libraryWidth), library.c_str(), Rate(*m).c_str(), Time(m->seconds).c_str());
      first = false;
      const bool isOurs = std::find(libraries.begin(), libraries.begin() + static_cast<long>(ours), library) !=
                          libraries.begin() + static_cast<long>(ours);
      for (size_t o = 0; o < ours && !isOurs; ++o) {
        // Peer 6 ms against our 4 ms gives 1.50; a dash stands in when our library did not run
        // this task.
        const Measure* mine = reporter.Find(task + "/" + libraries[o]);
        if (mine)
          std::printf("  %*.2f", speedUpWidth[o], m->seconds / mine->seconds);
        else
          std::printf("  %*s", speedUpWidth[o], "-");
      }
      std::printf("\n");
    }
  }
}

void PrintGrowth(const SummaryReporter& reporter, const std::string& label, const std::string& big,
                 const std::string& small, double expected) {
  const double b = reporter.Seconds(big), s = reporter.Seconds(small);
  // Seconds gives 0 for a missing run, so this also prevents a division by zero.
  if (b <= 0 || s <= 0) return;
  std::printf("%s: %.2f (%.2f when the time grows linearly)\n", label.c_str(), b / s, expected);
}

bool Run(int& argc, char** argv, SummaryReporter& reporter) {
  // Initialize removes the flags it knows from argc and argv, so what is left afterwards is
  // unrecognized.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return true;
}

}  // namespace benchcommon
