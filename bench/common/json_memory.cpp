// Memory measures of a parsed document (json_memory.h), and the heap-only
// figure of json_peers.h.
//
// Why a child process: by the time anything is measured the program has
// parsed every sample with every library (the result checks) and freed it
// again. Those free pages are resident, so documents built into them would
// show no resident growth at all; and what one library leaves behind would
// shape the next library's figure. So each measure forks: the child starts
// from the parent's state, returns every free page of every glibc arena to
// the system (malloc_trim(0) releases free whole pages inside the arenas, not
// only the top), then parses on a new thread, whose per-thread caches (glibc's
// tcache, our slab pool's heap) start empty. (A new thread usually gets an
// arena of its own, but glibc hands the arena of an ended thread, with what
// was freed in it, to the next new thread: hence the trim as well.) Every
// page the documents touch is then new to the child, the parent's heap is
// left as it was for the timed runs, and nothing the child held outlives it
// (it ends with _exit, holding its documents).
#include "json_memory.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace benchpeers {

size_t HeapAllocated() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

size_t ResidentBytes() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long size = 0, resident = 0;
  const bool read = std::fscanf(statm, "%lu %lu", &size, &resident) == 2;
  std::fclose(statm);
  return read ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

namespace {

double PerByte(size_t before, size_t after, double bytes) {
  return after > before ? static_cast<double>(after - before) / bytes : 0.0;
}

// In the child: the measure itself.
MemoryUse MeasureHere(unsigned which, const Input& input, const Input* other, int held) {
  malloc_trim(0);
  std::vector<std::unique_ptr<Library>> docs;  // one adapter per held document
  for (int i = 0; i < held; ++i) {
    auto made = MakeLibraries(which);
    if (made.size() != 1) return {};
    docs.push_back(std::move(made.front()));
  }
  MemoryUse use;
  std::thread([&] {
    const double bytes = static_cast<double>(input.utf8.size());
    const size_t resident = ResidentBytes(), heap = HeapAllocated();
    bool ok = true;
    if (other) {
      ok = docs[0]->Parse(*other);
      docs[0]->Release();
    }
    ok = docs[0]->Parse(input) && ok;
    use.heap = PerByte(heap, HeapAllocated(), bytes);
    for (size_t i = 1; i < docs.size(); ++i) ok = docs[i]->Parse(input) && ok;
    use.resident = PerByte(resident, ResidentBytes(), bytes * static_cast<double>(docs.size()));
    use.measured = ok && resident > 0;
  }).join();
  return use;
}

}  // namespace

MemoryUse MeasureMemory(unsigned which, const Input& input, const Input* other, int held) {
  if (held < 1) held = 1;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return {};
  }
  if (child == 0) {
    // The child never returns into the parent's code, whatever happens.
    close(pipeEnds[0]);
    MemoryUse use;
    try {
      use = MeasureHere(which, input, other, held);
    } catch (...) {
      _exit(1);
    }
    const bool sent = write(pipeEnds[1], &use, sizeof use) == static_cast<ssize_t>(sizeof use);
    _exit(sent ? 0 : 1);
  }
  close(pipeEnds[1]);
  MemoryUse use;
  const bool got = read(pipeEnds[0], &use, sizeof use) == static_cast<ssize_t>(sizeof use);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return use;
}

double HeldPerInputByte(Library& lib, const Input& input, const Input* other) {
  // Once on this thread first, so that one-time state (static tables, the
  // code page) is not counted.
  lib.Parse(input);
  lib.Release();
  // Then on a new thread, whose per-thread caches (if the library keeps any)
  // start empty: what the document holds, plus, after another document's
  // parse and release, whatever that left behind.
  double held = 0;
  std::thread([&] {
    const size_t before = HeapAllocated();
    if (other) {
      lib.Parse(*other);
      lib.Release();
    }
    lib.Parse(input);
    const size_t after = HeapAllocated();
    lib.Release();
    held = PerByte(before, after, static_cast<double>(input.utf8.size()));
  }).join();
  return held;
}

}  // namespace benchpeers
