// zorSerializerCore: what the six serializer modules share in their public
// interface, the error they raise and the function that frees a rebuilt list.
//
// Every serializer module re-exports both under its own namespace
// (zorSerializer2::EzorSerializerError and zorSerializer2::FreeTDataSourceList
// are these).
//
// Thread contract: no state; each call uses only what it is given.
#pragma once

#include "zor_export.h"

#include "platform/classes.h"
#include "platform/exceptions.h"

namespace zorSerializerCore {

// Raised by DeSerializeTDataSourceList for text that is not a dataset-list
// document of the written shape, and by SerializeTDataSourceList for a list
// item that is not a data source over a dataset. The message names what is
// wrong and where ("entry 1, record 0, element 2"). When it is raised nothing
// built by the call survives. Errors of the platform (EDatabaseError,
// EConvertError, ...) are not wrapped: they pass through unchanged.
class ZOR_EXPORT EzorSerializerError : public platform::Exception {
 public:
  using Exception::Exception;
};

// Frees a list a DeSerializeTDataSourceList returned: each data source and
// its dataset (the last created, the details, first), then the list itself.
// A null list is allowed.
ZOR_EXPORT void FreeTDataSourceList(platform::TObjectList* list) noexcept;

}  // namespace zorSerializerCore
