// The JSON models' allocator: size-class pools for their values, member
// entries, name-index nodes and small element blocks.
//
// Why: a parsed document is hundreds of thousands of small blocks. From the
// general heap they cost a third of the parse, and once a document has been
// released the heap merges all of its freed small blocks at the next large
// request (a writer's buffer, a big element block), which made writing
// after any release run at half speed. Here small blocks come from slabs of
// one size class and go back to them; the general heap sees only whole slabs.
//
// Chosen over a general allocator: Debian's mimalloc comes only as a shared
// library that takes over malloc and operator new for the whole process,
// which a library must not impose on its host; and with slabs a writer
// after a release does not stall in the heap's merging of freed blocks.
//
// Layout: a slab is 8 KiB, aligned to its size, one size class (8-byte
// steps up to 128 bytes, 16-byte steps from there to kPoolBlockMost, where
// blocks are fewer and a class's partly used slab costs more than the
// coarser step); its header holds the class, the owning
// thread, the owner's free list and an atomic list of blocks released on
// other threads; the rest is blocks. A block's slab is found by masking its
// address. Requests above kPoolBlockMost go to operator new. Small slabs
// keep a document's partly used slabs (one per class in use) small (4 KiB
// ones cost a few percent of parse time in taking and returning slabs); each
// asks the heap for 16 bytes less than its size, which is what glibc's
// chunk header takes, so that slabs taken from the heap one after another
// follow each other without an alignment gap (with full-sized requests
// every slab left a gap of nearly its size in front of it, which the
// process's resident memory paid for).
//
// Threads: each thread allocates from slabs it owns, without locks. A block
// released on its owner's thread goes back on the slab's free list; one
// released on any other thread is pushed on the slab's atomic list, which
// the owner takes back the next time the class runs out of room. Values may
// therefore be built on one thread and released on any other. A thread
// whose current slab is full looks at its other slabs of the class only
// when one of them may have room: a block went back to one on this thread,
// or some slab's list of blocks released elsewhere stopped being empty (a
// process-wide count of such events); otherwise it takes a new slab at once.
//
// Memory held: a slab goes back to the general heap as soon as its owner
// sees every block of it free (a block released on another thread is seen
// when the owner next runs out of room in that class, which visits up to
// kSlabsVisited slabs, or when the owner ends). Each thread keeps at most
// one entirely free slab per class (the one it allocates from). When a
// thread ends, its slabs that still hold blocks go to a shared list; they
// are freed as their last blocks are released and another thread ends or
// needs a slab of that class, which also takes such a slab over. So beyond
// its live blocks a thread holds at most one free slab per class (24 x 8
// KiB), plus the slabs whose blocks were released elsewhere since the owner
// last looked. Nothing is held once every block is released and its
// threads have ended.
//
// Built with AddressSanitizer, the models allocate through
// operator new instead (PoolAllocate passes through), so that the
// sanitizer sees every value; the slab functions stay available to tests.
//
// Private to the library (docjson and uLightJSON use it); not installed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zor_json::internal {

inline constexpr size_t kPoolBlockMost = 256;
inline constexpr size_t kSlabBytes = 8 * 1024;
inline constexpr int kSlabsVisited = 8;

// A block of at least `bytes` (> 0) bytes, aligned to 8 bytes (16 when
// larger than kPoolBlockMost). Raises
// std::bad_alloc when memory runs out.
void* PoolAllocate(size_t bytes);
// Releases a block from PoolAllocate of the same `bytes`, on any thread.
void PoolFree(void* block, size_t bytes) noexcept;
// The same for a block of at most kPoolBlockMost bytes, whatever its size
// (a slab knows the size of its blocks).
void PoolFreeSmall(void* block) noexcept;

// The slab allocator itself (what PoolAllocate uses outside sanitized
// builds). REQUIRES: 0 < bytes <= kPoolBlockMost.
void* SlabAllocate(size_t bytes);
void SlabFree(void* block, size_t bytes) noexcept;
// Slabs alive in the process (owned by threads or waiting in the shared list).
int64_t SlabCount() noexcept;

}  // namespace zor_json::internal
