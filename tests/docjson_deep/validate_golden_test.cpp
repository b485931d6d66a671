// Validate of generated documents against a few schemas: the reports (code
// and path, in order) compared with those saved in validate_golden.txt.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <string>

#include "generated_docs.h"
#include "golden.h"

using namespace docjson;

namespace {

// Runs each schema pair over documents generated from seeds 0 to 299 and reduces every run to its
// result, its report count and a digest of its reports. Collect gathers the reports through the
// untyped sender pointer. The test joins the figures into one line per seed and compares the whole
// text once, at the end.
constexpr uint32_t kDocuments = 300;

// Rules and definitions, as texts.
const char16_t* const kSchemas[][2] = {
    {u"{type: 'any'}", u""},
    {u"{type: 'seq', sequence: {type: 'scalar', unique: true}, length: {max: 3}}", u""},
    {u"{name: 'n', type: 'seq', sequence: {inherit: 'n'}}", u""},
    {u"{inherit: 'node'}",
     u"[{name: 'node', type: 'map', mapping: {a: {type: 'text', enum: ['x', 1]}, "
     u"b: {inherit: 'node'}}}]"},
    {u"{type: 'seq', sequence: {type: 'map', mapping: {k: {type: 'str', unique: true, required: true}}}}", u""},
    {u"{type: 'map', mapping: {'': {type: 'number', range: {min: 0, maxex: 100}}}}", u""},
};

struct Reports {
  std::u16string text;
  int count = 0;
};

void Collect(void* sender, TDocValidateError error, const std::u16string& path) {
  auto* reports = static_cast<Reports*>(sender);
  // The code becomes one character counted up from '0', so code 2 at path .a adds "2.a;".
  reports->text += static_cast<char16_t>(u'0' + error);
  reports->text += path;
  reports->text += u';';
  ++reports->count;
}

TEST(ValidateGolden, ReportsAsBefore) {
  std::ostringstream now;
  for (uint32_t seed = 0; seed < kDocuments; ++seed) {
    IDocValue doc = docjson_deep::GeneratedDocument(seed);
    now << seed;
    for (const auto& schema : kSchemas) {
      // Fresh for each schema, so no digest depends on the schemas before it.
      Reports reports;
      const bool ok = doc->Validate(schema[0], schema[1], &Collect, &reports);
      char line[64];
      std::snprintf(line, sizeof line, " %d %d %016" PRIx64, ok, reports.count,
                    docjson_deep::Digest(reports.text.data(), reports.text.size() * 2));
      now << line;
    }
    now << '\n';
    // Comes after the last schema, since Validate still needs the content.
    doc->Clear(true);
  }
  docjson_deep::ExpectMatchesSaved("validate_golden.txt", now.str());
}

}  // namespace
