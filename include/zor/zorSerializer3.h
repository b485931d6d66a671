// zorSerializer3: the dataset-list document over the document model, rebuilt into
// TzorDataSet components of zorDataSet.
//
// Writes and reads the dataset-list document described in zorSerializer2.h,
// with the same contracts, except as stated here.
//
// Reading creates, per dataset entry, a zorDataSet::TzorDataSet component
// without owner and sets the name, master link, index and master field names
// and CreateDataSet through it. The index and master field names pass the
// component's 8-bit interface, so characters the system code page lacks are
// lost in those two values. The result list holds data sources over the
// components' inner client datasets; the caller owns the list, the data
// sources and those datasets. The components themselves are detached from
// their datasets and freed before the call returns.
//
// Thread contract: no state; each call uses only what it is given.
#pragma once

#include "zor_export.h"

#include <string>

#include "platform/classes.h"
#include "zorSerializerCore.h"

namespace zorSerializer3 {

// Raised for a malformed document or input list; see zorSerializerCore.h.
using EzorSerializerError = zorSerializerCore::EzorSerializerError;

// Frees a list DeSerializeTDataSourceList returned; see zorSerializerCore.h.
using zorSerializerCore::FreeTDataSourceList;

// As zorSerializer2::SerializeTDataSourceList.
ZOR_EXPORT std::string SerializeTDataSourceList(platform::TObjectList* list);

// As zorSerializer2::DeSerializeTDataSourceList, with the datasets built
// through zorDataSet::TzorDataSet components (see above).
ZOR_EXPORT platform::TObjectList* DeSerializeTDataSourceList(const std::string& text);

}  // namespace zorSerializer3
