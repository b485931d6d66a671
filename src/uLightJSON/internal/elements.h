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

}  // namespace uLightJSON::internal
