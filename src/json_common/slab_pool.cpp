// Size-class slabs for the JSON models' small blocks (see slab_pool.h for
// the layout, the thread rules and the memory bound).
#include "json_common/internal/slab_pool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace zor_json::internal {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPassThrough = true;
#else
constexpr bool kPassThrough = false;
#endif

constexpr size_t kGranule = 8;
// What a slab asks of the heap: its size less glibc's chunk header, so that
// consecutive slabs from the heap's top stay aligned without a gap.
constexpr size_t kSlabUsable = kSlabBytes - 2 * sizeof(void*);
// Classes step by 8 bytes up to 128 and by 16 above, where blocks are fewer:
// each class a thread uses holds a partly used slab.
constexpr size_t kFineMost = 128;
constexpr size_t kCoarseGranule = 16;
constexpr int kFineClasses = static_cast<int>(kFineMost / kGranule);
constexpr int kClasses = kFineClasses + static_cast<int>((kPoolBlockMost - kFineMost) / kCoarseGranule);
// The owner of the slabs of threads that have ended.
constexpr uint64_t kSharedOwner = 0;

struct Block {
  Block* next;
};

struct Slab {
  std::atomic<Block*> remote{nullptr};  // released on other threads; pushed by any thread
  std::atomic<uint64_t> owner{kSharedOwner};
  // The rest belongs to the owner (the shared list's under g_mutex).
  Slab* prev = nullptr;  // the owner's ring of slabs of this class
  Slab* next = nullptr;
  Block* local = nullptr;  // free blocks
  char* bump = nullptr;    // blocks never handed out start here
  char* end = nullptr;
  int32_t used = 0;  // blocks handed out and not yet seen back
  int32_t cls = 0;
};
constexpr size_t kHeaderBytes = (sizeof(Slab) + 63) & ~size_t{63};

struct ClassList {
  Slab* current = nullptr;  // allocated from; one of the ring
  Slab* ring = nullptr;     // every slab of the class, circular
  // Whether the other slabs of the ring may have room: a block went back
  // to one of them on this thread, or some slab took a block released on
  // another thread (g_remote_events moved) since the ring was last visited.
  bool mayHaveRoom = false;
  uint64_t remoteEventsSeen = 0;
};

struct Heap {
  uint64_t id = kSharedOwner;  // kSharedOwner: not opened yet (or the shared heap)
  ClassList lists[kClasses];
};

std::atomic<int64_t> g_slabs{0};
// Counts the slabs whose list of blocks released on other threads stopped
// being empty; a thread visits its full slabs only when this moved.
std::atomic<uint64_t> g_remote_events{0};
// The slabs in the shared list (changed under g_mutex), so that a thread
// needing a slab tries the lock only when there is something to adopt.
std::atomic<int64_t> g_shared_slabs{0};
std::atomic<uint64_t> g_next_id{1};
std::mutex g_mutex;
constinit Heap g_shared;  // the slabs of ended threads; under g_mutex

constinit thread_local Heap t_heap;
constinit thread_local bool t_closed = false;

size_t ClassBytes(int cls) noexcept {
  if (cls < kFineClasses) return static_cast<size_t>(cls + 1) * kGranule;
  return kFineMost + static_cast<size_t>(cls - kFineClasses + 1) * kCoarseGranule;
}
int ClassOf(size_t bytes) noexcept {
  if (bytes <= kFineMost) return static_cast<int>((bytes - 1) / kGranule);
  return kFineClasses + static_cast<int>((bytes - kFineMost - 1) / kCoarseGranule);
}
Slab* SlabOf(void* block) noexcept {
  return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(block) & ~(uintptr_t{kSlabBytes} - 1));
}

void Link(ClassList& list, Slab* s) noexcept {
  if (!list.ring) {
    s->prev = s->next = s;
    list.ring = s;
    return;
  }
  s->next = list.ring;
  s->prev = list.ring->prev;
  s->prev->next = s;
  list.ring->prev = s;
}

void Unlink(ClassList& list, Slab* s) noexcept {
  if (s->next == s) {
    list.ring = nullptr;
  } else {
    s->prev->next = s->next;
    s->next->prev = s->prev;
    if (list.ring == s) list.ring = s->next;
  }
  if (list.current == s) list.current = nullptr;
  s->prev = s->next = nullptr;
}

