/*
 * Converts the text of one counter file into the JSON document that Enviar posts. MontarLote walks
 * the lines, lets IsDecimalInteger accept or drop each count, and gathers the actions first, so
 * that a file without usable lines yields no document at all. The identity members are then
 * written in front of the gathered actions, and AppendJsonString quotes every name and value.
 */
#include "platform/stringlist.h"
#include "platform/strings.h"
#include "zorTelemetria.h"

namespace zorTelemetria {

namespace {

// Appends `value` as a JSON string, quotation marks included. Bytes from 0x80
// up are copied: the document is text in the system code page.
void AppendJsonString(std::string& out, std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : value) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Trims blanks, then insists on an optional sign and digits before converting, so no other
// notation the conversion might take gets through. A number the conversion refuses also returns
// false, which drops the line.
bool IsDecimalInteger(std::string_view text, int64_t& value) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  size_t digits = text[0] == '-' || text[0] == '+' ? 1 : 0;
  // A sign with nothing after it is not a number.
  if (digits == text.size()) return false;
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return platform::TryStrToInt64(text, value);
}

}  // namespace

std::string MontarLote(const std::string& TextoArquivo, const std::string& Componente, const std::string& Instalacao,
                       const std::string& Versao, const std::string& CnpjSoftwareHouse,
                       const std::string& CnpjEmitente) {
  platform::TStringList lines;
  lines.SetText(TextoArquivo);
  std::string actions;
  actions.reserve(TextoArquivo.size() * 2);
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string_view line = lines[i];
    // The first "=" splits the line, so "A=B=3" has the count text "B=3" and is dropped.
    const size_t eq = line.find('=');
    int64_t count = 0;
    if (eq == std::string_view::npos || !IsDecimalInteger(line.substr(eq + 1), count)) continue;
    if (!actions.empty()) actions += ',';
    actions += "{ \"descricao\":";
    AppendJsonString(actions, line.substr(0, eq));
    actions += ", \"total\":";
    actions += platform::IntToStr(count);
    actions += " }";
  }
  // Enviar returns at once for an empty text, so nothing is posted for such a file.
  if (actions.empty()) return {};
  std::string batch;
  batch.reserve(actions.size() + 128);
  // The first prefix opens the object and the later ones start with the comma, so the order of
  // this table is the order in the document.
  const std::pair<const char*, const std::string*> members[] = {{"{\"componente\":", &Componente},
                                                                {",\"instalacao\":", &Instalacao},
                                                                {",\"versao\":", &Versao},
                                                                {",\"cnpjSoftwareHouse\":", &CnpjSoftwareHouse},
                                                                {",\"cnpjEmitente\":", &CnpjEmitente}};
  for (const auto& [prefix, value] : members) {
    batch += prefix;
    AppendJsonString(batch, *value);
  }
  batch += ",\"acoes\":[";
  batch += actions;
  batch += "]}";
  return batch;
}

}  // namespace zorTelemetria
