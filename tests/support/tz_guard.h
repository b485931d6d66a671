// Selects a time zone through the TZ variable for one test and restores the
// previous setting (or its absence) when it goes out of scope.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace zortest {

class TzGuard {
 public:
  explicit TzGuard(const std::string& zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  ~TzGuard() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TzGuard(const TzGuard&) = delete;
  TzGuard& operator=(const TzGuard&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace zortest
