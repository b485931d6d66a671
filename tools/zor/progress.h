// A progress line on standard error for long dataset moves: rows done and
// rows per second (or bytes while a document is read), redrawn in place. Silent unless standard error is a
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

  // Rows (or another unit) done so far; redraws at most ten times a second.
  void Update(int64_t count);
  // Starts a new phase on the same line, counting `unit` ("rows", "bytes").
  void SetWhat(std::string what, std::string unit = "rows");

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(int64_t count);

  std::string what_;
  std::string unit_ = "rows";
  bool enabled_;
  bool drawn_ = false;
  Clock::time_point start_;
  Clock::time_point phase_start_;
  Clock::time_point last_draw_;
};

}  // namespace zor_cli
