#include <exception>
#include <limits>
#include <mutex>
#include <string_view>

#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/inifiles.h"
#include "platform/strings.h"
#include "zorTelemetria.h"

namespace zorTelemetria {

namespace {

constexpr const char* kSection = "DIAGNOSTIC";

// The process's telemetry object; none until GetTelemetria creates it.
// Guarded by telemetriaLock (constant-initialized, so usable at any time).
std::mutex telemetriaLock;
TzorTelemetria* telemetria = nullptr;

void CheckEventName(const std::string& name) {
  size_t first = name.find_first_not_of(" \t");
  if (name.find_first_of("=\r\n") != std::string::npos || (first != std::string::npos && name[first] == '['))
    throw EzorTelemetriaException("Invalid telemetry event name '" + name +
                                  "': it may not hold '=', CR or LF, nor start with '['");
}

// True for an optional sign followed by decimal digits only (blanks around
// allowed): a count, whatever its size.
bool IsDecimalText(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The stored count of an event as a 64-bit integer: 0 when it is missing or
// not a number (as the INI layer reads integers); a decimal count beyond the
// 64-bit range reads as the nearest bound, so an old count is never lost to
// an overflow.
int64_t ReadCount(const platform::TIniFile& counters, const std::string& event) {
  const std::string text = counters.ReadString(kSection, event, "");
  int64_t count = 0;
  if (platform::TryStrToInt64(text, count)) return count;
  if (!IsDecimalText(text)) return 0;
  return text.find('-') != std::string::npos ? std::numeric_limits<int64_t>::min()
                                             : std::numeric_limits<int64_t>::max();
}

}  // namespace

TzorTelemetria* GetTelemetria() {
  std::lock_guard<std::mutex> guard(telemetriaLock);
  if (telemetria == nullptr) telemetria = new TzorTelemetria;
  return telemetria;
}

TzorTelemetria::~TzorTelemetria() {
  std::lock_guard<std::mutex> guard(telemetriaLock);
  if (telemetria == this) telemetria = nullptr;
}

void TzorTelemetria::Evento(const std::string& Diretorio, const std::string& CnpjSoftwareHouse,
                            const std::string& CnpjEmitente, const std::string& Componente,
                            const std::string& Instalacao, const std::string& Descricao, const std::string& Versao) {
  if (Diretorio.empty()) return;
  CheckEventName(Descricao);
  std::string directory = Diretorio;
  if (directory.back() != '/') directory += '/';
  if (!platform::DirectoryExists(directory)) platform::ForceDirectories(directory);

  const platform::TDateTime today = platform::Date();
  const std::string fileName =
      directory + platform::FormatDateTime("yyyy-mm", today) + "-" + platform::IntToStr(SemanaDoMes(today)) + ".ini";
  platform::TIniFile counters(fileName);

  // First event of the week: upload the older files. A file goes only after
  // its batch was delivered; the first failure stops the uploads and is
  // raised once this event is counted.
  std::exception_ptr uploadError;
  if (!platform::FileExists(fileName)) {
    platform::TStringList pending;
    ListarArquivosIni(directory, pending);
    for (int i = 0; i < pending.Count() && !uploadError; ++i) {
      const std::string& path = pending[i];
      if (!platform::FileExists(path)) continue;
      try {
        platform::TStringList content;
        content.LoadFromFile(path);
        Enviar(MontarLote(content.Text(), Componente, Instalacao, Versao, CnpjSoftwareHouse, CnpjEmitente));
        if (!platform::DeleteFile(path))
          throw platform::EInOutError("Cannot delete the uploaded telemetry file '" + path + "'");
      } catch (...) {
        uploadError = std::current_exception();
      }
    }
  }

  // Counts saturate at the largest 64-bit value rather than wrap.
  int64_t count = ReadCount(counters, Descricao);
  if (count < std::numeric_limits<int64_t>::max()) ++count;
  counters.WriteString(kSection, Descricao, platform::IntToStr(count));

  if (uploadError) std::rethrow_exception(uploadError);
}

}  // namespace zorTelemetria
