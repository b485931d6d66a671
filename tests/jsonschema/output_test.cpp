// The "basic" output form: every violation with its locations, as values
// and as JSON text.
#include "cases.h"

namespace {

TEST(JsonSchemaOutput, BasicFormListsEveryViolation) {
  const auto schema = zorJsonSchema::TJsonSchema::CompileUtf8(R"({
    "$id": "https://example.com/p.json",
    "type": "object", "required": ["name"],
    "properties": {"age": {"type": "integer", "minimum": 0}, "tags": {"items": {"type": "string"}}}})");
  const auto result = schema.Validate(jsonschematest::Json(R"({"age": -1.5, "tags": ["a", 2]})"));
  ASSERT_FALSE(result.Valid);
  std::vector<std::string> seen;
  for (const auto& v : result.Violations) seen.push_back(v.InstanceLocation + " " + v.KeywordLocation);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{" /required", "/age /properties/age/minimum", "/age /properties/age/type",
                                            "/tags/1 /properties/tags/items/type"}));
  const std::string json = result.AsJsonUtf8();
  const docjson::IDocValue parsed = jsonschematest::Json(json);
  EXPECT_FALSE(parsed->GetB(u"valid"));
  ASSERT_NE(parsed->GetA(u"errors"), nullptr);
  EXPECT_EQ(parsed->GetA(u"errors")->Length(), 4);
  EXPECT_NE(json.find(R"("absoluteKeywordLocation":"https://example.com/p.json#/properties/age/minimum")"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("error":"the required property \"name\" is missing")"), std::string::npos) << json;
  EXPECT_EQ(docjson::AsJSonUtf8(result.AsDocValue()), docjson::AsJSonUtf8(parsed));
}

TEST(JsonSchemaOutput, ValidIsJustValid) {
  const auto schema = zorJsonSchema::TJsonSchema::CompileUtf8(R"({"type": "null"})");
  const auto result = schema.Validate(nullptr);
  EXPECT_TRUE(result.Valid);
  EXPECT_EQ(result.AsJsonUtf8(), R"({"valid":true})");
}

TEST(JsonSchemaOutput, FailedBranchesAreDroppedWhenAnyOfHolds) {
  const auto schema = zorJsonSchema::TJsonSchema::CompileUtf8(
      R"({"properties": {"a": {"anyOf": [{"type": "string"}, {"type": "integer"}]}, "b": {"type": "null"}}})");
  const auto result = schema.Validate(jsonschematest::Json(R"({"a": 1, "b": 1})"));
  ASSERT_EQ(result.Violations.size(), 1u) << jsonschematest::Describe(result);
  EXPECT_EQ(result.Violations[0].KeywordLocation, "/properties/b/type");
}

}  // namespace
