/*
 * Validates an HTTP request, sends it through libcurl while the caller waits, and keeps the reply
 * for later reading. Open comes first, since it discards earlier headers and the old reply;
 * headers follow, then Send, which may be repeated. Send uses a new curl handle each time and lets
 * the callbacks fill a local Transfer, which reaches the object's fields only after success. Until
 * then the reading methods return kHttpNoResponse.
 */
#include "platform/com/http_request.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/strings.h"

namespace platform::com {

namespace {

constexpr size_t kMaxResponseBody = 8u << 20;

// Accepts a non-empty HTTP token. Send puts methods and header names into the request as they
// stand, so blanks, colons and line breaks must be refused beforehand.
bool IsToken(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

struct Transfer {
  std::string body;
  bool too_large = false;
  int32_t status = 0;
  std::string status_text;
  std::vector<std::pair<std::string, std::string>> headers;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Checked before appending, so the body never exceeds 8 MiB (8388608 bytes); exactly that size
  // is accepted.
  if (t->body.size() + n > kMaxResponseBody) {
    t->too_large = true;
    return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
  }
  t->body.append(data, n);
  return n;
}

// libcurl passes one complete header line per call; a return other than its full length would fail
// the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new status line (after a 100 Continue, say) starts the headers again.
    t->headers.clear();
    // In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 leave "Not Found"; without a second space
    // the text is empty.
    size_t sp = line.find(' ');
    size_t sp2 = sp == std::string_view::npos ? sp : line.find(' ', sp + 1);
    t->status_text = sp2 == std::string_view::npos ? "" : std::string(TrimBlanks(line.substr(sp2 + 1)));
  } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
    // Only the first colon splits, so values may contain colons. Repeated names stay as separate
    // entries.
    t->headers.emplace_back(std::string(TrimBlanks(line.substr(0, colon))),
                            std::string(TrimBlanks(line.substr(colon + 1))));
  }
  return size * count;
}

HRESULT TransportCode(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return kHttpTimeout;
    case CURLE_URL_MALFORMAT: return kHttpInvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL: return kHttpUnrecognizedScheme;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kHttpNameNotResolved;
    case CURLE_COULDNT_CONNECT: return kHttpCannotConnect;
    default: return kHttpConnectionError;
  }
}

bool Limited(int32_t ms) { return ms > 0; }

}  // namespace

HRESULT THttpRequest::Fail(HRESULT hr, std::string message) {
  last_error_ = std::move(message);
  return hr;
}

HRESULT THttpRequest::Open(const std::string& method, const std::string& url) {
  // Runs before the checks, so a refused Open also discards the previous request and reply.
  Abort();
  if (!IsToken(method)) return Fail(E_INVALIDARG, "Invalid HTTP method '" + method + "'");
  if (url.find_first_of(" \t\r\n") != std::string::npos) return Fail(kHttpInvalidUrl, "Invalid URL '" + url + "'");
  InitCurlOnce();
  std::unique_ptr<CURLU, CurlDeleter> parsed(curl_url());
  if (!parsed) return Fail(E_OUTOFMEMORY, "Out of memory");
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return Fail(kHttpInvalidUrl, "Invalid URL '" + url + "'");
  char* scheme = nullptr;
  curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0);
  std::string schemeText = scheme ? scheme : "";
  curl_free(scheme);
  if (schemeText != "http" && schemeText != "https")
    return Fail(kHttpUnrecognizedScheme, "Unsupported URL scheme in '" + url + "'");
  method_ = method;
  url_ = url;
  opened_ = true;
  return S_OK;
}

HRESULT THttpRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  if (!opened_) return Fail(kHttpNotOpened, "SetRequestHeader called before Open");
  if (!IsToken(name) || value.find_first_of("\r\n") != std::string::npos || value.find('\0') != std::string::npos)
    return Fail(E_INVALIDARG, "Invalid request header '" + name + "'");
  // A replaced header keeps its place and first spelling: "accept" after "Accept" changes only the
  // value.
  for (auto& header : headers_)
    if (platform::SameTextAscii(header.first, name)) {
      header.second = value;
      return S_OK;
    }
  headers_.emplace_back(name, value);
  return S_OK;
}

HRESULT THttpRequest::SetTimeouts(int32_t resolveMs, int32_t connectMs, int32_t sendMs, int32_t receiveMs) {
  // All four are checked before any is stored, so one bad value leaves the earlier settings
  // intact.
  for (int32_t ms : {resolveMs, connectMs, sendMs, receiveMs})
    if (ms < -1) return Fail(E_INVALIDARG, "Invalid time-out value");
  resolve_ms_ = resolveMs;
  connect_ms_ = connectMs;
  send_ms_ = sendMs;
  receive_ms_ = receiveMs;
  return S_OK;
}

