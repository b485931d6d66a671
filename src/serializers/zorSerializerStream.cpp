// The stream entry points of the six modules: each pairs the JSON model of
// its SerializeTDataSourceList with the dataset factory of its reader.
#include "zorSerializerStream.h"

#include "serializers/internal/core.h"

// Each expansion reopens the namespace given as Module and defines a writer and a reader there
// that only forward to the shared core. Write, ReadModel and Factory are pasted after
// zorSerializerCore::, so they must be bare names of functions in that namespace. The writer
// returns the byte count from the core, the reader calls the factory anew on each read and passes
// pieceSize on unchanged.
#define ZOR_STREAM_ENTRY_POINTS(Module, Write, ReadModel, Factory)                                            \
  namespace Module {                                                                                          \
  int64_t SerializeTDataSourceListToStream(platform::TObjectList* list, platform::TStream& stream) {          \
    return zorSerializerCore::Write(list, stream);                                                            \
  }                                                                                                           \
  platform::TObjectList* DeSerializeTDataSourceListFromStream(platform::TStream& stream, int32_t pieceSize) { \
    return zorSerializerCore::ReadModel(stream, zorSerializerCore::Factory(), pieceSize);                     \
  }                                                                                                           \
  }

// Keep each row in step with the module's string functions, or its stream and string forms
// diverge: a record list from StreamWithLightModel opens with {"Name": but one from
// StreamWithDocModel with {"Items":[. An expansion ends in a namespace's closing brace, so no
// semicolon follows.
ZOR_STREAM_ENTRY_POINTS(zorSerializer, StreamWithLightModel, ReadStreamWithLightModel, ClientDataSetFactory)
ZOR_STREAM_ENTRY_POINTS(zorSerializer2, StreamWithDocModel, ReadStreamWithDocModel, ClientDataSetFactory)
ZOR_STREAM_ENTRY_POINTS(zorSerializer3, StreamWithDocModel, ReadStreamWithDocModel, ZorDataSetComponentFactory)
ZOR_STREAM_ENTRY_POINTS(zorSerializer4, StreamWithDocModel, ReadStreamWithDocModel, ZorDataSetComponentFactory)
ZOR_STREAM_ENTRY_POINTS(zorSerializer5, StreamWithDocModel, ReadStreamWithDocModel, ZorDataSet2Factory)
ZOR_STREAM_ENTRY_POINTS(zorSerializer6, StreamWithDocModel, ReadStreamWithDocModel, ZorDataSet2Factory)
