// zorSerializerStream: the dataset-list document written to and read from a
// platform stream, for every serializer module (zorSerializer …
// zorSerializer6), beside their SerializeTDataSourceList and
// DeSerializeTDataSourceList.
//
// SerializeTDataSourceListToStream(list, stream) writes exactly the bytes the
// module's SerializeTDataSourceList returns for `list`, as it walks the rows,
// without building the document in memory (it holds a 64 KiB buffer); a null
// or empty list writes nothing. Returns the bytes written (64-bit). Errors are
// those of SerializeTDataSourceList (EzorSerializerError, platform errors,
// and EWriteError from the stream); the stream then holds the part written
// before the error.
//
// DeSerializeTDataSourceListFromStream(stream, pieceSize) reads the stream
// from its position, `pieceSize` bytes at a time (at least 1; what follows
// the root array is left unread, as the text readers ignore it),
// and appends each record's rows as soon as the record is complete, so memory
// holds the datasets and one record of text. It gives the list, the data
// sources, the datasets and the rows DeSerializeTDataSourceList gives for the
// same text, with these differences: a dataset whose string fields are sized
// from their values (a "Size" of 0) is closed and opened again when a later
// record needs a longer field, the cursors may stand elsewhere afterwards,
// and an entry with a second "Items" is refused (EzorSerializerError) by
// the modules over the document model, which would read the last. Bad input raises EzorSerializerError as the text
// reader does (syntax errors found part way say "the text is not JSON"); every dataset and data source the call built
// is freed. The outer levels of the text (the root array, the entries' members, the "Items" arrays) must be standard
// JSON with optional comments. A record in plain JSON (double-quoted ASCII strings, the written members) is read
// straight into the rows; any other record is parsed by the module's JSON model as a whole text would be.
//
// Ownership: as DeSerializeTDataSourceList; FreeTDataSourceList frees the
// result. Thread contract: no state; each call uses only what it is given.
#pragma once

#include "zor_export.h"

#include <cstdint>

#include "platform/classes.h"
#include "platform/streams.h"
#include "zorSerializerCore.h"
#include "zorSerializerModuleList.h"

namespace zorSerializerCore {
constexpr int32_t kDefaultStreamPieceSize = 64 * 1024;
}

// The same two entry points in each module's namespace.
#define ZOR_SERIALIZER_STREAM_ENTRY_POINTS(Module, Model, Factory)                                             \
  namespace Module {                                                                                           \
  ZOR_EXPORT int64_t SerializeTDataSourceListToStream(platform::TObjectList* list, platform::TStream& stream); \
  ZOR_EXPORT platform::TObjectList* DeSerializeTDataSourceListFromStream(                                      \
      platform::TStream& stream, int32_t pieceSize = zorSerializerCore::kDefaultStreamPieceSize);              \
  }
ZOR_SERIALIZER_MODULES(ZOR_SERIALIZER_STREAM_ENTRY_POINTS)
#undef ZOR_SERIALIZER_STREAM_ENTRY_POINTS
