#include <exception>
#include <limits>

#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/inifiles.h"
#include "platform/strings.h"
#include "zorTelemetria.h"

namespace zorTelemetria {

namespace {

constexpr const char* kSection = "DIAGNOSTIC";

// The process's telemetry object; none until GetTelemetria creates it.
TzorTelemetria* telemetria = nullptr;

void CheckEventName(const std::string& name) {
  size_t first = name.find_first_not_of(" \t");
  if (name.find_first_of("=\r\n") != std::string::npos || (first != std::string::npos && name[first] == '['))
    throw EzorTelemetriaException("Invalid telemetry event name '" + name +
                                  "': it may not hold '=', CR or LF, nor start with '['");
}

}  // namespace

TzorTelemetria* GetTelemetria() {
  if (telemetria == nullptr) telemetria = new TzorTelemetria;
  return telemetria;
}

TzorTelemetria::~TzorTelemetria() {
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

  int32_t count = counters.ReadInteger(kSection, Descricao, 0);
  if (count < std::numeric_limits<int32_t>::max()) ++count;
  counters.WriteInteger(kSection, Descricao, count);

  if (uploadError) std::rethrow_exception(uploadError);
}

}  // namespace zorTelemetria
