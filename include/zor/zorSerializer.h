// zorSerializer: the dataset-list document over the light JSON model (uLightJSON),
// rebuilt into plain client datasets.
//
// Writes and reads the dataset-list document described in zorSerializer2.h,
// with the same contracts, except as stated here.
//
// Writing: members stand in the order they are added: "Name", "Value",
// "Size", "Type" (field entry); "Name", "Items" (dataset entry);
// "Name", "Items", "Type", "IndexFieldNames", "MasterFields" (detail
// entry). In strings the bytes 08, 09, 0A, 0C, 0D are written as \b \t \n
// \f \r, '"', '/' and '\' with a reverse solidus, other bytes below 20 hex
// as \u00XX, every other byte (non-ASCII code-page bytes included) as it is.
//
// Reading: the text is parsed as it is given (a UTF-8 byte-order mark,
// optional commas and trailing text are accepted) and its strings are decoded
// as UTF-8, so non-ASCII text written in a code page other than UTF-8 does
// not read back the same. Every member the rebuild reads must be present and
// convertible: a missing "Type", "Size", "Name", "Value", "Items", or a
// detail's "IndexFieldNames" or "MasterFields", raises EzorSerializerError.
//
// Thread contract: no state; each call uses only what it is given.
#pragma once

#include "zor_export.h"

#include <string>

#include "platform/classes.h"
#include "zorSerializerCore.h"

namespace zorSerializer {

// Raised for a malformed document or input list; see zorSerializerCore.h.
using EzorSerializerError = zorSerializerCore::EzorSerializerError;

// Frees a list DeSerializeTDataSourceList returned; see zorSerializerCore.h.
using zorSerializerCore::FreeTDataSourceList;

// As zorSerializer2::SerializeTDataSourceList.
ZOR_EXPORT std::string SerializeTDataSourceList(platform::TObjectList* list);

// As zorSerializer2::DeSerializeTDataSourceList, over the light
// model (see above).
ZOR_EXPORT platform::TObjectList* DeSerializeTDataSourceList(const std::string& text);

}  // namespace zorSerializer
