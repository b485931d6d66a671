// THttpRequest: a synchronous HTTP client request over libcurl, the engine
// behind the WinHTTP-style request object. Every operation returns a COM
// result code; on failure LastError() holds a readable description.
//
// Behaviour: http and https URLs only; no proxy is used (environment proxy
// settings are ignored); redirects are not followed; a body is sent with
// "Content-Type: text/plain; charset=UTF-8" unless a Content-Type header was
// set. A response body over 8 MiB fails with kHttpResponseTooLarge rather
// than growing without bound.
//
// Time-outs (milliseconds; 0 or -1 means no limit for that phase). Name
// resolution happens inside libcurl's connect phase, so the connect limit is
// resolve + connect; the whole exchange is limited to the sum of all four
// when connect, send and receive are all limited. Defaults: resolve none,
// connect 60000, send 30000, receive 30000.
//
// Thread contract: one request is used by one thread at a time.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/com.h"

namespace platform::com {

// Failures, as error numbers of the WinHTTP range (12000 and up) wrapped in
// HRESULTs of facility 7.
inline constexpr HRESULT kHttpTimeout = MakeHResult(0x80072EE2u);     // the operation timed out
inline constexpr HRESULT kHttpInvalidUrl = MakeHResult(0x80072EE5u);  // the URL is invalid
inline constexpr HRESULT kHttpUnrecognizedScheme = MakeHResult(0x80072EE6u);
inline constexpr HRESULT kHttpNameNotResolved = MakeHResult(0x80072EE7u);
inline constexpr HRESULT kHttpCannotConnect = MakeHResult(0x80072EFDu);    // refused or unreachable
inline constexpr HRESULT kHttpConnectionError = MakeHResult(0x80072EFEu);  // reset, aborted, bad response
inline constexpr HRESULT kHttpNotOpened = MakeHResult(0x80072F47u);        // called before Open
inline constexpr HRESULT kHttpHeaderNotFound = MakeHResult(0x80072F76u);
inline constexpr HRESULT kHttpResponseTooLarge = MakeHResult(0x80072F97u);
inline constexpr HRESULT kHttpNoResponse = MakeHResult(0x80072F90u);  // called before a response arrived

class ZOR_EXPORT THttpRequest {
 public:
  THttpRequest() = default;
  THttpRequest(const THttpRequest&) = delete;
  THttpRequest& operator=(const THttpRequest&) = delete;

  // Starts a new request (forgetting headers and any previous response).
  // `method` is an HTTP token ("GET", "POST", …); `url` an absolute http or
  // https URL. E_INVALIDARG for a bad method, kHttpInvalidUrl or
  // kHttpUnrecognizedScheme for a bad URL.
  HRESULT Open(const std::string& method, const std::string& url);
  // Adds a request header (replacing one of the same name, ASCII case
  // ignored). E_INVALIDARG when the name is not a token or either text holds
  // CR or LF; kHttpNotOpened before Open.
  HRESULT SetRequestHeader(const std::string& name, const std::string& value);
  HRESULT SetTimeouts(int32_t resolveMs, int32_t connectMs, int32_t sendMs, int32_t receiveMs);
  // Performs the exchange with `body` (empty: none) and waits for its end.
  // S_OK once a response arrived, whatever its status; a transport failure
  // gives one of the codes above.
  HRESULT Send(const std::string& body);
  // Forgets the request and its response.
  void Abort();

  // The response (kHttpNoResponse before a response arrived).
  HRESULT Status(int32_t& status) const;
  HRESULT StatusText(std::string& text) const;
  HRESULT ResponseBody(std::string& body) const;
  // A response header's value (the first of that name, ASCII case ignored),
  // kHttpHeaderNotFound when absent.
  HRESULT ResponseHeader(const std::string& name, std::string& value) const;
  // Every response header line after the status line, each ending in CR LF.
  HRESULT AllResponseHeaders(std::string& text) const;

  const std::string& LastError() const { return last_error_; }

 private:
  HRESULT Fail(HRESULT hr, std::string message);

  bool opened_ = false;
  bool answered_ = false;
  std::string method_, url_;
  std::vector<std::pair<std::string, std::string>> headers_;
  int32_t resolve_ms_ = 0, connect_ms_ = 60000, send_ms_ = 30000, receive_ms_ = 30000;
  int32_t status_ = 0;
  std::string status_text_, response_body_;
  std::vector<std::pair<std::string, std::string>> response_headers_;
  std::string last_error_;
};

}  // namespace platform::com
