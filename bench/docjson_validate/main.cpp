// Schema validation throughput: an array of N records (id, name, score,
// kind, active) checked against a map/seq schema with types, lengths,
// ranges, an enum and uniqueness (of whole records and of the id member).
// Beside ours: RapidJSON's schema validator with the equivalent JSON Schema
// (uniqueItems for whole records; it has no per-member uniqueness), and a
// hand-written check of the same rules over nlohmann::json, the least any
// validator has to do. Every validator must accept the valid document and
// reject each broken one before anything is timed. The shared summary
// prints records per second and our speed-up over each peer, then our time
// at 4N over N (about 4 when uniqueness and the rest stay linear).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/schema.h>

#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>

#include "bench_common.h"
#include "docjson.h"
#include "platform/strings.h"

namespace {

// Generates arrays of records as JSON text and measures how long three validators take to accept
// them once parsed. CheckResultsMatch runs first and gives each validator four 1000-record
// documents, one valid and three broken at one record. The benchmarks then parse a valid document
// and build their schema before the timed loop, and check that same tree in each iteration, so
// only validation is timed. Benchmark names are Task's text plus a library label, and main builds
// the same strings again when it asks for the summaries.
constexpr int kSmall = 10000;
// Four times kSmall, so the growth line separates linear from quadratic work: linear checking
// takes about 4 times as long, comparing each pair of records about 16 times.
constexpr int kLarge = 40000;

const char* const kOurSchema = R"({"type":"seq","length":{"min":1},"sequence":{
  "type":"map","unique":true,"mapping":{
    "id":{"type":"int","required":true,"unique":true,"range":{"min":0}},
    "name":{"type":"str","length":{"min":1,"max":40}},
    "score":{"type":"number","range":{"min":0,"max":100}},
    "kind":{"type":"str","enum":["alpha","beta","gamma"]},
    "active":{"type":"bool"}}}})";

// With additionalProperties off and five required names, a record must hold exactly these members,
// the same demand HandValidate makes with its size and find tests.
const char* const kJsonSchema = R"({"type":"array","minItems":1,"uniqueItems":true,"items":{
  "type":"object","additionalProperties":false,
  "required":["id","name","score","kind","active"],
  "properties":{
    "id":{"type":"integer","minimum":0},
    "name":{"type":"string","minLength":1,"maxLength":40},
    "score":{"type":"number","minimum":0,"maximum":100},
    "kind":{"enum":["alpha","beta","gamma"]},
    "active":{"type":"boolean"}}}})";

// The records, optionally with one fault in the middle.
enum class Fault { kNone, kDuplicateRecord, kBadEnum, kOutOfRange };

// Values follow from the index: record 1234 gets kind beta (1234 % 3 is 1), score 23.4 (234 / 10)
// and active false. Scores stay within 0 to 99.9 and ids are distinct, so without a fault each
// record is valid. A fault touches only record n / 2.
std::string MakeDocument(int n, Fault fault = Fault::kNone) {
  static const char* const kinds[] = {"alpha", "beta", "gamma"};
  std::string out = "[";
  for (int i = 0; i < n; ++i) {
    int id = i;
    std::string kind = kinds[i % 3];
    double score = (i % 1000) / 10.0;
    if (i == n / 2) {
      if (fault == Fault::kDuplicateRecord) id = 0;
      // Still a string, so only the enum rule can reject it.
      if (fault == Fault::kBadEnum) kind = "delta";
      if (fault == Fault::kOutOfRange) score = 100.5;
    }
    if (i) out += ',';
    out += "{\"id\":" + std::to_string(id) + ",\"name\":\"record " + std::to_string(i) +
           "\",\"score\":" + platform::FloatToTextG(score) + ",\"kind\":\"" + kind +
           "\",\"active\":" + (i % 2 ? "true" : "false") + "}";
    // A duplicate record needs every member equal to record 0.
    if (fault == Fault::kDuplicateRecord && i == n / 2) {
      // Records hold no nested objects, so the last '{' starts the record just appended; the cut
      // removes it and keeps the comma before it. This needs n of at least 2, since with n = 1 the
      // middle is record 0 itself and nothing is duplicated.
      out.resize(out.rfind('{'));
      out += "{\"id\":0,\"name\":\"record 0\",\"score\":0,\"kind\":\"alpha\",\"active\":false}";
    }
  }
  return out + "]";
}

// --- Ours -------------------------------------------------------------------

struct Ours {
  docjson::IDocValue schema = docjson::DV(platform::FromUtf8(kOurSchema));
  bool Validate(const docjson::IDocValue& doc) { return doc->Validate(schema, nullptr, nullptr, nullptr); }
  static docjson::IDocValue Parse(const std::string& text) { return docjson::DV(platform::FromUtf8(text)); }
};

// --- RapidJSON --------------------------------------------------------------

struct Rapid {
  rapidjson::Document schemaDoc;
  std::unique_ptr<rapidjson::SchemaDocument> schema;
  Rapid() {
    schemaDoc.Parse(kJsonSchema);
    benchcommon::Check(!schemaDoc.HasParseError(), "RapidJSON schema does not parse");
    // Compiled from the parsed tree, which is why the parse is checked first.
    schema = std::make_unique<rapidjson::SchemaDocument>(schemaDoc);
  }
  bool Validate(const rapidjson::Document& doc) {
    // A validator keeps state from the document it has checked, so each call starts with a new
    // one; its construction is part of the timed work.
    rapidjson::SchemaValidator validator(*schema);
    // Accept sends the tree to the validator as SAX events; the first broken rule makes a handler
    // return false, which ends the walk and becomes the result.
    return doc.Accept(validator);
  }
  static std::unique_ptr<rapidjson::Document> Parse(const std::string& text) {
    auto doc = std::make_unique<rapidjson::Document>();
    doc->Parse(text.c_str());
    return doc;
  }
};

