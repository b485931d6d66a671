// RFC 8259 UTF-8 text into light values (ParseUtf8Text's Rfc8259 grammar).
//
// Private to the light model.
#pragma once

#include <cstdint>
#include <string_view>

#include "uLightJSON.h"

namespace uLightJSON::internal {

// The fast path: `answered` true with the tree for well-formed JSON within
// `maxDepth` (0: no limit); `answered` false (and nullptr) wherever it is
// not sure, a number beyond the 80-bit range included, the reader then
// deciding.
TLightJSONbase* ParseUtf8Fast(std::string_view text, uint64_t maxDepth, bool& answered);
// The same text through the event reader alone (the fast path's reference):
// a new tree, or nullptr for text that is not such JSON.
TLightJSONbase* ParseUtf8ThroughReader(std::string_view text, uint64_t maxDepth);

}  // namespace uLightJSON::internal
