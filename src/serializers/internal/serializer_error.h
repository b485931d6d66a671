// The one error the dataset-list serializers raise of their own.
//
// Every serializer module re-exports it under its own namespace
// (zorSerializer2::EzorSerializerError is this class).
#pragma once

#include "platform/exceptions.h"

namespace zorSerializerCore {

// Raised by DeSerializeTDataSourceList for text that is not a dataset-list
// document of the written shape, and by SerializeTDataSourceList for a list
// item that is not a data source over a dataset. The message names what is
// wrong and where ("entry 1, record 0, element 2"). When it is raised nothing
// built by the call survives. Errors of the platform (EDatabaseError,
// EConvertError, ...) are not wrapped: they pass through unchanged.
class EzorSerializerError : public platform::Exception {
 public:
  using Exception::Exception;
};

}  // namespace zorSerializerCore