// --- Hand-written over nlohmann::json -----------------------------------------

bool HandValidate(const nlohmann::json& doc) {
  if (!doc.is_array() || doc.empty()) return false;
  std::unordered_set<int64_t> ids;
  std::unordered_set<std::string> records;
  for (const auto& r : doc) {
    // Five members here and the five lookups below together rule out both missing and unknown
    // names.
    if (!r.is_object() || r.size() != 5) return false;
    auto id = r.find("id"), name = r.find("name"), score = r.find("score"), kind = r.find("kind"),
         active = r.find("active");
    if (id == r.end() || name == r.end() || score == r.end() || kind == r.end() || active == r.end()) return false;
    // The insert comes last, so only a valid id enters the set; its second is false when the id
    // was seen before.
    if (!id->is_number_integer() || id->get<int64_t>() < 0 || !ids.insert(id->get<int64_t>()).second) return false;
    // The type test must stay first, as get_ref throws on a value that is not a string. size()
    // counts UTF-8 bytes, which equals characters for the generated ASCII names.
    if (!name->is_string() || name->get_ref<const std::string&>().empty() ||
        name->get_ref<const std::string&>().size() > 40)
      return false;
    // is_number takes integers as well as floats, as a score written 0 parses as an integer.
    if (!score->is_number() || score->get<double>() < 0 || score->get<double>() > 100) return false;
    if (!kind->is_string()) return false;
    const std::string& k = kind->get_ref<const std::string&>();
    if (k != "alpha" && k != "beta" && k != "gamma") return false;
    if (!active->is_boolean()) return false;
    // nlohmann::json keeps members sorted by name, so equal records dump to equal text whatever
    // their order in the source.
    if (!records.insert(r.dump()).second) return false;
  }
  return true;
}

// --- Agreement before timing ---------------------------------------------------

void CheckResultsMatch() {
  Ours ours;
  Rapid rapid;
  for (Fault fault : {Fault::kNone, Fault::kDuplicateRecord, Fault::kBadEnum, Fault::kOutOfRange}) {
    const std::string text = MakeDocument(1000, fault);
    const bool expected = fault == Fault::kNone;
    const bool a = ours.Validate(Ours::Parse(text));
    const bool b = rapid.Validate(*Rapid::Parse(text));
    const bool c = HandValidate(nlohmann::json::parse(text));
    benchcommon::Check(a == expected && b == expected && c == expected,
                       "validators disagree on fault " + std::to_string(static_cast<int>(fault)) + ": docjson " +
                           std::to_string(a) + ", rapidjson " + std::to_string(b) + ", hand " + std::to_string(c));
  }
  // Our duplicate-id report, on its own.
  std::string dupId = MakeDocument(100);
  // Record 7 takes id 3 but keeps its own name, so no two whole records are equal and only the
  // uniqueness rule on id can reject the document. The comma in the search text keeps it from
  // matching an id such as 70.
  dupId.replace(dupId.find("{\"id\":7,"), 8, "{\"id\":3,");
  benchcommon::Check(!ours.Validate(Ours::Parse(dupId)), "docjson missed a duplicate id");
}

std::string Task(int records) { return "validate " + std::to_string(records) + " records"; }

void BM_Docjson(benchmark::State& state, int records) {
  Ours ours;
  const auto doc = Ours::Parse(MakeDocument(records));
  for (auto _ : state) benchmark::DoNotOptimize(ours.Validate(doc));
  // Counts records rather than calls: 50 iterations over 10,000 records give 500,000 items.
  state.SetItemsProcessed(state.iterations() * records);
}

void BM_RapidJSON(benchmark::State& state, int records) {
  Rapid rapid;
  const auto doc = Rapid::Parse(MakeDocument(records));
  for (auto _ : state) benchmark::DoNotOptimize(rapid.Validate(*doc));
  state.SetItemsProcessed(state.iterations() * records);
}

void BM_HandNlohmann(benchmark::State& state, int records) {
  const auto doc = nlohmann::json::parse(MakeDocument(records));
  for (auto _ : state) benchmark::DoNotOptimize(HandValidate(doc));
  state.SetItemsProcessed(state.iterations() * records);
}

}  // namespace

int main(int argc, char** argv) {
  CheckResultsMatch();
  for (int n : {kSmall, kLarge}) {
    // The three benchmark functions share one signature, so one loop can register them, with n
    // bound as their records argument.
    const std::pair<const char*, void (*)(benchmark::State&, int)> libraries[] = {
        {"docjson", BM_Docjson}, {"RapidJSON schema", BM_RapidJSON}, {"hand nlohmann", BM_HandNlohmann}};
    for (const auto& [library, body] : libraries)
      benchmark::RegisterBenchmark((Task(n) + "/" + library).c_str(), body, n)
          ->MinTime(0.2)
          ->Unit(benchmark::kMillisecond);
  }
  benchcommon::SummaryReporter reporter;
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  benchcommon::PrintSummary(reporter, "records per second", {Task(kSmall), Task(kLarge)},
                            {"docjson", "RapidJSON schema", "hand nlohmann"});
  benchcommon::PrintGrowth(reporter, "docjson time at " + std::to_string(kLarge) + " over " + std::to_string(kSmall),
                           Task(kLarge) + "/docjson", Task(kSmall) + "/docjson", static_cast<double>(kLarge) / kSmall);
  benchmark::Shutdown();
  return 0;
}
