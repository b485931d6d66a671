// zorSerializer2: the dataset-list document over the document model (docjson),
// rebuilt into plain client datasets.
//
// The dataset-list document. The root is an array of dataset entries, one per
// listed dataset that is not a detail of a listed dataset, in list order. A
// dataset entry is {"Items": [record...], "Name": component name}; there is
// always at least one record (an empty dataset, or a detail without rows for
// the current master row, gives one whose values are empty). A record is an
// array: one field entry per field, {"Name": FieldName, "Value": AsString,
// "Size": Size, "Type": "string"}, then one detail entry per detail dataset:
// a dataset entry of the detail's rows for this master row with "Type":
// "dataset", "IndexFieldNames" and "MasterFields" added. The text is compact,
// escapes only '"', '\', '/' and the control characters (the document
// model's minimal escaping; non-ASCII text stands as it is in the code
// page), and lists the members of each object in
// the order of the member table: "Value", "Type", "Size", "Name" (field
// entry); "Items", "Name" (dataset entry); "Items", "IndexFieldNames",
// "MasterFields", "Type", "Name" (detail entry). Reading finds members by name
// in any order.
//
// Thread contract: no state; each call uses only what it is given.
#pragma once

#include "zor_export.h"

#include <string>

#include "platform/classes.h"
#include "zorSerializerCore.h"

namespace zorSerializer2 {

// Raised for a malformed document or input list; see zorSerializerCore.h.
using EzorSerializerError = zorSerializerCore::EzorSerializerError;

// Frees a list DeSerializeTDataSourceList returned; see zorSerializerCore.h.
using zorSerializerCore::FreeTDataSourceList;

// The dataset-list document of `list`, 8-bit in the system code page (a
// character the code page lacks does not survive). `list` holds data sources
// over open datasets whose details are client datasets; it may be null. A
// null or empty list gives "". Every written dataset is left on its last row
// with Eof true. Raises EzorSerializerError for an item that is not a data
// source with a dataset; platform errors (a closed dataset, ...) propagate.
// On error no text is returned and nothing leaks.
ZOR_EXPORT std::string SerializeTDataSourceList(platform::TObjectList* list);

// A new list rebuilt from `text` (8-bit in the system code page): per dataset
// entry, a new client dataset and a data source over it, both without owner;
// per field entry of the entry's first record a string field (Size from
// "Size"; for a "Size" of 0, as written for fields that are not strings, the
// default string size or, when longer, the longest value the document gives
// the field; DisplayWidth 20; component name, FieldName and DisplayLabel from
// "Name"), defined in the reverse of the document order;
// details linked to their master's data source with the entry's
// "IndexFieldNames" and "MasterFields". Then one row per record. The list
// does not own its items and holds the data sources in order of creation:
// each root entry's own first, then depth first those of its details from the
// last detail entry to the first. "" gives an empty list.
//
// Ownership: the caller owns the list, every data source in it and the
// dataset of each (freeing a data source does not free its dataset);
// FreeTDataSourceList frees them all.
//
// Bad input: text that does not parse, a root that is not an array, an entry
// that is not an object or whose "Items" is missing, not an array or (for
// the structure) empty, a record that is not an array or has fewer elements
// than the dataset has fields, an element that is not an object: raises
// EzorSerializerError naming the entry, record and element. A missing text
// member reads as "" and a missing "Size" as 0 (a missing "Type" marks a
// detail entry). Platform errors (a "Name" that no field of the first record
// has, a value longer than its field's size, ...) propagate. On any error
// nothing built survives.
ZOR_EXPORT platform::TObjectList* DeSerializeTDataSourceList(const std::string& text);

}  // namespace zorSerializer2
