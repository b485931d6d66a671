// A progress line on standard error for long dataset moves: rows done and
// rows per second, redrawn in place. Silent unless standard error is a
// terminal, and until the work has run for half a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace zor_cli {

class Progress {
 public:
  // `what` starts the line ("export", "import orders").
  explicit Progress(std::string what);
  // Ends the line when one was drawn.
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Rows done so far; redraws at most ten times a second.
  void Update(int64_t rows);
  // Starts a new phase on the same line.
  void SetWhat(std::string what) { what_ = std::move(what); }

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(int64_t rows);

  std::string what_;
  bool enabled_;
  bool drawn_ = false;
  Clock::time_point start_;
  Clock::time_point last_draw_;
};

}  // namespace zor_cli
