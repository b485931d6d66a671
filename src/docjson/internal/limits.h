// Size limits shared by the growable blocks of the document model.
#pragma once

#include <cstdint>

namespace docjson::internal {

// The most slots an element block, or code units a text buffer, may hold,
// and the most units a stream sink writes at once: 2^30 - 1, so that a count
// doubled (a growth step, or bytes of UTF-16) still fits a signed 32-bit
// integer.
inline constexpr int32_t kMaxCount = 0x3FFFFFFF;

}  // namespace docjson::internal
