// $ref, $defs, $anchor, $id and base URIs, $dynamicRef/$dynamicAnchor, the
// built-in meta-schemas, the registry, and $vocabulary.
#include <fstream>

#include "cases.h"
#include "support/temp_dir.h"

namespace {

using jsonschematest::Case;
using jsonschematest::Json;
using jsonschematest::RunCases;
using zorJsonSchema::TJsonSchema;

TEST(JsonSchemaReferences, RefAnchorsAndBaseUris) {
  RunCases({
      {"$ref to $defs", R"({"$defs": {"n": {"type": "integer"}}, "properties": {"a": {"$ref": "#/$defs/n"}}})",
       R"({"a": "x"})", false, "/a", "/properties/a/$ref/type"},
      {"$ref beside other keywords applies both",
       R"({"$defs": {"n": {"minimum": 1}}, "$ref": "#/$defs/n", "maximum": 3})", "5", false, "", "/maximum"},
      {"recursive $ref to the root", R"({"properties": {"child": {"$ref": "#"}}, "type": "object"})",
       R"({"child": {"child": 1}})", false, "/child/child", "/properties/child/$ref/properties/child/$ref/type"},
      {"escaped pointer",
       R"({"$defs": {"a/b": {"type": "null"}, "c%d": {"type": "null"}}, "allOf": [{"$ref": "#/$defs/a~1b"}, {"$ref": "#/$defs/c%25d"}]})",
       "null", true},
      {"$anchor", R"({"$defs": {"x": {"$anchor": "pos", "minimum": 0}}, "$ref": "#pos"})", "-1", false, "",
       "/$ref/minimum"},
      {"$id changes the base of $ref",
       R"({"$id": "https://example.com/root.json",
           "$defs": {"inner": {"$id": "nested/inner.json", "$defs": {"t": {"type": "string"}}, "$ref": "#/$defs/t"}},
           "$ref": "https://example.com/nested/inner.json"})",
       "1", false, "", "/$ref/$ref/type"},
      {"relative $ref against an embedded $id",
       R"({"$id": "https://example.com/a/root.json",
           "properties": {"x": {"$id": "b/", "$ref": "item.json"}},
           "$defs": {"item": {"$id": "https://example.com/a/b/item.json", "type": "integer"}}})",
       R"({"x": "no"})", false, "/x", "/properties/x/$ref/type"},
      {"a pointer into an unknown keyword", R"({"x-stash": {"s": {"type": "string"}}, "$ref": "#/x-stash/s"})", "3",
       false},
      {"$id inside enum is no identifier",
       R"({"$defs": {"e": {"enum": [{"$id": "https://example.com/fake", "type": "null"}]}}, "$ref": "#/$defs/e"})",
       R"({"$id": "https://example.com/fake", "type": "null"})", true},
      {"the meta-schema by reference", R"({"$ref": "https://json-schema.org/draft/2020-12/schema"})",
       R"({"minLength": -1})", false, "", ""},
      {"the meta-schema accepts a schema", R"({"$ref": "https://json-schema.org/draft/2020-12/schema"})",
       R"({"type": "object", "properties": {"a": {"$ref": "#"}}})", true},
  });
}

TEST(JsonSchemaReferences, AbsoluteKeywordLocationFollowsTheResource) {
  const TJsonSchema schema = TJsonSchema::CompileUtf8(
      R"({"$id": "https://example.com/root.json", "$defs": {"s": {"$id": "s.json", "type": "string"}}, "$ref": "s.json"})");
  const auto result = schema.Validate(Json("1"));
  ASSERT_EQ(result.Violations.size(), 1u);
  EXPECT_EQ(result.Violations[0].KeywordLocation, "/$ref/type");
  EXPECT_EQ(result.Violations[0].AbsoluteKeywordLocation, "https://example.com/s.json#/type");
}

TEST(JsonSchemaReferences, DynamicRef) {
  // A generic list whose items are fixed by the schema that extends it.
  const char* list = R"({
    "$id": "https://example.com/list.json",
    "$defs": {"item": {"$dynamicAnchor": "item", "not": true}},
    "type": "array", "items": {"$dynamicRef": "#item"}})";
  zorJsonSchema::TSchemaRegistry registry;
  registry.AddDocumentUtf8("https://example.com/list.json", list);
  registry.AddDocumentUtf8("https://example.com/static.json",
                           R"({"$defs": {"t": {"$anchor": "t", "type": "integer"}}, "$dynamicRef": "#t"})");
  RunCases(
      {
          {"the outermost dynamic anchor wins",
           R"({"$id": "https://example.com/strings.json", "$ref": "list.json",
               "$defs": {"s": {"$dynamicAnchor": "item", "type": "string"}}})",
           R"(["a", "b"])", true},
          {"the outermost dynamic anchor refuses",
           R"({"$id": "https://example.com/strings.json", "$ref": "list.json",
               "$defs": {"s": {"$dynamicAnchor": "item", "type": "string"}}})",
           R"(["a", 1])", false, "/1", "/$ref/items/$dynamicRef/type"},
          {"without an outer anchor the list's own applies", R"({"$ref": "https://example.com/list.json"})", "[1]",
           false, "/0", "/$ref/items/$dynamicRef/not"},
          {"a $dynamicRef whose target has no $dynamicAnchor acts as $ref",
           R"({"$id": "https://example.com/outer.json", "$ref": "static.json",
               "$defs": {"o": {"$dynamicAnchor": "t", "type": "string"}}})",
           "1", true},
      },
      {}, registry);
}