// Time-outs and the last error message survive, so SetTimeouts may come before Open.
void THttpRequest::Abort() {
  opened_ = answered_ = false;
  method_.clear();
  url_.clear();
  headers_.clear();
  status_ = 0;
  status_text_.clear();
  response_body_.clear();
  response_headers_.clear();
}

HRESULT THttpRequest::Send(const std::string& body) {
  if (!opened_) return Fail(kHttpNotOpened, "Send called before Open");
  // Cleared first, so that a failed repeat does not present the previous reply as its own.
  answered_ = false;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return Fail(E_OUTOFMEMORY, "Cannot start an HTTP transfer");
  CURL* c = curl.get();
  Transfer transfer;
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // An empty proxy name makes libcurl ignore proxy settings from the environment.
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "zor-http/1.0");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  // libcurl's connection limit also covers name lookup, so both are added: 5000 and 10000 give
  // 15000 ms.
  if (Limited(connect_ms_))
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(connect_ms_) + (Limited(resolve_ms_) ? resolve_ms_ : 0));
  // There is one limit for the whole transfer, set only when connect, send and receive are all
  // limited; counting an unlimited one as 0 would cut it short. Values of 5000, 10000, 30000 and
  // 30000 give 75000 ms.
  if (Limited(connect_ms_) && Limited(send_ms_) && Limited(receive_ms_))
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(Limited(resolve_ms_) ? resolve_ms_ : 0) + connect_ms_ + send_ms_ + receive_ms_);

  if (method_ == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else if (method_ != "GET" || !body.empty()) {
    // The explicit size lets the body contain NUL bytes. libcurl does not copy the data, which
    // must stay valid until the transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    // POSTFIELDS selects POST; this changes only the method word, so a PUT, or a GET with a body,
    // takes the same path.
    if (method_ != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method_.c_str());
  }

  std::unique_ptr<curl_slist, CurlDeleter> list;
  bool hasContentType = false;
  auto append = [&list](const std::string& line) {
    // On failure the old list is unchanged and still owned here. On success the result may be the
    // same head pointer, so release must come before reset, or the list just grown would be freed.
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return false;
    list.release();
    list.reset(grown);
    return true;
  };
  for (const auto& [name, value] : headers_) {
    hasContentType = hasContentType || platform::SameTextAscii(name, "Content-Type");
    // "Name;" is libcurl's form for a header with an empty value; "Name:" would drop the header.
    if (!append(value.empty() ? name + ";" : name + ": " + value)) return Fail(E_OUTOFMEMORY, "Out of memory");
  }
  if (!body.empty() && !hasContentType && !append("Content-Type: text/plain; charset=UTF-8"))
    return Fail(E_OUTOFMEMORY, "Out of memory");
  // Removes the Expect header libcurl may add, which would make it wait for a 100 Continue before
  // sending the body.
  if (!append("Expect:")) return Fail(E_OUTOFMEMORY, "Out of memory");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());

  CURLcode code = curl_easy_perform(c);
  // Tested before the code: stopping in OnBody yields CURLE_WRITE_ERROR, which TransportCode would
  // report as a connection error.
  if (transfer.too_large) return Fail(kHttpResponseTooLarge, "The response from " + url_ + " is too large");
  if (code != CURLE_OK) {
    std::string detail = error[0] ? error : curl_easy_strerror(code);
    return Fail(TransportCode(code), method_ + " " + url_ + " failed: " + detail);
  }
  // An HTTP error such as 404 also arrives here and gives S_OK; callers learn of it from Status.
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  status_ = static_cast<int32_t>(status);
  status_text_ = std::move(transfer.status_text);
  response_body_ = std::move(transfer.body);
  response_headers_ = std::move(transfer.headers);
  answered_ = true;
  return S_OK;
}

HRESULT THttpRequest::Status(int32_t& status) const {
  if (!answered_) return kHttpNoResponse;
  status = status_;
  return S_OK;
}

HRESULT THttpRequest::StatusText(std::string& text) const {
  if (!answered_) return kHttpNoResponse;
  text = status_text_;
  return S_OK;
}

HRESULT THttpRequest::ResponseBody(std::string& body) const {
  if (!answered_) return kHttpNoResponse;
  body = response_body_;
  return S_OK;
}

// Returns the first match in order of arrival; AllResponseHeaders lists repeated headers as well.
HRESULT THttpRequest::ResponseHeader(const std::string& name, std::string& value) const {
  if (!answered_) return kHttpNoResponse;
  for (const auto& header : response_headers_)
    if (platform::SameTextAscii(header.first, name)) {
      value = header.second;
      return S_OK;
    }
  return kHttpHeaderNotFound;
}

HRESULT THttpRequest::AllResponseHeaders(std::string& text) const {
  if (!answered_) return kHttpNoResponse;
  text.clear();
  for (const auto& [name, value] : response_headers_) text += name + ": " + value + "\r\n";
  return S_OK;
}

}  // namespace platform::com
