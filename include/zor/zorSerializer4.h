// zorSerializer4: identical to zorSerializer3 (the document model, rebuilt
// into TzorDataSet components of zorDataSet).
//
// Writes and reads the dataset-list document described in zorSerializer2.h,
// with the same contracts, except as stated here.
//
// Both modules share one implementation; see zorSerializer3.h.
//
// Thread contract: no state; each call uses only what it is given.
#pragma once

#include "zor_export.h"

#include <string>

#include "platform/classes.h"
#include "zorSerializerCore.h"

namespace zorSerializer4 {

// Raised for a malformed document or input list; see zorSerializerCore.h.
using EzorSerializerError = zorSerializerCore::EzorSerializerError;

// Frees a list DeSerializeTDataSourceList returned; see zorSerializerCore.h.
using zorSerializerCore::FreeTDataSourceList;

// As zorSerializer2::SerializeTDataSourceList.
ZOR_EXPORT std::string SerializeTDataSourceList(platform::TObjectList* list);

// As zorSerializer2::DeSerializeTDataSourceList, as
// zorSerializer3.
ZOR_EXPORT platform::TObjectList* DeSerializeTDataSourceList(const std::string& text);

}  // namespace zorSerializer4
