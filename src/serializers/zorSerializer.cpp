// zorSerializer: the shared core with the light model and plain client datasets.
#include "zorSerializer.h"

#include "serializers/internal/core.h"

namespace zorSerializer {

std::string SerializeTDataSourceList(platform::TObjectList* list) {
  return zorSerializerCore::SerializeWithLightModel(list);
}

platform::TObjectList* DeSerializeTDataSourceList(const std::string& text) {
  return zorSerializerCore::DeSerializeWithLightModel(text, zorSerializerCore::ClientDataSetFactory());
}

}  // namespace zorSerializer