Slab* NewSlab(int cls, uint64_t owner) {
  void* memory = nullptr;
  if (posix_memalign(&memory, kSlabBytes, kSlabUsable) != 0) throw std::bad_alloc();
  Slab* s = ::new (memory) Slab();
  s->owner.store(owner, std::memory_order_relaxed);
  s->cls = cls;
  s->bump = static_cast<char*>(memory) + kHeaderBytes;
  s->end = static_cast<char*>(memory) + kSlabUsable;
  g_slabs.fetch_add(1, std::memory_order_relaxed);
  if (owner == kSharedOwner) g_shared_slabs.fetch_add(1, std::memory_order_relaxed);
  return s;
}

void DeleteSlab(Slab* s) noexcept {
  if (s->owner.load(std::memory_order_relaxed) == kSharedOwner) g_shared_slabs.fetch_sub(1, std::memory_order_relaxed);
  s->~Slab();
  std::free(s);
  g_slabs.fetch_sub(1, std::memory_order_relaxed);
}

bool HasRoom(const Slab* s) noexcept { return s->local || static_cast<size_t>(s->end - s->bump) >= ClassBytes(s->cls); }

// Takes back the blocks released on other threads; true when the slab has room.
bool Collect(Slab* s) noexcept {
  if (s->remote.load(std::memory_order_relaxed)) {
    Block* list = s->remote.exchange(nullptr, std::memory_order_acquire);
    while (list) {
      Block* next = list->next;
      list->next = s->local;
      s->local = list;
      --s->used;
      list = next;
    }
  }
  return HasRoom(s);
}

void* Take(Slab* s) noexcept {
  ++s->used;
  if (Block* b = s->local) {
    s->local = b->next;
    return b;
  }
  void* b = s->bump;
  s->bump += ClassBytes(s->cls);
  return b;
}

// Visits up to `most` slabs of `list`, starting after `from` (at the ring's
// start when null) and never `from` itself: takes back what was released on
// other threads, frees the entirely free ones and returns the first with
// room (kept, still linked), or null.
Slab* Visit(ClassList& list, Slab* from, int most) noexcept {
  Slab* s = from ? from->next : list.ring;
  if (!s || s == from) return nullptr;
  int count = 0;  // the slabs to visit: at most once around the ring
  for (Slab* p = s; count < most && p != from; p = p->next) {
    ++count;
    if (p->next == s) break;
  }
  Slab* found = nullptr;
  for (int k = 0; k < count; ++k) {
    Slab* next = s->next;
    const bool room = Collect(s);
    if (!found && room) {
      found = s;
    } else if (s->used == 0) {
      Unlink(list, s);
      DeleteSlab(s);
    }
    s = next;
  }
  return found;
}

// A slab of the shared list with room, taken over by `heap`; null when the
// list is busy or has none. Frees the entirely free slabs it passes.
Slab* Adopt(Heap& heap, int cls) noexcept {
  if (g_shared_slabs.load(std::memory_order_relaxed) == 0) return nullptr;
  std::unique_lock<std::mutex> lock(g_mutex, std::try_to_lock);
  if (!lock.owns_lock()) return nullptr;
  ClassList& shared = g_shared.lists[cls];
  Slab* s = Visit(shared, nullptr, kSlabsVisited);
  if (!s) return nullptr;
  Unlink(shared, s);
  g_shared_slabs.fetch_sub(1, std::memory_order_relaxed);
  s->owner.store(heap.id, std::memory_order_relaxed);
  Link(heap.lists[cls], s);
  return s;
}

void* AllocateSlow(Heap& heap, int cls, bool mayAdopt) {
  ClassList& list = heap.lists[cls];
  Slab* s = list.current && Collect(list.current) ? list.current : nullptr;
  if (!s) {
    const uint64_t events = g_remote_events.load(std::memory_order_acquire);
    if (list.mayHaveRoom || events != list.remoteEventsSeen) {
      list.remoteEventsSeen = events;
      s = Visit(list, list.current, kSlabsVisited);
      list.mayHaveRoom = s != nullptr;  // there may be more
    }
  }
  if (!s && mayAdopt) s = Adopt(heap, cls);
  if (!s) {
    s = NewSlab(cls, heap.id);
    Link(list, s);
  }
  list.current = s;
  return Take(s);
}

