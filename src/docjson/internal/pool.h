// The document model allocates its small blocks from the library's slab
// pools (json_common/internal/slab_pool.h: layout, thread rules, memory bound).
#pragma once

#include "json_common/internal/slab_pool.h"

namespace docjson::internal {

using platform::internal::kPoolBlockMost;
using platform::internal::kSlabBytes;
using platform::internal::kSlabsVisited;
using platform::internal::PoolAllocate;
using platform::internal::PoolFree;
using platform::internal::PoolFreeSmall;
using platform::internal::SlabAllocate;
using platform::internal::SlabCount;
using platform::internal::SlabFree;

}  // namespace docjson::internal
