/*
 * Late-bound client for the request object. Each typed method packs its arguments into Variants in
 * positional order and passes a fixed dispatch id to Call, which invokes the object, checks the
 * code and returns the result for conversion. Names are not looked up at run time, so the ids must
 * match those the object's Invoke switches on.
 */
#include "WinHttp_TLB.h"

namespace WinHttp_TLB {

namespace com = platform::com;
using com::TInvokeKind;
using platform::Variant;

IWinHttpRequestDisp::IWinHttpRequestDisp(com::IUnknown* object)
    : dispatch_(com::QueryAs<com::IDispatch>(object, com::IID_IDispatch)) {
  // Call uses dispatch_ without testing it, so an object lacking IDispatch has to be turned down
  // here.
  if (!dispatch_) com::OleCheck(com::E_NOINTERFACE, "The object offers no late-bound interface");
}

Variant IWinHttpRequestDisp::Call(TWinHttpRequestDispId id, TInvokeKind kind, const std::vector<Variant>& args) {
  // Stays empty when the member gives no result, as with Open or Abort.
  Variant result;
  com::OleCheck(dispatch_->Invoke(id, kind, args, &result), "WinHttpRequest call failed");
  return result;
}

void IWinHttpRequestDisp::Open(const std::u16string& Method, const std::u16string& Url, const Variant& Async) {
  Call(dispOpen, TInvokeKind::ikMethod, {Method, Url, Async});
}

void IWinHttpRequestDisp::SetRequestHeader(const std::u16string& Header, const std::u16string& Value) {
  Call(dispSetRequestHeader, TInvokeKind::ikMethod, {Header, Value});
}

std::u16string IWinHttpRequestDisp::GetResponseHeader(const std::u16string& Header) {
  return Call(dispGetResponseHeader, TInvokeKind::ikMethod, {Header}).ToU16String();
}

std::u16string IWinHttpRequestDisp::GetAllResponseHeaders() {
  return Call(dispGetAllResponseHeaders, TInvokeKind::ikMethod, {}).ToU16String();
}

// Body is passed even when empty, so the object sees one argument; it treats an empty Variant as
// no body.
void IWinHttpRequestDisp::Send(const Variant& Body) { Call(dispSend, TInvokeKind::ikMethod, {Body}); }

int32_t IWinHttpRequestDisp::Status() { return Call(dispStatus, TInvokeKind::ikPropertyGet, {}).ToInt32(); }

std::u16string IWinHttpRequestDisp::StatusText() {
  return Call(dispStatusText, TInvokeKind::ikPropertyGet, {}).ToU16String();
}

std::u16string IWinHttpRequestDisp::ResponseText() {
  return Call(dispResponseText, TInvokeKind::ikPropertyGet, {}).ToU16String();
}

Variant IWinHttpRequestDisp::ResponseBody() { return Call(dispResponseBody, TInvokeKind::ikPropertyGet, {}); }

bool IWinHttpRequestDisp::WaitForResponse(const Variant& Timeout) {
  return Call(dispWaitForResponse, TInvokeKind::ikMethod, {Timeout}).ToBool();
}

void IWinHttpRequestDisp::Abort() { Call(dispAbort, TInvokeKind::ikMethod, {}); }

void IWinHttpRequestDisp::SetTimeouts(int32_t ResolveTimeout, int32_t ConnectTimeout, int32_t SendTimeout,
                                      int32_t ReceiveTimeout) {
  // The object's Invoke accepts this member only with exactly four arguments.
  Call(dispSetTimeouts, TInvokeKind::ikMethod, {ResolveTimeout, ConnectTimeout, SendTimeout, ReceiveTimeout});
}

}  // namespace WinHttp_TLB
