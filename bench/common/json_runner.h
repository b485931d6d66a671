// The timed loops over the JSON adapters (json_peers.h), in two modes:
//
//   warm   - the operation alone, again and again (the classic loop);
//   mixed  - before each timed operation, the parse and release of another
//            document by the same library (a second adapter object, so the
//            document being written stays), untimed. This is how
//            applications use a JSON library, and it shows what the
//            allocator's state after a release costs the next operation.
//
// Each benchmark starts from the same heap state (malloc_trim), whatever ran
// before it in the process.
//
// The event readers (json_readers.h) run the same way, the task "read": in
// the mixed mode the same reader reads another document before each timed
// read (a reader holds no document, so there is nothing to release).
//
// Benchmark names are "<task>/<sample>/<library>" with the task "parse",
// "write compact", "write indented" or "read", prefixed by "mixed " in the
// mixed mode ("mixed parse/canada/zor DV").
#pragma once

#include <string>

#include "json_peers.h"
#include "json_readers.h"

namespace benchpeers {

enum class Mode { kWarm, kMixed };

// "parse/canada" or "mixed parse/canada".
std::string TaskName(const std::string& task, Mode mode, const std::string& sample);
// Its style's task: "write compact" or "write indented".
const char* WriteTask(Style style);

// How long each benchmark runs: minimum timed seconds and repetitions; with
// `fastest` every repetition is reported, for a SummaryReporter that keeps
// the fastest (otherwise only the aggregates, of which it keeps the median).
struct Timing {
  double minTime = 0.2;
  int repetitions = 1;
  bool fastest = false;
};

// Registers the timed parse of `input` by `lib` (the release is not timed).
// In the mixed mode `churn` (the same library) parses and releases `other`
// before each timed parse. The objects must outlive the run.
void RegisterParse(Library* lib, const Input* input, Mode mode, Library* churn, const Input* other,
                   const Timing& timing);

// Registers the timed write of `input`'s document by `lib` in `style`; as
// RegisterParse for the mixed mode.
void RegisterWrite(Library* lib, const Input* input, Style style, Mode mode, Library* churn, const Input* other,
                   const Timing& timing);

// Registers the timed read of `input` by `reader`; in the mixed mode the
// same reader reads `other` first, untimed. The objects must outlive the run.
void RegisterRead(EventReaderAdapter* reader, const Input* input, Mode mode, const Input* other, const Timing& timing);

}  // namespace benchpeers
