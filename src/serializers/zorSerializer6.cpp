// zorSerializer6: the shared core with the document model and zorDataSet2::TzorDataSet, as zorSerializer5.
#include "zorSerializer6.h"

#include "serializers/internal/core.h"

namespace zorSerializer6 {

std::string SerializeTDataSourceList(platform::TObjectList* list) {
  return zorSerializerCore::SerializeWithDocModel(list);
}

platform::TObjectList* DeSerializeTDataSourceList(const std::string& text) {
  return zorSerializerCore::DeSerializeWithDocModel(text, zorSerializerCore::ZorDataSet2Factory());
}

}  // namespace zorSerializer6
