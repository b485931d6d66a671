// The serializer modules, one line each: see zorSerializerModules.h.
#pragma once

// Expands X once per row with nothing between the expansions, so X brings its own separators; row
// order becomes the index order of kSerializerModules.
#define ZOR_SERIALIZER_MODULES(X)                         \
  X(zorSerializer, LightModel, ClientDataSetFactory)      \
  X(zorSerializer2, DocModel, ClientDataSetFactory)       \
  X(zorSerializer3, DocModel, ZorDataSetComponentFactory) \
  X(zorSerializer4, DocModel, ZorDataSetComponentFactory) \
  X(zorSerializer5, DocModel, ZorDataSet2Factory)         \
  X(zorSerializer6, DocModel, ZorDataSet2Factory)
