// Table-driven cases for the JSON Schema tests: a schema, an instance, the
// outcome, and (for invalid ones) the first violation's locations.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docjson.h"
#include "jsonschema.h"
#include "platform/strings.h"

namespace jsonschematest {

// The two locations are compared together. If both are empty, neither is checked; once one of them
// is set, an empty other one means the root of the instance or of the schema and has to match.
struct Case {
  const char* name;
  const char* schema;
  const char* instance;
  bool valid;
  // For invalid cases: where the first violation is ("" checks nothing).
  const char* instance_location = "";
  const char* keyword_location = "";
};

// A text that does not parse is reported but does not stop the test, so the caller still receives
// whatever Value the failed parse left.
inline docjson::IDocValue Json(const std::string& text) {
  docjson::TDocParseResult parsed = docjson::ParseUtf8(text, true, false);
  EXPECT_TRUE(parsed) << text << ": " << parsed.Message;
  return parsed.Value;
}

inline std::string Describe(const zorJsonSchema::TValidationResult& result) {
  std::string out;
  for (const auto& v : result.Violations) {
    out += "  " + v.InstanceLocation + ": " + v.KeywordLocation + ": " + v.Message + "\n";
  }
  return out;
}

// Every case goes through both Validate and IsValid, which must give the same verdict. A valid
// result must have no violations and an invalid one at least one.
inline void RunCases(const std::vector<Case>& cases, const zorJsonSchema::TSchemaOptions& options = {},
                     const zorJsonSchema::TSchemaRegistry& registry = {}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const zorJsonSchema::TJsonSchema schema = zorJsonSchema::TJsonSchema::CompileUtf8(c.schema, registry, options);
    const docjson::IDocValue instance = Json(c.instance);
    const zorJsonSchema::TValidationResult result = schema.Validate(instance);
    EXPECT_EQ(result.Valid, c.valid) << c.instance << "\n" << Describe(result);
    EXPECT_EQ(schema.IsValid(instance), c.valid) << c.instance;
    if (c.valid) {
      EXPECT_TRUE(result.Violations.empty()) << Describe(result);
    } else {
      // ASSERT leaves RunCases at once, so the cases after this one do not run; going on would
      // read an element that is not there.
      ASSERT_FALSE(result.Violations.empty());
      if (*c.keyword_location || *c.instance_location) {
        EXPECT_EQ(result.Violations[0].InstanceLocation, c.instance_location) << Describe(result);
        EXPECT_EQ(result.Violations[0].KeywordLocation, c.keyword_location) << Describe(result);
      }
    }
  }
}

}  // namespace jsonschematest
