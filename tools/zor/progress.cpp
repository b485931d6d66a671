/*
 * Draws a throttled status line on standard error. Update drops calls that come too early or too
 * soon after the last drawing and passes the others to Draw, which works out the rate from the
 * start of the current phase; the destructor ends a drawn line.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace zor_cli {

Progress::Progress(std::string what)
    : what_(std::move(what)),
      enabled_(::isatty(STDERR_FILENO) == 1),
      start_(Clock::now()),
      phase_start_(start_),
      last_draw_(start_) {}

Progress::~Progress() {
  if (drawn_) std::fputs("\n", stderr);
}

void Progress::SetWhat(std::string what, std::string unit) {
  what_ = std::move(what);
  unit_ = std::move(unit);
  // Only the phase clock restarts, so the rate covers the new phase alone and the initial
  // half-second wait is not repeated.
  phase_start_ = Clock::now();
}

void Progress::Update(int64_t count) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < std::chrono::milliseconds(500) || now - last_draw_ < std::chrono::milliseconds(100)) return;
  last_draw_ = now;
  Draw(count);
}

void Progress::Draw(int64_t count) {
  const double seconds = std::chrono::duration<double>(Clock::now() - phase_start_).count();
  // A count of 3000 two seconds into the phase gives 1500 per second.
  const double rate = seconds > 0 ? static_cast<double>(count) / seconds : 0;
  // \r and "erase to the end of the line" redraw the line in place.
  std::fprintf(stderr, "\rzor: %s: %lld %s, %.0f %s/s\x1b[K", what_.c_str(), static_cast<long long>(count),
               unit_.c_str(), rate, unit_.c_str());
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace zor_cli
