// zorSerializer5: the dataset-list document over the document model, rebuilt into
// TzorDataSet client datasets of zorDataSet2.
//
// Writes and reads the dataset-list document described in zorSerializer2.h,
// with the same contracts, except as stated here.
//
// Reading creates a zorDataSet2::TzorDataSet (without owner) in place of each
// plain client dataset; the caller owns the list, the data sources and those
// datasets.
//
// Thread contract: no state; each call uses only what it is given.
#pragma once

#include "zor_export.h"

#include <string>

#include "platform/classes.h"
#include "zorSerializerCore.h"

namespace zorSerializer5 {

// Raised for a malformed document or input list; see zorSerializerCore.h.
using EzorSerializerError = zorSerializerCore::EzorSerializerError;

// Frees a list DeSerializeTDataSourceList returned; see zorSerializerCore.h.
using zorSerializerCore::FreeTDataSourceList;

// As zorSerializer2::SerializeTDataSourceList.
ZOR_EXPORT std::string SerializeTDataSourceList(platform::TObjectList* list);

// As zorSerializer2::DeSerializeTDataSourceList, with every dataset
// a zorDataSet2::TzorDataSet.
ZOR_EXPORT platform::TObjectList* DeSerializeTDataSourceList(const std::string& text);

}  // namespace zorSerializer5
