// zorSerializer3: the shared core with the document model and zorDataSet::TzorDataSet components.
#include "zorSerializer3.h"

#include "serializers/internal/core.h"

namespace zorSerializer3 {

std::string SerializeTDataSourceList(platform::TObjectList* list) {
  return zorSerializerCore::SerializeWithDocModel(list);
}

platform::TObjectList* DeSerializeTDataSourceList(const std::string& text) {
  return zorSerializerCore::DeSerializeWithDocModel(text, zorSerializerCore::ZorDataSetComponentFactory());
}

}  // namespace zorSerializer3
