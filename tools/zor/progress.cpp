#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace zor_cli {

Progress::Progress(std::string what)
    : what_(std::move(what)), enabled_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()), last_draw_(start_) {}

Progress::~Progress() {
  if (drawn_) std::fputs("\n", stderr);
}

void Progress::Update(int64_t rows) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < std::chrono::milliseconds(500) || now - last_draw_ < std::chrono::milliseconds(100)) return;
  last_draw_ = now;
  Draw(rows);
}

void Progress::Draw(int64_t rows) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(rows) / seconds : 0;
  // \r and "erase to the end of the line" redraw the line in place.
  std::fprintf(stderr, "\rzor: %s: %lld rows, %.0f rows/s\x1b[K", what_.c_str(), static_cast<long long>(rows), rate);
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace zor_cli
