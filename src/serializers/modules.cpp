// The entry points of the six serializer modules: each pairs the shared core
// with its JSON model and its dataset factory (zorSerializerModuleList.h).
#include "serializers/internal/core.h"
#include "zorSerializerModules.h"

// Model is pasted onto the function names, so it must be the exact suffix of functions in
// zorSerializerCore: LightModel gives SerializeWithLightModel, DeSerializeWithLightModel,
// StreamWithLightModel and ReadStreamWithLightModel, and all four have to exist. Factory is the
// name of a function there, called anew on each read; writing needs no factory. Every line of the
// macro but the last must end in a backslash, or the definition stops early.
#define ZOR_DEFINE_SERIALIZER_MODULE(Module, Model, Factory)                                                  \
  namespace Module {                                                                                          \
  std::string SerializeTDataSourceList(platform::TObjectList* list) {                                         \
    return zorSerializerCore::SerializeWith##Model(list);                                                     \
  }                                                                                                           \
  platform::TObjectList* DeSerializeTDataSourceList(const std::string& text) {                                \
    return zorSerializerCore::DeSerializeWith##Model(text, zorSerializerCore::Factory());                     \
  }                                                                                                           \
  int64_t SerializeTDataSourceListToStream(platform::TObjectList* list, platform::TStream& stream) {          \
    return zorSerializerCore::StreamWith##Model(list, stream);                                                \
  }                                                                                                           \
  platform::TObjectList* DeSerializeTDataSourceListFromStream(platform::TStream& stream, int32_t pieceSize) { \
    return zorSerializerCore::ReadStreamWith##Model(stream, zorSerializerCore::Factory(), pieceSize);         \
  }                                                                                                           \
  }

// Expanded at global scope, so each Module becomes a top-level namespace; an entry has to supply
// Module, Model and Factory in that order.
ZOR_SERIALIZER_MODULES(ZOR_DEFINE_SERIALIZER_MODULE)
