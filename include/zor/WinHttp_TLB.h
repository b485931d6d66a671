// WinHttp_TLB: the declarations of the HTTP request object's type library,
// as this library uses and exports them.
//
// The request object is created with CoWinHttpRequest::Create on a thread
// that called platform::com::CoInitialize. It offers:
//   IWinHttpRequest              the request interface (dual: also IDispatch)
//   IDispatch                    late binding; IWinHttpRequestDisp wraps it
//   IConnectionPointContainer    connects IWinHttpRequestEvents sinks
// The exchange runs on libcurl (platform/com/http_request.h): no proxy, no
// redirects, http and https only. Texts cross the interface as UTF-16; a
// request body string is sent as UTF-8, and the response text is read as
// UTF-8.
//
// Members kept from the type library, in its order: Open, SetRequestHeader,
// GetResponseHeader, GetAllResponseHeaders, Send, Status, StatusText,
// ResponseText, ResponseBody, WaitForResponse, Abort, SetTimeouts. Proxy,
// credential, option, stream and client-certificate members are not offered.
//
// Thread contract: a request object is used by one thread at a time; its
// events run on that thread, inside Send.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>

#include "platform/com/com.h"
#include "platform/variant.h"

namespace WinHttp_TLB {

using platform::com::HRESULT;
using platform::com::TGUID;

inline constexpr int WinHttpMajorVersion = 5;
inline constexpr int WinHttpMinorVersion = 1;

inline constexpr TGUID LIBID_WinHttp = platform::com::StringToGUID("{662901FC-6951-4854-9EB2-D9A2570F2B2E}");
inline constexpr TGUID IID_IWinHttpRequest = platform::com::StringToGUID("{016FE2EC-B2C8-45F8-B23B-39E53A75396B}");
inline constexpr TGUID IID_IWinHttpRequestEvents =
    platform::com::StringToGUID("{F97F4E15-B787-4212-80D1-D380CBBF982E}");
inline constexpr TGUID CLASS_WinHttpRequest = platform::com::StringToGUID("{2087C2F4-2CEF-4953-A8AB-66779B670495}");

// Member numbers of the late-bound form.
enum TWinHttpRequestDispId : int32_t {
  dispOpen = 1,
  dispSetRequestHeader,
  dispGetResponseHeader,
  dispGetAllResponseHeaders,
  dispSend,
  dispStatus,
  dispStatusText,
  dispResponseText,
  dispResponseBody,
  dispWaitForResponse,
  dispAbort,
  dispSetTimeouts,
};

// The request interface. Every member returns a COM result code; failures
// are the codes of platform/com/http_request.h or E_INVALIDARG, and leave the
// object usable.
class ZOR_EXPORT IWinHttpRequest : public platform::com::IDispatch {
 public:
  // Starts a request. `Async` converts to a boolean (Empty: false); with true
  // the exchange still completes inside Send, and WaitForResponse then
  // returns at once.
  virtual HRESULT Open(const std::u16string& Method, const std::u16string& Url, const platform::Variant& Async) = 0;
  virtual HRESULT SetRequestHeader(const std::u16string& Header, const std::u16string& Value) = 0;
  virtual HRESULT GetResponseHeader(const std::u16string& Header, std::u16string& Value) = 0;
  virtual HRESULT GetAllResponseHeaders(std::u16string& Headers) = 0;
  // Sends the request and waits for the response. `Body`: Empty for none, a
  // string (sent as UTF-8; an 8-bit string as its bytes) or anything that
  // converts to a string; DISP_E_TYPEMISMATCH otherwise.
  virtual HRESULT Send(const platform::Variant& Body) = 0;
  virtual HRESULT Get_Status(int32_t& Status) = 0;
  virtual HRESULT Get_StatusText(std::u16string& Status) = 0;
  virtual HRESULT Get_ResponseText(std::u16string& Body) = 0;
  // The response bytes as they came.
  virtual HRESULT Get_ResponseBody(std::string& Body) = 0;
  virtual HRESULT WaitForResponse(const platform::Variant& Timeout, bool& Succeeded) = 0;
  virtual HRESULT Abort() = 0;
  // Milliseconds; 0 or -1 means no limit (see platform/com/http_request.h).
  virtual HRESULT SetTimeouts(int32_t ResolveTimeout, int32_t ConnectTimeout, int32_t SendTimeout,
                              int32_t ReceiveTimeout) = 0;
};

// The event interface: implemented by a sink that the caller connects
// through IConnectionPointContainer::Advise(IID_IWinHttpRequestEvents, …).
// During Send the object calls OnResponseStart, OnResponseDataAvailable (once,
// with the whole body, when there is one) and OnResponseFinished, or OnError
// when the exchange fails.
class ZOR_EXPORT IWinHttpRequestEvents : public platform::com::IUnknown {
 public:
  virtual void OnResponseStart(int32_t Status, const std::u16string& ContentType) = 0;
  virtual void OnResponseDataAvailable(const std::string& Data) = 0;
  virtual void OnResponseFinished() = 0;
  virtual void OnError(int32_t ErrorNumber, const std::u16string& ErrorDescription) = 0;
};

// The late-bound form: calls through IDispatch::Invoke by member number and
// raises platform::EOleSysError (with the code) when a call fails, as
// late-bound calls do. Holds a reference to the object.
class ZOR_EXPORT IWinHttpRequestDisp {
 public:
  // Raises EOleSysError(E_NOINTERFACE) when `object` offers no IDispatch.
  explicit IWinHttpRequestDisp(platform::com::IUnknown* object);

  void Open(const std::u16string& Method, const std::u16string& Url, const platform::Variant& Async = {});
  void SetRequestHeader(const std::u16string& Header, const std::u16string& Value);
  std::u16string GetResponseHeader(const std::u16string& Header);
  std::u16string GetAllResponseHeaders();
  void Send(const platform::Variant& Body = {});
  int32_t Status();
  std::u16string StatusText();
  std::u16string ResponseText();
  platform::Variant ResponseBody();  // an 8-bit string variant of the bytes
  bool WaitForResponse(const platform::Variant& Timeout = {});
  void Abort();
  void SetTimeouts(int32_t ResolveTimeout, int32_t ConnectTimeout, int32_t SendTimeout, int32_t ReceiveTimeout);

 private:
  platform::Variant Call(TWinHttpRequestDispId id, platform::com::TInvokeKind kind,
                         const std::vector<platform::Variant>& args);
  platform::com::ComPtr<platform::com::IDispatch> dispatch_;
};

// Creators of the request object.
class ZOR_EXPORT CoWinHttpRequest {
 public:
  // A new request object on this machine, by CLASS_WinHttpRequest, as its
  // IWinHttpRequest. Raises EOleSysError(CO_E_NOTINITIALIZED) when the
  // calling thread has not initialized COM.
  static platform::com::ComPtr<IWinHttpRequest> Create();
  // The same on the machine `MachineName`. This library creates objects only
  // in its own process, so it always raises EOleSysError with
  // RPC_E_SERVER_UNAVAILABLE, naming the machine.
  static platform::com::ComPtr<IWinHttpRequest> CreateRemote(const std::string& MachineName);
};

}  // namespace WinHttp_TLB
