// zorSerializer2: the shared core with the document model and plain client datasets.
#include "zorSerializer2.h"

#include "serializers/internal/core.h"

namespace zorSerializer2 {

std::string SerializeTDataSourceList(platform::TObjectList* list) {
  return zorSerializerCore::SerializeWithDocModel(list);
}

platform::TObjectList* DeSerializeTDataSourceList(const std::string& text) {
  return zorSerializerCore::DeSerializeWithDocModel(text, zorSerializerCore::ClientDataSetFactory());
}

}  // namespace zorSerializer2
