// zorDataSet: TzorDataSet, the client-dataset component under the package's
// name (what zorSerializer3 and zorSerializer4 build), and its exception class.
#pragma once

#include "zor_export.h"

#include <string>

#include "platform/exceptions.h"
#include "zorCDSDataSetComponent.h"

namespace zorDataSet {

// Declared for callers; the package never raises it. Messages are 8-bit text
// in the system code page.
class ZOR_EXPORT EzorDataSetException : public platform::Exception {
 public:
  using Exception::Exception;
};

// A TzorCDSDataSetComponent with nothing of its own; see zorCDSDataSetComponent.h
// for construction and ownership.
class ZOR_EXPORT TzorDataSet : public zorCDSDataSetComponent::TzorCDSDataSetComponent {
 public:
  using TzorCDSDataSetComponent::TzorCDSDataSetComponent;
  std::string ClassName() const override { return "TzorDataSet"; }
};

}  // namespace zorDataSet
