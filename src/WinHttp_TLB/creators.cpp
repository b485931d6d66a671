/*
 * Hands out WinHttpRequest objects. Create checks that COM is ready, builds the object in process
 * and returns its interface; CreateRemote only reports an error.
 */
#include "WinHttp_TLB.h"
#include "WinHttp_TLB/internal/request_object.h"

namespace WinHttp_TLB {

namespace com = platform::com;

com::ComPtr<IWinHttpRequest> CoWinHttpRequest::Create() {
  if (!com::IsComInitialized())
    com::OleCheck(com::CO_E_NOTINITIALIZED,
                  "Cannot create the WinHttpRequest object " + com::GUIDToString(CLASS_WinHttpRequest));
  com::ComPtr<IWinHttpRequest> object = internal::NewRequestObject();
  // QueryAs adds a second reference; the first goes when object leaves scope, so the caller ends
  // up holding the only one.
  auto request = com::QueryAs<IWinHttpRequest>(object.Get(), IID_IWinHttpRequest);
  if (!request) com::OleCheck(com::E_NOINTERFACE, "The WinHttpRequest object does not offer IWinHttpRequest");
  return request;
}

com::ComPtr<IWinHttpRequest> CoWinHttpRequest::CreateRemote(const std::string& MachineName) {
  // The machine name is used only in the message.
  com::OleCheck(com::RPC_E_SERVER_UNAVAILABLE, "Cannot create the WinHttpRequest object on machine '" + MachineName +
                                                   "': remote objects are not available");
  return {};
}

}  // namespace WinHttp_TLB
