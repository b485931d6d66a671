// The pieces every benchmark program shares: where the sample files are,
// loading one, stopping the run when results differ before anything is
// timed, and one summary of rates and speed-ups printed after the run.
//
// Benchmark names follow "task/library" (the task may itself hold slashes,
// e.g. "parse/canada/zor DV"); the summary finds each run by that name.
// Speed-up is always peer time / our time: above 1, zor is faster.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace benchcommon {

// The sample folder: ZOR_BENCH_DATA if set and not empty, else the
// tests/data folder of the source tree.
std::string DataDir();

// The whole file as bytes; ends the program with a message naming the path
// (and ZOR_BENCH_DATA) when it cannot be read.
std::string LoadFile(const std::string& path);

// True when ZOR_BENCH_QUICK is set and not "0" (scripts/bench.sh --quick):
// programs then time each benchmark for less and repeat it less.
bool QuickRun();

// DataDir()/<name>.json.
std::string LoadSample(const std::string& name);

// Ends the program (exit code 1) with "result check failed: <what>" when
// `ok` is false. Called before timing, so no figure comes from a wrong result.
void Check(bool ok, const std::string& what);

// One measured benchmark: seconds per iteration and the work per
// iteration (bytes or items, from SetBytesProcessed/SetItemsProcessed).
struct Measure {
  double seconds = 0;
  double work = 0;
  enum Unit { kOperations, kBytes, kItems } unit = kOperations;
  std::map<std::string, double> counters;  // the benchmark's own counters
};

// Prints the usual console output and keeps one Measure per benchmark name
// (without min_time/repeats/real_time suffixes). With repetitions the median
// stands for the benchmark, or with `fastest` the fastest repetition (the
// steadier figure on a loaded machine: a repetition can only be slowed down
// by other work); failed runs are left out. Times are real (wall-clock)
// seconds, or with `cpuTime` the CPU seconds of the benchmark's thread, which
// other processes on a loaded machine disturb far less.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  explicit SummaryReporter(bool fastest = false, bool cpuTime = false) : fastest_(fastest), cpuTime_(cpuTime) {}
  void ReportRuns(const std::vector<Run>& runs) override;

  // The measure for `name`, or nullptr when it did not run (filtered out).
  const Measure* Find(const std::string& name) const;
  // Seconds per iteration of `name`, 0 when it did not run.
  double Seconds(const std::string& name) const;

 private:
  struct Entry {
    Measure measure;
    bool fromMedian = false;
  };
  std::map<std::string, Entry> measures_;
  bool fastest_;
  bool cpuTime_;
};

// One table: for every task, one line per library with its rate (MB/s,
// items/s or operations/s) and time per operation, and for every peer the
// speed-up of each of our libraries (the first `ours` entries of
// `libraries`): peer time / our time. Tasks or libraries that did not run
// are skipped.
void PrintSummary(const SummaryReporter& reporter, const std::string& title, const std::vector<std::string>& tasks,
                  const std::vector<std::string>& libraries, size_t ours = 1);

// One line "label: time(big) / time(small) = r (expected e)", for growth
// checks (e.g. 4 for four times the input when the work stays linear).
void PrintGrowth(const SummaryReporter& reporter, const std::string& label, const std::string& big,
                 const std::string& small, double expected);

// Initializes the library from the command line (rejecting unknown flags),
// runs the selected benchmarks into `reporter`; false on a bad command line.
bool Run(int& argc, char** argv, SummaryReporter& reporter);

}  // namespace benchcommon
