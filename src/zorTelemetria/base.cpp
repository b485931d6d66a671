/*
 * Turns bytes into Base64, maps a date to its week of the month and collects the paths of a
 * directory's ".ini" files. The methods share no state and do not call each other. Enviar encodes
 * its request body here, while Evento names the current counter file by the week number and finds
 * the files to upload through the listing.
 */
#include <cmath>

#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "zorTelemetria.h"

namespace zorTelemetria {

namespace {
// Day numbers of 0001-01-01 and of 10000-01-01.
constexpr double kFirstDay = -693593.0;
constexpr double kEndDay = 2958466.0;
}  // namespace

std::string TzorTelemetriaBase::EncodeBase64(const std::string& Texto) const {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* in = reinterpret_cast<const unsigned char*>(Texto.data());
  const size_t size = Texto.size();
  // Prefilled with "=", so the tail code writes real characters only: 4 bytes give 8 characters,
  // the last two left as padding.
  std::string out((size + 2) / 3 * 4, '=');
  char* o = out.data();
  size_t i = 0;
  for (; i + 3 <= size; i += 3, o += 4) {
    const uint32_t group = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
    o[0] = kAlphabet[group >> 18];
    o[1] = kAlphabet[(group >> 12) & 63];
    o[2] = kAlphabet[(group >> 6) & 63];
    o[3] = kAlphabet[group & 63];
  }
  if (const size_t rest = size - i; rest > 0) {  // one or two bytes: the "=" padding stays
    const uint32_t group = (uint32_t{in[i]} << 16) | (rest == 2 ? uint32_t{in[i + 1]} << 8 : 0);
    o[0] = kAlphabet[group >> 18];
    o[1] = kAlphabet[(group >> 12) & 63];
    if (rest == 2) o[2] = kAlphabet[(group >> 6) & 63];
  }
  return out;
}

uint8_t TzorTelemetriaBase::SemanaDoMes(platform::TDateTime Data) const {
  // NaN compares false with both bounds, hence the separate finite test.
  if (!std::isfinite(Data) || Data < kFirstDay || Data >= kEndDay)
    throw platform::EConvertError("Invalid date for the week of the month");
  platform::TDateFields fields = platform::DecodeDateTime(std::trunc(Data));
  int firstWeekday = platform::DayOfWeek(platform::EncodeDate(fields.year, fields.month, 1));  // 1 = Sunday
  // The nearest integer to (day + firstWeekday - 1) / 7 + 0.45 never falls on
  // a tie and equals this ceiling: weeks run Sunday to Saturday.
  return static_cast<uint8_t>((fields.day + firstWeekday - 1 + 6) / 7);
}

void TzorTelemetriaBase::ListarArquivosIni(const std::string& Diretorio, platform::TStringList& Lista) const {
  Lista.Clear();
  std::string directory = Diretorio;
  if (directory.empty() || directory.back() != '/') directory += '/';
  platform::TSearchRec entry;
  int found = platform::FindFirst(directory + "*.ini", platform::faAnyFile, entry);
  while (found == platform::kFindOk) {
    if (entry.Attr != platform::faDirectory) Lista.Add(directory + entry.Name);
    found = platform::FindNext(entry);
  }
  platform::FindClose(entry);
}

}  // namespace zorTelemetria
