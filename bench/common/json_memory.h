// What a parsed document costs the process that holds it, in bytes per byte
// of input, for any adapter of json_peers.h:
//
//   heap      the growth of glibc's allocated bytes over one parse (what the
//             allocator hands out: the document's own blocks);
//   resident  the growth of the process's resident memory (/proc/self/statm)
//             while kHeldDocuments documents of the same text are held at
//             once, per document: what the blocks cost in pages, slack of
//             slabs, arenas and size classes included, as a process holding
//             many documents pays it;
//   larger    the larger of the two, the figure to compare.
//
// Each measure runs in a child process of its own (see json_memory.cpp), so
// that memory freed earlier in the program, by this library or another,
// cannot stand in for the pages the documents need.
#pragma once

#include <algorithm>

#include "json_peers.h"

namespace benchpeers {

inline constexpr int kHeldDocuments = 20;

struct MemoryUse {
  double heap = 0;
  double resident = 0;
  bool measured = false;  // false when the child failed or the text did not parse
  double Larger() const { return std::max(heap, resident); }
};

// The memory `input`'s document costs with the library `which` (one flag of
// Which). With `other`, that library's parse and release of `other` runs
// first and counts too: what a release leaves behind is held as well (the
// mixed workload's state).
MemoryUse MeasureMemory(unsigned which, const Input& input, const Input* other = nullptr, int held = kHeldDocuments);

// glibc's allocated bytes: arenas plus mmapped blocks (mallinfo2).
size_t HeapAllocated();
// The process's resident bytes (/proc/self/statm); 0 when unreadable.
size_t ResidentBytes();

}  // namespace benchpeers
