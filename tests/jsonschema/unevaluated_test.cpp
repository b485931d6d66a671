// unevaluatedProperties and unevaluatedItems over the annotations of the
// subschemas that passed, in place and through references.
#include "cases.h"

namespace {

using jsonschematest::RunCases;

TEST(JsonSchemaUnevaluated, Properties) {
  RunCases({
      {"sees properties", R"({"properties": {"a": true}, "unevaluatedProperties": false})", R"({"a": 1})", true},
      {"refuses the rest", R"({"properties": {"a": true}, "unevaluatedProperties": false})", R"({"a": 1, "b": 2})",
       false, "/b", "/unevaluatedProperties"},
      {"sees through allOf", R"({"allOf": [{"properties": {"a": true}}], "unevaluatedProperties": false})",
       R"({"a": 1})", true},
      {"sees through $ref",
       R"({"$defs": {"d": {"properties": {"a": true}}}, "$ref": "#/$defs/d", "unevaluatedProperties": false})",
       R"({"a": 1})", true},
      {"anyOf: only passing branches count",
       R"({"anyOf": [{"properties": {"a": {"type": "string"}}}, {"properties": {"b": true}}], "unevaluatedProperties": false})",
       R"({"a": 1, "b": 1})", false, "/a", "/unevaluatedProperties"},
      {"anyOf: every passing branch counts",
       R"({"anyOf": [{"properties": {"a": true}}, {"properties": {"b": true}}], "unevaluatedProperties": false})",
       R"({"a": 1, "b": 1})", true},
      {"if/then counts the condition's annotations",
       R"({"if": {"properties": {"kind": {"const": "x"}}}, "then": {"properties": {"x": true}}, "unevaluatedProperties": false})",
       R"({"kind": "x", "x": 1})", true},
      {"a failed if gives no annotations",
       R"({"if": {"properties": {"kind": {"const": "x"}}}, "else": {"properties": {"y": true}}, "unevaluatedProperties": false})",
       R"({"kind": "z", "y": 1})", false, "/kind", "/unevaluatedProperties"},
      {"not gives no annotations", R"({"not": {"not": {"properties": {"a": true}}}, "unevaluatedProperties": false})",
       R"({"a": 1})", false},
      {"dependentSchemas",
       R"({"dependentSchemas": {"a": {"properties": {"b": true}}}, "properties": {"a": true}, "unevaluatedProperties": false})",
       R"({"a": 1, "b": 2})", true},
      {"patternProperties and additionalProperties count",
       R"({"patternProperties": {"^x": true}, "additionalProperties": {"type": "integer"}, "unevaluatedProperties": false})",
       R"({"xa": "s", "other": 2})", true},
      {"nested unevaluatedProperties evaluates all",
       R"({"allOf": [{"unevaluatedProperties": true}], "unevaluatedProperties": false})", R"({"a": 1})", true},
      {"adjacent schemas only, not child objects",
       R"({"properties": {"o": {"properties": {"a": true}}}, "unevaluatedProperties": false})",
       R"({"o": {"a": 1, "b": 2}})", true},
      {"with a subschema", R"({"unevaluatedProperties": {"type": "string"}})", R"({"a": "s", "b": 1})", false, "/b",
       "/unevaluatedProperties/type"},
      {"through $dynamicRef",
       R"({"$id": "https://example.com/u", "$dynamicAnchor": "ext", "$defs": {"base": {"$dynamicRef": "#ext"}},
           "properties": {"a": true}, "unevaluatedProperties": false})",
       R"({"a": 1})", true},
  });
}

TEST(JsonSchemaUnevaluated, Items) {
  RunCases({
      {"sees prefixItems", R"({"prefixItems": [true], "unevaluatedItems": false})", "[1]", true},
      {"refuses past prefixItems", R"({"prefixItems": [true], "unevaluatedItems": false})", "[1, 2]", false, "/1",
       "/unevaluatedItems"},
      {"items evaluates all", R"({"items": true, "unevaluatedItems": false})", "[1, 2]", true},
      {"sees contains matches", R"({"contains": {"type": "string"}, "unevaluatedItems": false})", R"(["a", "b"])",
       true},
      {"refuses what contains did not match", R"({"contains": {"type": "string"}, "unevaluatedItems": false})",
       R"(["a", 1])", false, "/1", "/unevaluatedItems"},
      {"through allOf the longest prefix",
       R"({"allOf": [{"prefixItems": [true]}, {"prefixItems": [true, true]}], "unevaluatedItems": false})", "[1, 2]",
       true},
      {"through oneOf the passing branch",
       R"({"oneOf": [{"prefixItems": [{"type": "string"}, true]}, {"prefixItems": [{"type": "integer"}]}], "unevaluatedItems": false})",
       "[1, 2]", false, "/1", "/unevaluatedItems"},
      {"with a subschema", R"({"prefixItems": [true], "unevaluatedItems": {"type": "integer"}})", R"([null, 1, "x"])",
       false, "/2", "/unevaluatedItems/type"},
      {"ignores non-arrays", R"({"unevaluatedItems": false})", R"({"a": 1})", true},
  });
}

TEST(JsonSchemaUnevaluated, StrictTreeThroughDynamicRef) {
  // A tree whose nodes are re-bound by the extending schema: every nested
  // node gets the extension's unevaluatedProperties.
  zorJsonSchema::TSchemaRegistry registry;
  registry.AddDocumentUtf8("https://example.com/tree.json", R"({
    "$id": "https://example.com/tree.json", "$dynamicAnchor": "node", "type": "object",
    "properties": {"data": true, "children": {"type": "array", "items": {"$dynamicRef": "#node"}}}})");
  RunCases(
      {
          {"a misspelt member deep down", R"({"$id": "https://example.com/strict-tree.json", "$dynamicAnchor": "node",
               "$ref": "tree.json", "unevaluatedProperties": false})",
           R"({"children": [{"daat": 1}]})", false, "/children/0/daat",
           "/$ref/properties/children/items/$dynamicRef/unevaluatedProperties"},
          {"a good tree", R"({"$id": "https://example.com/strict-tree.json", "$dynamicAnchor": "node",
               "$ref": "tree.json", "unevaluatedProperties": false})",
           R"({"children": [{"data": 1, "children": []}]})", true},
      },
      {}, registry);
}

}  // namespace
