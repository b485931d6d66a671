// Schema validation: the input is a document, a line "---", the rules and
// optionally another "---" and the definitions (each decoded as UTF-8).
// Validate never raises, is true exactly when it reported nothing, reports
// the same each time, and changes neither the document nor the schema.
#include <string>
#include <utility>
#include <vector>

#include "docjson.h"
#include "fuzz_check.h"
#include "platform/strings.h"

using namespace docjson;

namespace {

using Reports = std::vector<std::pair<TDocValidateError, std::u16string>>;

void Collect(void* sender, TDocValidateError error, const std::u16string& path) {
  static_cast<Reports*>(sender)->emplace_back(error, path);
}

std::u16string Json(const IDocValue& value) { return value ? value->AsJSon(false, true) : u"none"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = zorfuzz::Parts(data, size);
  if (parts.size() < 2) return 0;
  const IDocValue doc = DV(platform::FromUtf8(parts[0]));
  const IDocValue rules = DV(platform::FromUtf8(parts[1]));
  const IDocValue defs = parts.size() > 2 ? DV(platform::FromUtf8(parts[2])) : nullptr;
  if (!doc) return 0;
  const std::u16string before[] = {Json(doc), Json(rules), Json(defs)};
  try {
    Reports first, second;
    const bool valid = doc->Validate(rules, defs, &Collect, &first);
    zorfuzz::Check(valid == first.empty(), "valid exactly when nothing was reported");
    zorfuzz::Check(doc->Validate(rules, defs, &Collect, &second) == valid && second == first,
                   "the same reports each time");
    zorfuzz::Check(doc->Validate(rules, defs) == valid, "the same answer without a callback");
    // The text forms parse the definitions, then the rules.
    Reports fromText;
    doc->Validate(platform::FromUtf8(parts[1]), parts.size() > 2 ? platform::FromUtf8(parts[2]) : u"", &Collect,
                  &fromText);
  } catch (const std::exception& error) {
    zorfuzz::Fail(std::string("Validate raised: ") + error.what());
  }
  zorfuzz::Check(Json(doc) == before[0] && Json(rules) == before[1] && Json(defs) == before[2],
                 "Validate changes nothing");
  return 0;
}
