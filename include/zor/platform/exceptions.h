// The platform's exception classes.
//
// Every error the library raises derives from platform::Exception, which
// carries a human-readable message. The package's own exception classes
// (for instance EzorDataSetException) derive from it too.
#pragma once

#include "zor_export.h"

#include <stdexcept>
#include <string>

namespace platform {

// The general exception: a message and nothing else.
class ZOR_EXPORT Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// Define an exception class that adds nothing but its name.
#define ZOR_DECLARE_EXCEPTION(Name, Base) \
  class ZOR_EXPORT Name : public Base {   \
   public:                                \
    using Base::Base;                     \
  }

// An internal consistency check failed ("Assertion failure").
ZOR_DECLARE_EXCEPTION(EAssertionFailed, Exception);
// A text or variant could not be converted to the requested type.
ZOR_DECLARE_EXCEPTION(EConvertError, Exception);
// An object was used as a class it is not.
ZOR_DECLARE_EXCEPTION(EInvalidCast, Exception);
// A list index out of bounds or a similar list misuse.
ZOR_DECLARE_EXCEPTION(EListError, Exception);
// A stream could not be read, written or positioned.
ZOR_DECLARE_EXCEPTION(EStreamError, Exception);
ZOR_DECLARE_EXCEPTION(EReadError, EStreamError);
ZOR_DECLARE_EXCEPTION(EWriteError, EStreamError);
// A file could not be created or opened.
ZOR_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
ZOR_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
ZOR_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
// A file-system operation failed.
ZOR_DECLARE_EXCEPTION(EInOutError, Exception);
// Misuse of a dataset, a field or a data source.
ZOR_DECLARE_EXCEPTION(EDatabaseError, Exception);
// Misuse of a component (names, owners).
ZOR_DECLARE_EXCEPTION(EComponentError, Exception);
// A virtual operation that the object's class does not implement was called.
ZOR_DECLARE_EXCEPTION(EAbstractError, Exception);

// A COM call failed; ErrorCode is the HRESULT.
class ZOR_EXPORT EOleSysError : public Exception {
 public:
  EOleSysError(const std::string& message, int32_t errorCode) : Exception(message), error_code_(errorCode) {}
  int32_t ErrorCode() const { return error_code_; }

 private:
  int32_t error_code_;
};

}  // namespace platform
