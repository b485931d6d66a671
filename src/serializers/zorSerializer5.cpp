// zorSerializer5: the shared core with the document model and zorDataSet2::TzorDataSet.
#include "zorSerializer5.h"

#include "serializers/internal/core.h"

namespace zorSerializer5 {

std::string SerializeTDataSourceList(platform::TObjectList* list) {
  return zorSerializerCore::SerializeWithDocModel(list);
}

platform::TObjectList* DeSerializeTDataSourceList(const std::string& text) {
  return zorSerializerCore::DeSerializeWithDocModel(text, zorSerializerCore::ZorDataSet2Factory());
}

}  // namespace zorSerializer5
