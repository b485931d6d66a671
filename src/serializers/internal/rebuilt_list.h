// Freeing what DeSerializeTDataSourceList returns.
//
// Every serializer module re-exports it under its own namespace
// (zorSerializer2::FreeTDataSourceList is this function).
#pragma once

#include "platform/classes.h"

namespace zorSerializerCore {

// Frees a list a DeSerializeTDataSourceList returned: each data source and
// its dataset (the last created, the details, first), then the list itself.
// A null list is allowed.
void FreeTDataSourceList(platform::TObjectList* list) noexcept;

}  // namespace zorSerializerCore
