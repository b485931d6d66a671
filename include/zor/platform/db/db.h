// The dataset layer: fields, datasets, client datasets and data sources.
//
//   TField and kin     platform/db/fields.h
//   TDataSet           platform/db/dataset.h
//   TClientDataSet     platform/db/clientdataset.h
//   TDataSource        platform/db/datasource.h
//
// Texts: component names and field values (AsString) are 8-bit in the system
// code page; field names, labels, IndexFieldNames, MasterFields and Filter are
// UTF-16. Errors are EDatabaseError (misuse), EConvertError (field text),
// EListError (indexes) from platform/exceptions.h.
#pragma once

#include "platform/classes.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
