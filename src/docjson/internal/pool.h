// The document model allocates its small blocks from the library's slab
// pools (json_common/internal/slab_pool.h: layout, thread rules, memory bound).
#pragma once

#include "json_common/internal/slab_pool.h"

namespace docjson::internal {

using zor_json::internal::kPoolBlockMost;
using zor_json::internal::kSlabBytes;
using zor_json::internal::kSlabsVisited;
using zor_json::internal::PoolAllocate;
using zor_json::internal::PoolFree;
using zor_json::internal::PoolFreeSmall;
using zor_json::internal::SlabAllocate;
using zor_json::internal::SlabCount;
using zor_json::internal::SlabFree;

}  // namespace docjson::internal
