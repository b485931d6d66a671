// zorTelemetria: usage telemetry. Hosts report named events; each is counted
// in an INI file per week of the month in a directory the host names, and
// the first event of a new week posts every older file, one JSON batch per
// file, to the telemetry endpoint over HTTP (then deletes it).
//
// Counter files: <directory>/<yyyy-mm>-<week>.ini, section "DIAGNOSTIC", one
// "<event>=<count>" line per event (event names match without regard to
// ASCII case, as INI keys do). Counts are 64-bit and saturate at
// 9223372036854775807.
//
// Endpoint: POST http://<host>[:<port>]/v2/batch, the body the Base64 text of
// the batch document. The host defaults to the build option
// ZOR_TELEMETRY_HOST ("localhost" unless configured), port 80; change both at
// run time with SetTelemetriaEndpoint. Time-outs are bounded (5 s to
// connect, 30 s for the whole exchange by default; SetTelemetriaTimeouts).
// No credential of any kind is sent.
//
// Thread contract: GetTelemetria may be called from any thread (the first
// calls from several threads at once still create one object); Evento is
// called by one thread at a time, and one directory is used by one process at
// a time. The endpoint settings may be changed from any thread.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>

#include "platform/exceptions.h"
#include "platform/stringlist.h"
#include "platform/types.h"

namespace zorTelemetria {

// Misuse of the telemetry: an event name the counter file cannot hold, an
// endpoint setting that is not valid.
class ZOR_EXPORT EzorTelemetriaException : public platform::Exception {
 public:
  using platform::Exception::Exception;
};

// The endpoint answered a batch with a status outside 200..299; the batch
// counts as not delivered.
class ZOR_EXPORT EzorTelemetriaHttpError : public EzorTelemetriaException {
 public:
  EzorTelemetriaHttpError(const std::string& message, int32_t status)
      : EzorTelemetriaException(message), status_(status) {}
  int32_t Status() const { return status_; }

 private:
  int32_t status_;
};

// The telemetry's operations; holds no state.
class ZOR_EXPORT TzorTelemetriaBase {
 public:
  virtual ~TzorTelemetriaBase() = default;

  // Posts one batch document to the endpoint; does nothing for an empty
  // text. Initializes COM on the calling thread for the call and blocks until
  // the exchange ends or times out. Raises platform::EOleSysError for a
  // transport failure (refused, unreachable, timed out; the code says which)
  // and EzorTelemetriaHttpError when the answer is not a 2xx status.
  void Enviar(const std::string& Texto) const;

  // Base64 of the text's bytes (RFC 4648 section 4, padded, no line breaks).
  std::string EncodeBase64(const std::string& Texto) const;

  // Week of the month of `Data` (days since 1899-12-30), 1 to 6: weeks run
  // Sunday to Saturday, the days up to the month's first Saturday are week 1.
  // A date outside the years 1 to 9999 (or not finite) raises EConvertError.
  uint8_t SemanaDoMes(platform::TDateTime Data) const;

  // Replaces the list's items with the paths of the ".ini" entries of
  // `Diretorio` (any case), sorted by name: `Diretorio` + "/" (unless it ends
  // in "/" already) + the entry's name. Hidden and read-only entries are
  // included; a directory is included only when it carries another attribute
  // besides the directory one (see platform/files.h). A missing directory
  // gives an empty list.
  void ListarArquivosIni(const std::string& Diretorio, platform::TStringList& Lista) const;
};

// The process-wide telemetry object (see GetTelemetria).
class ZOR_EXPORT TzorTelemetria : public TzorTelemetriaBase {
 public:
  // Freeing the object that GetTelemetria returned makes the next
  // GetTelemetria create a new one.
  ~TzorTelemetria() override;

  // Counts one event named `Descricao` in the current week's file of
  // `Diretorio`, with or without a trailing "/". An empty `Diretorio` does
  // nothing. The directory is created (with its parents) when missing.
  //
  // On the first event of a week (no file for it yet) every ".ini" file of
  // the directory is uploaded first, one batch each in listing order, with
  // this call's identity values; a file is deleted only after the endpoint
  // answered its batch with a 2xx status (a file that yields no event line
  // is deleted unposted). The uploads stop at the first failure, which leaves
  // that file and the rest for the first event of a later week.
  //
  // The event's stored count is read as a 64-bit integer (a missing value or
  // one that is not a number counts as 0; a decimal count past the 64-bit
  // range counts as the nearest bound) and written back one higher, staying
  // at the largest value once there.
  //
  // The event is counted whatever the uploads did; then the first upload
  // failure (EOleSysError, EzorTelemetriaHttpError, or a file error) is
  // raised. An event name with "=", CR or LF, or whose first non-blank
  // character is "[", raises EzorTelemetriaException before anything is
  // done. Failures to create the directory or to write the counter raise
  // the platform's file errors.
  void Evento(const std::string& Diretorio, const std::string& CnpjSoftwareHouse, const std::string& CnpjEmitente,
              const std::string& Componente, const std::string& Instalacao, const std::string& Descricao,
              const std::string& Versao);
};

// The process's telemetry object, created on the first call; later calls
// return the same object until it is freed. The caller never has to free it
// (it may live until the process ends); freeing it is allowed. Safe to call
// from several threads at once: first calls made together still create one
// object (creation and the destructor's reset are serialized by one lock).
ZOR_EXPORT TzorTelemetria* GetTelemetria();

// The batch document for the text of one counter file: every line holding
// "=" gives one action, the name before the first "=" and the count after it.
// Identity values and names are written as JSON strings (quotation mark,
// reverse solidus and control characters escaped; other bytes as they are,
// in the system code page). A count that is not a decimal integer (blanks
// around it allowed) drops its line; a count is written in plain decimal
// form ("+07" as 7). No action gives the empty text.
// Example: {"componente":"C","instalacao":"I","versao":"V",
// "cnpjSoftwareHouse":"S","cnpjEmitente":"E","acoes":[{ "descricao":"A", "total":3 }]}
// (on one line).
ZOR_EXPORT std::string MontarLote(const std::string& TextoArquivo, const std::string& Componente,
                                  const std::string& Instalacao, const std::string& Versao,
                                  const std::string& CnpjSoftwareHouse, const std::string& CnpjEmitente);

// Endpoint settings. `Host` is a DNS name, an IPv4 address or a bracketed
// IPv6 address ("[::1]"); anything else (empty, a scheme, a path, blanks)
// raises EzorTelemetriaException, as does a port of 0.
ZOR_EXPORT void SetTelemetriaEndpoint(const std::string& Host, uint16_t Port = 80);
// Connect and whole-exchange limits in milliseconds, REQUIRES 0 < connect <
// total (else EzorTelemetriaException).
ZOR_EXPORT void SetTelemetriaTimeouts(int32_t ConnectMs, int32_t TotalMs);
// Back to the build's host, port 80 and the default time-outs.
ZOR_EXPORT void ResetTelemetriaSettings();
// The URL batches are posted to, for instance "http://localhost/v2/batch".
ZOR_EXPORT std::string TelemetriaEndpointUrl();

}  // namespace zorTelemetria