inline void* Allocate(Heap& heap, int cls, bool mayAdopt) {
  Slab* s = heap.lists[cls].current;
  if (s && HasRoom(s)) return Take(s);
  return AllocateSlow(heap, cls, mayAdopt);
}

void PushRemote(Slab* s, void* block) noexcept {
  Block* b = static_cast<Block*>(block);
  Block* head = s->remote.load(std::memory_order_relaxed);
  do {
    b->next = head;
  } while (!s->remote.compare_exchange_weak(head, b, std::memory_order_release, std::memory_order_relaxed));
  // Released after the push: an owner that sees the new count sees the block.
  if (!head) g_remote_events.fetch_add(1, std::memory_order_release);
}

// The thread's slabs go to the shared list (the entirely free ones are
// freed), and so do the shared list's entirely free slabs.
void CloseHeap() noexcept {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (int cls = 0; cls < kClasses; ++cls) {
    ClassList& list = t_heap.lists[cls];
    while (Slab* s = list.ring) {
      Unlink(list, s);
      Collect(s);
      if (s->used == 0) {
        DeleteSlab(s);
      } else {
        s->owner.store(kSharedOwner, std::memory_order_relaxed);
        Link(g_shared.lists[cls], s);
        g_shared_slabs.fetch_add(1, std::memory_order_relaxed);
      }
    }
    // Visiting every shared slab frees the entirely free ones; the one
    // with room that it returns stays.
    Visit(g_shared.lists[cls], nullptr, INT32_MAX);
  }
  t_closed = true;
}

struct HeapCloser {
  HeapCloser() = default;
  HeapCloser(const HeapCloser&) = delete;
  HeapCloser& operator=(const HeapCloser&) = delete;
  ~HeapCloser() { CloseHeap(); }
  bool armed = true;
};
thread_local HeapCloser t_closer;

void Open(Heap& heap) {
  if (!t_closer.armed) return;  // constructs the closer once per thread
  heap.id = g_next_id.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void* SlabAllocate(size_t bytes) {
  const int cls = ClassOf(bytes);
  Heap& heap = t_heap;
  if (heap.id == kSharedOwner && !t_closed) Open(heap);
  if (t_closed) {
    // After the thread's own heap has closed (later thread-exit destructors).
    std::lock_guard<std::mutex> lock(g_mutex);
    return Allocate(g_shared, cls, false);
  }
  return Allocate(heap, cls, true);
}

void SlabFree(void* block, size_t bytes) noexcept {
  (void)bytes;
  Slab* s = SlabOf(block);
  Heap& heap = t_heap;
  if (!t_closed && heap.id != kSharedOwner && s->owner.load(std::memory_order_relaxed) == heap.id) {
    Block* b = static_cast<Block*>(block);
    b->next = s->local;
    s->local = b;
    ClassList& list = heap.lists[s->cls];
    if (s == list.current) {
      --s->used;
    } else if (--s->used == 0) {
      Unlink(list, s);
      DeleteSlab(s);
    } else {
      list.mayHaveRoom = true;
    }
    return;
  }
  PushRemote(s, block);
}

int64_t SlabCount() noexcept { return g_slabs.load(std::memory_order_relaxed); }

void* PoolAllocate(size_t bytes) {
  if (kPassThrough || bytes > kPoolBlockMost) return ::operator new(bytes);
  return SlabAllocate(bytes);
}

void PoolFreeSmall(void* block) noexcept {
  if (kPassThrough) {
    ::operator delete(block);
    return;
  }
  SlabFree(block, kPoolBlockMost);
}

void PoolFree(void* block, size_t bytes) noexcept {
  if (kPassThrough || bytes > kPoolBlockMost) {
    ::operator delete(block);  // unsized: clang does not enable sized deallocation by default
    return;
  }
  SlabFree(block, bytes);
}

}  // namespace zor_json::internal
