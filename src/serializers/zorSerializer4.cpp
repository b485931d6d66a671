// zorSerializer4: the shared core with the document model and zorDataSet::TzorDataSet components, as zorSerializer3.
#include "zorSerializer4.h"

#include "serializers/internal/core.h"

namespace zorSerializer4 {

std::string SerializeTDataSourceList(platform::TObjectList* list) {
  return zorSerializerCore::SerializeWithDocModel(list);
}

platform::TObjectList* DeSerializeTDataSourceList(const std::string& text) {
  return zorSerializerCore::DeSerializeWithDocModel(text, zorSerializerCore::ZorDataSetComponentFactory());
}

}  // namespace zorSerializer4