TEST(JsonSchemaReferences, MetaSchemaRecursionThroughDynamicRef) {
  // The 2020-12 meta-schema extended with one more keyword: $dynamicRef
  // "#meta" makes every nested schema follow the extension.
  zorJsonSchema::TSchemaRegistry registry;
  registry.AddDocumentUtf8("https://example.com/strict-meta", R"({
    "$schema": "https://json-schema.org/draft/2020-12/schema",
    "$id": "https://example.com/strict-meta",
    "$dynamicAnchor": "meta",
    "$ref": "https://json-schema.org/draft/2020-12/schema",
    "properties": {"title": {"maxLength": 5}}})");
  const TJsonSchema meta = TJsonSchema::CompileUtf8(R"({"$ref": "https://example.com/strict-meta"})", registry);
  EXPECT_TRUE(meta.IsValid(Json(R"({"properties": {"a": {"title": "short"}}})")));
  const auto result = meta.Validate(Json(R"({"properties": {"a": {"title": "too long"}}})"));
  EXPECT_FALSE(result.Valid);
  bool found = false;
  for (const auto& v : result.Violations) found = found || v.InstanceLocation == "/properties/a/title";
  EXPECT_TRUE(found) << jsonschematest::Describe(result);
}

TEST(JsonSchemaReferences, RegistryFolders) {
  zortest::TempDir dir;
  std::filesystem::create_directories(dir.path() / "types");
  std::ofstream(dir.File("types/id.json")) << R"({"type": "integer", "minimum": 1})";
  std::ofstream(dir.File("types/broken.json")) << R"({"type": )";
  zorJsonSchema::TSchemaRegistry registry;
  registry.AddFolder("https://schemas.example.com/", dir.path().string());
  const TJsonSchema schema = TJsonSchema::CompileUtf8(
      R"({"properties": {"id": {"$ref": "https://schemas.example.com/types/id.json"}}})", registry);
  EXPECT_TRUE(schema.IsValid(Json(R"({"id": 3})")));
  EXPECT_FALSE(schema.IsValid(Json(R"({"id": 0})")));
  // A missing file, a file that is not JSON, and a way out of the folder refuse the schema.
  for (const char* reference :
       {"https://schemas.example.com/types/none.json", "https://schemas.example.com/types/broken.json",
        "https://schemas.example.com/../secret.json"}) {
    SCOPED_TRACE(reference);
    EXPECT_THROW(TJsonSchema::CompileUtf8(std::string(R"({"$ref": ")") + reference + "\"}", registry),
                 zorJsonSchema::ESchemaError);
  }
}

TEST(JsonSchemaReferences, RegistryDocumentsAndRelativeRefs) {
  zorJsonSchema::TSchemaRegistry registry;
  registry.AddDocument("https://example.com/defs.json",
                       Json(R"({"$defs": {"name": {"type": "string", "minLength": 1}}})"));
  zorJsonSchema::TSchemaOptions options;
  options.BaseUri = "https://example.com/schemas/main.json";
  const TJsonSchema schema =
      TJsonSchema::CompileUtf8(R"({"properties": {"n": {"$ref": "../defs.json#/$defs/name"}}})", registry, options);
  EXPECT_TRUE(schema.IsValid(Json(R"({"n": "x"})")));
  const auto result = schema.Validate(Json(R"({"n": ""})"));
  ASSERT_FALSE(result.Valid);
  EXPECT_EQ(result.Violations[0].AbsoluteKeywordLocation, "https://example.com/defs.json#/$defs/name/minLength");
}

TEST(JsonSchemaReferences, VocabularyOfACustomMetaSchema) {
  // Applicator keywords only: validation keywords are ignored.
  zorJsonSchema::TSchemaRegistry registry;
  registry.AddDocumentUtf8("https://example.com/no-validation", R"({
    "$schema": "https://json-schema.org/draft/2020-12/schema",
    "$id": "https://example.com/no-validation",
    "$vocabulary": {"https://json-schema.org/draft/2020-12/vocab/core": true,
                    "https://json-schema.org/draft/2020-12/vocab/applicator": true},
    "$dynamicAnchor": "meta",
    "allOf": [{"$ref": "https://json-schema.org/draft/2020-12/meta/core"},
              {"$ref": "https://json-schema.org/draft/2020-12/meta/applicator"}]})");
  const TJsonSchema schema = TJsonSchema::CompileUtf8(
      R"({"$schema": "https://example.com/no-validation", "properties": {"n": {"minimum": 10}}, "additionalProperties": false})",
      registry);
  EXPECT_TRUE(schema.IsValid(Json(R"({"n": 1})")));
  EXPECT_FALSE(schema.IsValid(Json(R"({"m": 1})")));
  // A required vocabulary this module does not know refuses the schema.
  registry.AddDocumentUtf8("https://example.com/unknown-vocab", R"({
    "$id": "https://example.com/unknown-vocab",
    "$vocabulary": {"https://json-schema.org/draft/2020-12/vocab/core": true, "https://example.com/vocab/x": true}})");
  EXPECT_THROW(TJsonSchema::CompileUtf8(R"({"$schema": "https://example.com/unknown-vocab"})", registry),
               zorJsonSchema::ESchemaError);
}

}  // namespace
