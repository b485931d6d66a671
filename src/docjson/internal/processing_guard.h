// Sets a value's processing flag for a scope and clears it on every exit,
// errors included. The flag keeps recursive walks (write, clear, pack, clone,
// merge) finite on documents whose references form a cycle.
#pragma once

#include "docjson.h"

namespace docjson::internal {

class ProcessingGuard {
 public:
  explicit ProcessingGuard(TDocValue& value) : value_(value) { value_.SetProcessing(true); }
  ~ProcessingGuard() { value_.SetProcessing(false); }
  ProcessingGuard(const ProcessingGuard&) = delete;
  ProcessingGuard& operator=(const ProcessingGuard&) = delete;

 private:
  TDocValue& value_;
};

}  // namespace docjson::internal
