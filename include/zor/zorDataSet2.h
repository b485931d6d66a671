// zorDataSet2: TzorDataSet, a client dataset under the package's name (what
// zorSerializer5 and zorSerializer6 build), and its exception class.
#pragma once

#include "zor_export.h"

#include <string>

#include "platform/db/db.h"
#include "platform/exceptions.h"

namespace zorDataSet2 {

// Declared for callers; the package never raises it. Messages are 8-bit text
// in the system code page.
class ZOR_EXPORT EzorDataSetException : public platform::Exception {
 public:
  using Exception::Exception;
};

// A platform::TClientDataSet with nothing of its own: same construction,
// ownership and behaviour.
class ZOR_EXPORT TzorDataSet : public platform::TClientDataSet {
 public:
  using TClientDataSet::TClientDataSet;
  std::string ClassName() const override { return "TzorDataSet"; }
};

}  // namespace zorDataSet2
