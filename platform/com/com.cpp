/*
 * Turns result codes and GUIDs into text and keeps two pieces of state per thread: a count of
 * nested initializations and one pending error description. A failing member leaves its
 * description with SetErrorInfo, and OleCheck on the same thread takes it and raises the
 * exception. Because both are thread-local, no lock is needed, and a description set on one thread
 * is not seen on another.
 */
#include "platform/com/com.h"

#include <cstdio>

#include "platform/com/http_request.h"

namespace platform::com {

namespace {
thread_local int com_init_count = 0;
thread_local std::string error_info;
}  // namespace

std::string GUIDToString(const TGUID& guid) {
  // Room for 38 characters and the terminating NUL. Zero padding keeps the length fixed: a D1 of
  // 0x20400 prints as 00020400.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.D1, guid.D2, guid.D3,
                guid.D4[0], guid.D4[1], guid.D4[2], guid.D4[3], guid.D4[4], guid.D4[5], guid.D4[6], guid.D4[7]);
  return text;
}

// The count before the increment picks the result, so two calls from zero give S_OK, then S_FALSE,
// and both are counted.
HRESULT CoInitialize() { return com_init_count++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  // A count below zero would make the next first CoInitialize return S_FALSE.
  if (com_init_count > 0) --com_init_count;
}

bool IsComInitialized() { return com_init_count > 0; }

std::string SysErrorMessage(HRESULT hr) {
  switch (hr) {
    case S_OK: return "The operation completed successfully";
    case E_NOTIMPL: return "Not implemented";
    case E_NOINTERFACE: return "Interface not supported";
    case E_POINTER: return "Invalid pointer";
    case E_ABORT: return "Operation aborted";
    case E_FAIL: return "Unspecified error";
    case E_UNEXPECTED: return "Catastrophic failure";
    case E_OUTOFMEMORY: return "Not enough memory resources are available to complete this operation";
    case E_INVALIDARG: return "The parameter is incorrect";
    case CO_E_NOTINITIALIZED: return "CoInitialize has not been called";
    case DISP_E_MEMBERNOTFOUND: return "Member not found";
    case DISP_E_UNKNOWNNAME: return "Unknown name";
    case DISP_E_TYPEMISMATCH: return "Type mismatch";
    case DISP_E_BADPARAMCOUNT: return "Invalid number of parameters";
    case CONNECT_E_NOCONNECTION: return "Not connected";
    case CONNECT_E_CANNOTCONNECT: return "Cannot connect to this event interface";
    case RPC_E_SERVER_UNAVAILABLE: return "The RPC server is unavailable";
    case kHttpTimeout: return "The operation timed out";
    case kHttpInvalidUrl: return "The URL is invalid";
    case kHttpUnrecognizedScheme: return "The URL does not use a recognized protocol";
    case kHttpNameNotResolved: return "The server name or address could not be resolved";
    case kHttpCannotConnect: return "A connection with the server could not be established";
    case kHttpConnectionError: return "The connection with the server was terminated abnormally";
    case kHttpNotOpened: return "The request has not been opened";
    case kHttpHeaderNotFound: return "The requested header could not be located";
    case kHttpResponseTooLarge: return "The server response is too large";
    case kHttpNoResponse: return "No response has been received yet";
    default: break;
  }
  char text[32];
  std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(hr));
  return text;
}

void SetErrorInfo(std::string description) { error_info = std::move(description); }

std::string TakeErrorInfo() { return std::exchange(error_info, std::string()); }

void OleCheck(HRESULT hr, const std::string& context) {
  // S_FALSE passes too, being non-negative, and a pending description stays where it is.
  if (Succeeded(hr)) return;
  std::string message = SysErrorMessage(hr);
  // E_FAIL with context "Load" and description "no file" gives "Load: Unspecified error (no
  // file)".
  if (std::string info = TakeErrorInfo(); !info.empty()) message += " (" + info + ")";
  throw EOleSysError(context.empty() ? message : context + ": " + message, hr);
}

}  // namespace platform::com
