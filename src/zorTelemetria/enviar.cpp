/*
 * Posts a batch to the telemetry endpoint through the WinHTTP COM object and keeps the
 * process-wide endpoint settings. The setters check their arguments and then change the shared
 * settings under one lock. Enviar and TelemetriaEndpointUrl work on a copy taken under that lock,
 * so no lock is held during the network exchange. A request runs synchronously, from time-outs
 * through open and send to the status check.
 */
#include <cctype>
#include <mutex>

#include "WinHttp_TLB.h"
#include "platform/com/com.h"
#include "platform/strings.h"
#include "zorTelemetria.h"

#ifndef ZOR_TELEMETRY_HOST
#define ZOR_TELEMETRY_HOST "localhost"
#endif

namespace zorTelemetria {

namespace {

constexpr int32_t kDefaultConnectMs = 5000;
constexpr int32_t kDefaultTotalMs = 30000;

// The member initializers are the defaults that ResetTelemetriaSettings restores.
struct Settings {
  std::string host = ZOR_TELEMETRY_HOST;
  uint16_t port = 80;
  int32_t connect_ms = kDefaultConnectMs;
  int32_t total_ms = kDefaultTotalMs;
};

std::mutex& SettingsLock() {
  static std::mutex lock;
  return lock;
}

Settings& CurrentSettings() {
  static Settings settings;
  return settings;
}

// Copies all fields in one locked step, so a request cannot combine the old host with a new port.
Settings Snapshot() {
  std::lock_guard<std::mutex> guard(SettingsLock());
  return CurrentSettings();
}

// The host goes into the URL unescaped, so characters that would change the URL's structure are
// refused. "localhost:8080" fails on the colon, since the port is set separately; colons pass only
// inside brackets, as in "[::1]".
bool IsHostText(const std::string& host) {
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    for (size_t i = 1; i + 1 < host.size(); ++i) {
      char c = host[i];
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
    }
    return true;
  }
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
  for (char c : host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return false;
  return true;
}

std::string UrlOf(const Settings& settings) {
  std::string url = "http://" + settings.host;
  if (settings.port != 80) url += ":" + platform::IntToStr(settings.port);
  return url + "/v2/batch";
}

// Uninitializes COM on scope exit when the initialization succeeded.
class ComScope {
 public:
  // COM counts initializations per thread: each successful call, even on a thread already
  // initialized, needs its own uninitialize, and a failed one must have none.
  ComScope() : initialized_(platform::com::Succeeded(platform::com::CoInitialize())) {}
  ~ComScope() {
    if (initialized_) platform::com::CoUninitialize();
  }
  // A copy would uninitialize COM a second time.
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialized_;
};

}  // namespace

void SetTelemetriaEndpoint(const std::string& Host, uint16_t Port) {
  // Both checks come before the lock and the assignments, so a refused call leaves the settings as
  // they were.
  if (!IsHostText(Host)) throw EzorTelemetriaException("Invalid telemetry host '" + Host + "'");
  if (Port == 0) throw EzorTelemetriaException("Invalid telemetry port 0");
  std::lock_guard<std::mutex> guard(SettingsLock());
  CurrentSettings().host = Host;
  CurrentSettings().port = Port;
}

void SetTelemetriaTimeouts(int32_t ConnectMs, int32_t TotalMs) {
  // A total above the connect limit keeps the remainder that Enviar splits positive.
  if (ConnectMs <= 0 || TotalMs <= ConnectMs)
    throw EzorTelemetriaException("Invalid telemetry time-outs: connect " + platform::IntToStr(ConnectMs) +
                                  " ms, total " + platform::IntToStr(TotalMs) + " ms");
  std::lock_guard<std::mutex> guard(SettingsLock());
  CurrentSettings().connect_ms = ConnectMs;
  CurrentSettings().total_ms = TotalMs;
}

void ResetTelemetriaSettings() {
  std::lock_guard<std::mutex> guard(SettingsLock());
  CurrentSettings() = Settings();
}

std::string TelemetriaEndpointUrl() { return UrlOf(Snapshot()); }

void TzorTelemetriaBase::Enviar(const std::string& Texto) const {
  if (Texto.empty()) return;
  const Settings settings = Snapshot();
  // The build's default host never passed through SetTelemetriaEndpoint, so it is checked here.
  if (!IsHostText(settings.host))
    throw EzorTelemetriaException("Invalid telemetry host '" + settings.host + "' (build option)");
  const std::string url = UrlOf(settings);
  namespace com = platform::com;
  ComScope comScope;
  // Released before COM is uninitialized (declared after the scope).
  com::ComPtr<WinHttp_TLB::IWinHttpRequest> request = WinHttp_TLB::CoWinHttpRequest::Create();
  // Connect within connect_ms; the rest of the budget is split between
  // sending and receiving.
  const int32_t exchange = settings.total_ms - settings.connect_ms;
  // With the defaults, 30000 - 5000 leaves 25000 ms, 12500 for each half. Subtracting for the
  // second half keeps the odd millisecond: 25001 splits into 12500 and 12501.
  com::OleCheck(request->SetTimeouts(0, settings.connect_ms, exchange / 2, exchange - exchange / 2),
                "Telemetry time-outs");
  // The false argument makes the request synchronous, so the status can be read as soon as Send
  // returns.
  com::OleCheck(request->Open(u"POST", platform::Widen(url), false), "Telemetry POST " + url);
  com::OleCheck(request->Send(platform::Variant(platform::Widen(EncodeBase64(Texto)))), "Telemetry POST " + url);
  int32_t status = 0;
  com::OleCheck(request->Get_Status(status), "Telemetry POST " + url);
  if (status < 200 || status > 299) {
    std::u16string statusText;
    // The result is not checked because the text only enriches the message; the status code alone
    // decides the error.
    request->Get_StatusText(statusText);
    throw EzorTelemetriaHttpError(
        "Telemetry endpoint " + url + " answered " + platform::IntToStr(status) + " " + platform::ToUtf8(statusText),
        status);
  }
}

}  // namespace zorTelemetria
