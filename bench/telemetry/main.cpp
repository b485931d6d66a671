// Building the upload of one weekly counter file: the batch document from the
// file's text, then the Base64 body. Ours beside nlohmann::json and RapidJSON
// (same document, parsed back and compared before timing) and Boost.Beast's
// Base64 (same output). The shared summary prints MB/s of input and our
// speed-up (peer time / our time) per task.
#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <boost/beast/core/detail/base64.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "bench_common.h"
#include "platform/stringlist.h"
#include "zorTelemetria.h"

namespace {

// All five are plain strings, so a swap in a call would still compile; it is the comparison in
// CheckResults that would show it.
struct Identity {
  std::string componente = "ModuloFiscal", instalacao = "a1b2c3d4-0001", versao = "4.12.0.7",
              cnpjSoftwareHouse = "12345678000199", cnpjEmitente = "98765432000111";
};

// A counter file of 40 events, two of them with characters that need escaping.
std::string CounterFile() {
  // The section line has no '=', so ForEachAction passes over it and it never becomes an action.
  std::string text = "[DIAGNOSTIC]\r\n";
  // The counts vary from one to three digits: i = 27 gives 999, i = 28 gives 1036 % 1000 = 36.
  for (int i = 0; i < 38; ++i)
    text += "Tela_Cadastro_" + std::to_string(i) + "=" + std::to_string(i * 37 % 1000) + "\r\n";
  // The quotes and the backslash make each JSON writer take its escaping path; with the 38 lines
  // above this makes 40 events.
  text += "Relatorio \"Vendas\"=12\r\nC:\\exportar=3\r\n";
  return text;
}

std::string ZorBatch(const std::string& file, const Identity& id) {
  return zorTelemetria::MontarLote(file, id.componente, id.instalacao, id.versao, id.cnpjSoftwareHouse,
                                   id.cnpjEmitente);
}

// The peers read the same lines (TStringList splitting, integer counts).
template <class Emit>
void ForEachAction(const std::string& file, Emit emit) {
  platform::TStringList lines;
  lines.SetText(file);
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    size_t eq = line.find('=');
    // Splits at the first '=' and skips lines without one. stoll throws when no number follows,
    // which CounterFile's lines always have.
    if (eq != std::string::npos) emit(line.substr(0, eq), std::stoll(line.substr(eq + 1)));
  }
}

std::string NlohmannBatch(const std::string& file, const Identity& id) {
  // The ordered variant keeps keys as inserted, so the document has the same member order as
  // RapidBatch writes.
  nlohmann::ordered_json doc = {{"componente", id.componente},
                                {"instalacao", id.instalacao},
                                {"versao", id.versao},
                                {"cnpjSoftwareHouse", id.cnpjSoftwareHouse},
                                {"cnpjEmitente", id.cnpjEmitente}};
  // An explicit array, so that a file without events would give [] and not null.
  nlohmann::ordered_json actions = nlohmann::ordered_json::array();
  ForEachAction(file, [&](std::string name, long long count) {
    // Both inner pairs start with a string, so nlohmann turns the list into an object rather than
    // an array of arrays.
    actions.push_back({{"descricao", std::move(name)}, {"total", count}});
  });
  doc["acoes"] = std::move(actions);
  return doc.dump();
}

std::string RapidBatch(const std::string& file, const Identity& id) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  w.StartObject();
  // Holds pointers so that no string is copied. The first element spells out the pair type, and
  // the compiler deduces the list's type from it.
  for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"componente", &id.componente},
                                   {"instalacao", &id.instalacao},
                                   {"versao", &id.versao},
                                   {"cnpjSoftwareHouse", &id.cnpjSoftwareHouse},
                                   {"cnpjEmitente", &id.cnpjEmitente}}) {
    w.Key(key);
    // With the length given, the writer needs no strlen and would keep an embedded null character.
    w.String(value->c_str(), static_cast<rapidjson::SizeType>(value->size()));
  }
  w.Key("acoes");
  w.StartArray();
  ForEachAction(file, [&](const std::string& name, long long count) {
    w.StartObject();
    w.Key("descricao");
    w.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    w.Key("total");
    w.Int64(count);
    w.EndObject();
  });
  w.EndArray();
  w.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::string BeastBase64(const std::string& text) {
  // encoded_size is 4 * ((n + 2) / 3), padding included: 5 bytes give 8 characters. encode returns
  // the count it wrote, and the string is cut to that.
  std::string out(boost::beast::detail::base64::encoded_size(text.size()), '\0');
  out.resize(boost::beast::detail::base64::encode(out.data(), text.data(), text.size()));
  return out;
}

void CheckResults(const std::string& file, const Identity& id) {
  const std::string ours = ZorBatch(file, id);
  // Parsing first lets the texts differ in escaping or spacing, while ordered_json still makes the
  // order of the members count.
  const auto expected = nlohmann::ordered_json::parse(NlohmannBatch(file, id));
  benchcommon::Check(nlohmann::ordered_json::parse(ours) == expected &&
                         nlohmann::ordered_json::parse(RapidBatch(file, id)) == expected,
                     "batch documents differ");
  const zorTelemetria::TzorTelemetriaBase t;
  // Base64 has no such freedom here, so the two texts must be equal as they stand.
  benchcommon::Check(t.EncodeBase64(ours) == BeastBase64(ours), "Base64 texts differ");
}

}  // namespace

int main(int argc, char** argv) {
  // Static, so that the captureless lambdas passed to add can use these objects.
  static const std::string file = CounterFile();
  static const Identity id;
  CheckResults(file, id);
  // Built once, outside the timing: the Base64 benchmarks measure the encoding alone.
  static const std::string batch = ZorBatch(file, id);
  static const zorTelemetria::TzorTelemetriaBase t;
  // Each operation's input bytes per iteration: the counter file, the batch.
  auto add = [](const char* name, size_t inputBytes, auto body) {
    // Both values are captured by copy, since add has returned by the time the benchmark runs.
    benchmark::RegisterBenchmark(name, [inputBytes, body](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(body());
      state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(inputBytes));
    })->MinTime(0.2);
  };
  // Names have the form task/library, and PrintSummary below gets the same two parts as separate
  // lists.
  add("batch/zor", file.size(), [] { return ZorBatch(file, id); });
  add("batch/nlohmann", file.size(), [] { return NlohmannBatch(file, id); });
  add("batch/rapidjson", file.size(), [] { return RapidBatch(file, id); });
  // The rate counts the batch text that goes in, not the longer Base64 text that comes out.
  add("base64/zor", batch.size(), [] { return t.EncodeBase64(batch); });
  add("base64/beast", batch.size(), [] { return BeastBase64(batch); });
  benchcommon::SummaryReporter reporter;
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  // Not every pair exists: beast has no batch benchmark, and nlohmann and rapidjson have no base64
  // one.
  benchcommon::PrintSummary(reporter, "MB/s of input (the counter file; the batch for Base64)", {"batch", "base64"},
                            {"zor", "nlohmann", "rapidjson", "beast"});
  benchmark::Shutdown();
  return 0;
}
