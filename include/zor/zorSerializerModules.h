// zorSerializerModules: the six serializer modules as one list, for code that
// handles them all (a command that takes a module number, tests that run on
// each).
//
// ZOR_SERIALIZER_MODULES(X) calls X(Module, Model, Factory) once per module,
// modules 1 to 6 in order: the module's namespace; the JSON model it writes
// and reads with (LightModel: uLightJSON; DocModel: docjson); and the
// datasets it rebuilds into (ClientDataSetFactory: plain client datasets;
// ZorDataSetComponentFactory: the inner client datasets of zorDataSet
// TzorDataSet components; ZorDataSet2Factory: zorDataSet2 TzorDataSet).
//
// kSerializerModules is the same list as a table of the modules' entry
// points (zorSerializer*.h, zorSerializerStream.h).
//
// Thread contract: constants only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/classes.h"
#include "platform/streams.h"
#include "zorSerializer.h"
#include "zorSerializer2.h"
#include "zorSerializer3.h"
#include "zorSerializer4.h"
#include "zorSerializer5.h"
#include "zorSerializer6.h"
#include "zorSerializerModuleList.h"
#include "zorSerializerStream.h"

namespace zorSerializerCore {

struct TSerializerModule {
  const char* name;  // "zorSerializer" ... "zorSerializer6"
  bool lightModel;   // over uLightJSON rather than docjson
  std::string (*SerializeTDataSourceList)(platform::TObjectList* list);
  platform::TObjectList* (*DeSerializeTDataSourceList)(const std::string& text);
  int64_t (*SerializeTDataSourceListToStream)(platform::TObjectList* list, platform::TStream& stream);
  platform::TObjectList* (*DeSerializeTDataSourceListFromStream)(platform::TStream& stream, int32_t pieceSize);
};

#define ZOR_SERIALIZER_MODULE_ENTRY(Module, Model, Factory)    \
  TSerializerModule{#Module,                                   \
                    std::string_view(#Model) == "LightModel",  \
                    &Module::SerializeTDataSourceList,         \
                    &Module::DeSerializeTDataSourceList,       \
                    &Module::SerializeTDataSourceListToStream, \
                    &Module::DeSerializeTDataSourceListFromStream},
inline constexpr TSerializerModule kSerializerModules[] = {ZOR_SERIALIZER_MODULES(ZOR_SERIALIZER_MODULE_ENTRY)};
#undef ZOR_SERIALIZER_MODULE_ENTRY

}  // namespace zorSerializerCore
