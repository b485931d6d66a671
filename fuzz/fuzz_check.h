// What every fuzz target shares: the libFuzzer entry point's signature, a
// check that stops the run with a message, and the run of one input that
// lets the library's named exceptions through and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace zorfuzz {

// Stops the run (a crash, as libFuzzer and the replay see it) when a
// property of the library does not hold.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

inline void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// The input's parts between lines holding only "---" (so that corpus files
// stay readable): "a\n---\nb" gives "a" and "b".
inline std::vector<std::string> Parts(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find("\n---\n", from);
    if (at == std::string::npos) break;
    parts.push_back(text.substr(from, at - from));
    from = at + 5;
  }
  parts.push_back(text.substr(from));
  return parts;
}

// Runs `body` on one input: the library's named exceptions (platform::Exception
// and its kin) are an accepted answer to bad input; any other exception is a
// fault.
template <class Body>
int Run(Body&& body) {
  try {
    body();
  } catch (const platform::Exception&) {
  } catch (const std::exception& error) {
    Fail(std::string("an exception that is not a platform::Exception: ") + error.what());
  } catch (...) {
    Fail("an exception of no known class");
  }
  return 0;
}

}  // namespace zorfuzz
