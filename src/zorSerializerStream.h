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
// record needs a longer field, and the cursors may stand elsewhere
// afterwards. Bad input raises EzorSerializerError as the text reader does
// (syntax errors found part way say "the text is not JSON"); every dataset
// and data source the call built is freed. The outer levels of the text
// (the root array, the entries' members, the "Items" arrays) must be
// standard JSON with optional comments; records are parsed by the module's
// JSON model as a whole text would be.
//
// Ownership: as DeSerializeTDataSourceList; FreeTDataSourceList frees the
// result. Thread contract: no state; each call uses only what it is given.
#pragma once

#include <cstdint>

#include "platform/classes.h"
#include "platform/streams.h"
#include "zorSerializerCore.h"

namespace zorSerializerCore {
constexpr int32_t kDefaultStreamPieceSize = 64 * 1024;
}

namespace zorSerializer {
int64_t SerializeTDataSourceListToStream(platform::TObjectList* list, platform::TStream& stream);
platform::TObjectList* DeSerializeTDataSourceListFromStream(
    platform::TStream& stream, int32_t pieceSize = zorSerializerCore::kDefaultStreamPieceSize);
}  // namespace zorSerializer

namespace zorSerializer2 {
int64_t SerializeTDataSourceListToStream(platform::TObjectList* list, platform::TStream& stream);
platform::TObjectList* DeSerializeTDataSourceListFromStream(
    platform::TStream& stream, int32_t pieceSize = zorSerializerCore::kDefaultStreamPieceSize);
}  // namespace zorSerializer2

namespace zorSerializer3 {
int64_t SerializeTDataSourceListToStream(platform::TObjectList* list, platform::TStream& stream);
platform::TObjectList* DeSerializeTDataSourceListFromStream(
    platform::TStream& stream, int32_t pieceSize = zorSerializerCore::kDefaultStreamPieceSize);
}  // namespace zorSerializer3

namespace zorSerializer4 {
int64_t SerializeTDataSourceListToStream(platform::TObjectList* list, platform::TStream& stream);
platform::TObjectList* DeSerializeTDataSourceListFromStream(
    platform::TStream& stream, int32_t pieceSize = zorSerializerCore::kDefaultStreamPieceSize);
}  // namespace zorSerializer4

namespace zorSerializer5 {
int64_t SerializeTDataSourceListToStream(platform::TObjectList* list, platform::TStream& stream);
platform::TObjectList* DeSerializeTDataSourceListFromStream(
    platform::TStream& stream, int32_t pieceSize = zorSerializerCore::kDefaultStreamPieceSize);
}  // namespace zorSerializer5

namespace zorSerializer6 {
int64_t SerializeTDataSourceListToStream(platform::TObjectList* list, platform::TStream& stream);
platform::TObjectList* DeSerializeTDataSourceListFromStream(
    platform::TStream& stream, int32_t pieceSize = zorSerializerCore::kDefaultStreamPieceSize);
}  // namespace zorSerializer6
