// The shared core of the six serializer modules: writing and reading the
// dataset-list document with either JSON model, rebuilding through a dataset
// factory. The modules are thin wrappers over these four functions.
#pragma once

#include <string>

#include "platform/classes.h"
#include "platform/streams.h"
#include "serializers/internal/dataset_factory.h"
#include "zorSerializerCore.h"
#include "zorSerializerModuleList.h"

namespace zorSerializerCore {

// The dataset-list document of `list` (items: data sources over open
// datasets; may be null), 8-bit in the system code page; "" for a null or
// empty list. Raises EzorSerializerError for an item that is not a data
// source with a dataset; platform errors propagate. Either way no text is
// returned and every temporary value is freed. The text is the one the
// model's tree of the document would give (the document model's AsString
// converted to the code page, the light model's GenerateText), written as
// the rows are walked (stream_writer.cpp).
std::string SerializeWithDocModel(platform::TObjectList* list);
std::string SerializeWithLightModel(platform::TObjectList* list);

// A new non-owning list of new data sources over new datasets (made by
// `factory`) rebuilt from `text`; an empty list for "". The caller owns the
// list, every data source in it and the dataset of each. Raises
// EzorSerializerError for text that is not a dataset-list document of the
// written shape; platform errors propagate. On any error nothing built
// survives.
platform::TObjectList* DeSerializeWithDocModel(const std::string& text, const TDataSetFactory& factory);
platform::TObjectList* DeSerializeWithLightModel(const std::string& text, const TDataSetFactory& factory);
// The same result read the slower way: the whole text parsed into the
// model's tree, then rebuilt from it. DeSerializeWith*Model reads a record at
// a time and falls back on this wherever the document makes that fail.
platform::TObjectList* ReadTreeWithDocModel(const std::string& text, const TDataSetFactory& factory);
platform::TObjectList* ReadTreeWithLightModel(const std::string& text, const TDataSetFactory& factory);

// The same document written to `stream`, byte for byte the text of
// SerializeWith*Model; returns the bytes written. On error the stream holds the text written so far.
int64_t StreamWithDocModel(platform::TObjectList* list, platform::TStream& stream);
int64_t StreamWithLightModel(platform::TObjectList* list, platform::TStream& stream);

// As DeSerializeWith*Model, reading `stream` to its end `pieceSize` bytes at
// a time and appending rows as records complete (see
// dataset_list_stream_reader.h).
platform::TObjectList* ReadStreamWithDocModel(platform::TStream& stream, const TDataSetFactory& factory,
                                              int32_t pieceSize);
platform::TObjectList* ReadStreamWithLightModel(platform::TStream& stream, const TDataSetFactory& factory,
                                                int32_t pieceSize);

// Each module's whole-tree reading (ReadTreeWith*Model over its factory),
// in the order of ZOR_SERIALIZER_MODULES: the reference that its
// DeSerializeTDataSourceList, which reads a record at a time, must agree with.
using TTreeReader = platform::TObjectList* (*)(const std::string& text);
#define ZOR_SERIALIZER_TREE_READER(Module, Model, Factory) \
  [](const std::string& text) { return ReadTreeWith##Model(text, Factory()); },
inline constexpr TTreeReader kTreeReaders[] = {ZOR_SERIALIZER_MODULES(ZOR_SERIALIZER_TREE_READER)};
#undef ZOR_SERIALIZER_TREE_READER

}  // namespace zorSerializerCore
