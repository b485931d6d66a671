// The document model's slab pool: blocks of every size class are distinct
// and reusable, blocks released on other threads (also after their owner
// has ended) come back, and slabs go back to the heap once all their blocks
// are free.
#include "docjson/internal/pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace docjson::internal;

struct Held {
  unsigned char* block;
  size_t bytes;
};

// Allocates `count` blocks of each size (every 24 bytes, and those at the
// edges of the 8-byte and 16-byte class steps), each filled with its own byte.
std::vector<Held> Fill(int count, unsigned char seed) {
  std::vector<size_t> sizes = {1, 127, 128, 129, 136, 137, 144, 145, 255, kPoolBlockMost};
  for (size_t bytes = 8; bytes <= kPoolBlockMost; bytes += 24) sizes.push_back(bytes);
  std::vector<Held> held;
  for (size_t bytes : sizes) {
    for (int i = 0; i < count; ++i) {
      auto* block = static_cast<unsigned char*>(SlabAllocate(bytes));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
      std::memset(block, static_cast<unsigned char>(seed + held.size()), bytes);
      held.push_back({block, bytes});
    }
  }
  return held;
}

// Every block still holds its own byte: no two blocks overlap.
bool Intact(const std::vector<Held>& held, unsigned char seed) {
  for (size_t k = 0; k < held.size(); ++k) {
    const auto expected = static_cast<unsigned char>(seed + k);
    for (size_t i = 0; i < held[k].bytes; ++i)
      if (held[k].block[i] != expected) return false;
  }
  return true;
}

void Release(const std::vector<Held>& held) {
  for (const Held& h : held) SlabFree(h.block, h.bytes);
}

// The slabs alive once every block is free: only what threads keep to
// allocate from (one per class each) and the shared list's last slabs.
constexpr int64_t kKeptPerThread = kPoolBlockMost / 8;

TEST(Pool, BlocksAreDistinctAndSlabsGoBackWhenFree) {
  const int64_t before = SlabCount();
  std::vector<Held> held = Fill(3000, 1);
  EXPECT_TRUE(Intact(held, 1));
  EXPECT_GT(SlabCount(), before + 20);
  Release(held);
  EXPECT_LE(SlabCount(), before + kKeptPerThread);
  // Freed blocks are handed out again.
  held = Fill(3000, 7);
  EXPECT_TRUE(Intact(held, 7));
  Release(held);
  EXPECT_LE(SlabCount(), before + kKeptPerThread);
}

TEST(Pool, BlocksReleasedOnOtherThreadsComeBack) {
  const int64_t before = SlabCount();
  // One thread allocates, another releases, many times over: the slabs in
  // use stay those of one round, not of all of them.
  std::thread maker([] {
    for (int round = 0; round < 20; ++round) {
      std::vector<Held> held = Fill(2000, static_cast<unsigned char>(round));
      EXPECT_TRUE(Intact(held, static_cast<unsigned char>(round)));
      std::thread([&held] { Release(held); }).join();
    }
  });
  maker.join();
  EXPECT_LE(SlabCount(), before + 2 * kKeptPerThread);
}

TEST(Pool, BlocksOutlivingTheirThreadAreReleasedLater) {
  const int64_t before = SlabCount();
  std::vector<Held> held;
  std::thread([&held] { held = Fill(2000, 3); }).join();
  EXPECT_TRUE(Intact(held, 3));
  EXPECT_GT(SlabCount(), before);
  Release(held);  // the owner has ended: they go back to the shared slabs
  // Another thread needing slabs, and one ending, free the shared slabs.
  std::thread([] { Release(Fill(10, 5)); }).join();
  EXPECT_LE(SlabCount(), before + 2 * kKeptPerThread);
}

// A thread whose slabs of a class are full uses the room that blocks freed
// in them leave, on its own thread or on others, before it takes new slabs.
TEST(Pool, RoomFreedInFullSlabsIsUsedBeforeNewSlabs) {
  constexpr size_t kBytes = 64;
  std::thread([] {
    for (bool elsewhere : {false, true}) {
      SCOPED_TRACE(elsewhere ? "released on another thread" : "released on the owner");
      std::vector<void*> blocks;
      for (int i = 0; i < 2000; ++i) blocks.push_back(SlabAllocate(kBytes));
      std::vector<void*> kept, released;
      for (size_t i = 0; i < blocks.size(); ++i) (i % 2 ? released : kept).push_back(blocks[i]);
      const auto release = [&released] {
        for (void* b : released) SlabFree(b, kBytes);
      };
      if (elsewhere) {
        std::thread(release).join();
      } else {
        release();
      }
      const int64_t slabs = SlabCount();
      for (size_t i = 0; i < released.size(); ++i) kept.push_back(SlabAllocate(kBytes));
      EXPECT_LE(SlabCount(), slabs + 1);
      for (void* b : kept) SlabFree(b, kBytes);
    }
  }).join();
}

}  // namespace
