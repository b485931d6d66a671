// Direct access to a container's slots for the reader and the writers.
#pragma once

#include <vector>

#include "uLightJSON.h"

namespace uLightJSON::internal {

// The slots of a list or object, read without a virtual call per element.
class ElementsAccess {
 public:
  static const std::vector<TLightJSONbase*>& Of(const TLightJSONcustomlist& container) { return container.Elements; }
  static std::vector<TLightJSONbase*>& Of(TLightJSONcustomlist& container) { return container.Elements; }
};

// Deletes the values in `values` (last first, empty slots skipped) and all
// they own, with an explicit work list instead of nested destructors, so a
// tree of any depth is freed without recursion. Leaves `values` empty.
void FreeValues(std::vector<TLightJSONbase*>& values);

}  // namespace uLightJSON::internal
