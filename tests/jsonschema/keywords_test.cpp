// The assertion and applicator keywords, a table per family, each case
// read from the keyword's definition in draft 2020-12.
#include "cases.h"

namespace {

using jsonschematest::Case;
using jsonschematest::RunCases;

// Types and equality go by the value, not the spelling: 1.0 and 1e2 are integers because they have
// no fraction, and 1.0 equals 1. Kinds stay apart, so false is not 0. Member order does not count,
// but array order does.
TEST(JsonSchemaKeywords, TypeEnumConst) {
  RunCases({
      {"integer accepts 1", R"({"type": "integer"})", "1", true},
      {"integer accepts 1.0 (a zero fraction)", R"({"type": "integer"})", "1.0", true},
      {"integer accepts 1e2", R"({"type": "integer"})", "1e2", true},
      {"integer refuses 1.5", R"({"type": "integer"})", "1.5", false, "", "/type"},
      {"number accepts an integer", R"({"type": "number"})", "7", true},
      {"string refuses a number", R"({"type": "string"})", "7", false, "", "/type"},
      {"a list of types", R"({"type": ["null", "string"]})", "null", true},
      {"a list of types refuses the rest", R"({"type": ["null", "string"]})", "false", false, "", "/type"},
      {"object", R"({"type": "object"})", "{}", true},
      {"array is not object", R"({"type": "object"})", "[]", false},
      {"enum by JSON equality", R"({"enum": [1, "a", {"k": [true]}]})", R"({"k": [true]})", true},
      {"enum: 1.0 equals 1", R"({"enum": [1]})", "1.0", true},
      {"enum: false is not 0", R"({"enum": [0]})", "false", false, "", "/enum"},
      {"enum with null", R"({"enum": [null]})", "null", true},
      {"const object ignores member order", R"({"const": {"a": 1, "b": 2}})", R"({"b": 2, "a": 1})", true},
      {"const array order matters", R"({"const": [1, 2]})", "[2, 1]", false, "", "/const"},
      {"const null", R"({"const": null})", "0", false},
  });
}

// The large integers lie around 2^53. A double cannot hold 9007199254740993 and would round it to
// 9007199254740992, so bounds compared as doubles would treat the two as equal. multipleOf has to
// be decimal too: in doubles 0.07 / 0.01 comes to 7.000000000000001, though 0.07 is exactly seven
// times 0.01. With exponents, 12345.00000001 is 1234500000001 times 1e-8.
TEST(JsonSchemaKeywords, NumericBounds) {
  RunCases({
      {"minimum inclusive", R"({"minimum": 1.1})", "1.1", true},
      {"minimum below", R"({"minimum": 1.1})", "1.0999", false, "", "/minimum"},
      {"exclusiveMinimum equal fails", R"({"exclusiveMinimum": 5})", "5", false, "", "/exclusiveMinimum"},
      {"exclusiveMinimum above", R"({"exclusiveMinimum": 5})", "5.0001", true},
      {"maximum across kinds (double vs integer)", R"({"maximum": 3})", "3.00000000001", false, "", "/maximum"},
      {"exclusiveMaximum", R"({"exclusiveMaximum": 3.0})", "2.99999", true},
      {"bounds ignore strings", R"({"minimum": 5})", "\"1\"", true},
      {"large integers compare exactly", R"({"maximum": 9007199254740993})", "9007199254740992", true},
      {"large integers compare exactly above", R"({"maximum": 9007199254740992})", "9007199254740993", false},
      {"multipleOf integer", R"({"multipleOf": 2})", "10", true},
      {"multipleOf integer fails", R"({"multipleOf": 2})", "7", false, "", "/multipleOf"},
      {"multipleOf decimal is exact", R"({"multipleOf": 0.01})", "0.07", true},
      {"multipleOf 0.1 of 19.9", R"({"multipleOf": 0.1})", "19.9", true},
      {"multipleOf 0.0001 of 0.00751", R"({"multipleOf": 0.0001})", "0.00751", false},
      {"multipleOf with exponents", R"({"multipleOf": 1e-8})", "12345.00000001", true},
      {"multipleOf of a huge number", R"({"multipleOf": 0.123456789})", "1e308", false},
      {"multipleOf 0.5 of 4e300", R"({"multipleOf": 0.5})", "4e300", true},
  });
}

// Lengths count code points: the two emoji are four UTF-16 units but have length 2, and the
// accented letter is two UTF-8 bytes but has length 1. For patterns, '$' must not match before a
// final newline, as it does by default in many engines. The shortcut rows guard what may count as
// a fixed prefix: in "^ab?c" only "a" is certain, and "^ab|c" has none, because its second branch
// is not anchored.
TEST(JsonSchemaKeywords, Strings) {
  RunCases({
      {"maxLength counts code points, not units", R"({"maxLength": 2})", "\"\\ud83d\\ude00\\ud83d\\ude00\"", true},
      {"maxLength too long", R"({"maxLength": 2})", "\"abc\"", false, "", "/maxLength"},
      {"minLength counts characters, not bytes", R"({"minLength": 2})", "\"\xc3\xa9\"", false, "", "/minLength"},
      {"minLength ignores non-strings", R"({"minLength": 2})", "1", true},
      {"pattern is a search, not anchored", R"({"pattern": "b+"})", "\"abbbc\"", true},
      {"pattern fails", R"({"pattern": "^a*$"})", "\"aab\"", false, "", "/pattern"},
      {"pattern \\u escape", R"({"pattern": "^\\u00e9$"})", "\"\xc3\xa9\"", true},
      {"pattern \\p{L} over Unicode", R"({"pattern": "^\\p{L}+$"})", "\"\xc3\xa9t\xc3\xa9\"", true},
      {"pattern $ is the very end", R"({"pattern": "^abc$"})", "\"abc\\n\"", false},
      {"pattern [^] is any character", R"({"pattern": "^[^]$"})", "\"\\n\"", true},
      {"pattern ignores non-strings", R"({"pattern": "^a$"})", "5", true},
      // Plain and "^literal..." patterns take a shortcut past the engine.
      {"plain pattern anywhere", R"({"pattern": "b.c"})", "\"abxc\"", true},
      {"plain pattern suffix", R"({"pattern": "_count$"})", "\"a_count_x\"", false},
      {"plain pattern whole", R"({"pattern": "^abc$"})", "\"abc\"", true},
      {"prefix before an optional character", R"({"pattern": "^ab?c"})", "\"ac\"", true},
      {"prefix with an alternative", R"({"pattern": "^ab|c"})", "\"xc\"", true},
      {"prefix refuses early", R"({"pattern": "^profile_.*_color$"})", "\"x_color\"", false},
      {"prefix then the engine", R"({"pattern": "^profile_.*_color$"})", "\"profile_text_color\"", true},
  });
}

// items starts where prefixItems ends, so in ["a", "b"] the second element is tested as an integer
// and fails at /1. A false subschema has no keyword of its own to blame, and the location stops at
// /items. minContains 0 lifts the demand of contains for a match, which is why [] passes; without
// contains it has no effect.
TEST(JsonSchemaKeywords, Arrays) {
  RunCases({
      {"items", R"({"items": {"type": "integer"}})", "[1, 2, \"x\"]", false, "/2", "/items/type"},
      {"prefixItems then items", R"({"prefixItems": [{"type": "string"}], "items": {"type": "integer"}})",
       "[\"a\", 1, 2]", true},
      {"items after prefixItems", R"({"prefixItems": [{"type": "string"}], "items": {"type": "integer"}})",
       "[\"a\", \"b\"]", false, "/1", "/items/type"},
      {"prefixItems shorter array", R"({"prefixItems": [{"type": "string"}, {"type": "null"}]})", "[\"a\"]", true},
      {"items false beyond prefix", R"({"prefixItems": [true], "items": false})", "[1, 2]", false, "/1", "/items"},
      {"contains", R"({"contains": {"const": 3}})", "[1, 3]", true},
      {"contains none", R"({"contains": {"const": 3}})", "[1, 2]", false, "", "/contains"},
      {"contains ignores non-arrays", R"({"contains": false})", "{}", true},
      {"minContains", R"({"contains": {"const": 1}, "minContains": 2})", "[1, 2, 1]", true},
      {"minContains fails", R"({"contains": {"const": 1}, "minContains": 2})", "[1, 2]", false, "", "/minContains"},
      {"maxContains fails", R"({"contains": {"const": 1}, "maxContains": 1})", "[1, 1]", false, "", "/maxContains"},
      {"minContains 0 allows none", R"({"contains": {"const": 1}, "minContains": 0})", "[]", true},
      {"minContains without contains does nothing", R"({"minContains": 2})", "[]", true},
      {"minItems", R"({"minItems": 2})", "[1]", false, "", "/minItems"},
      {"maxItems", R"({"maxItems": 2})", "[1, 2]", true},
      {"uniqueItems", R"({"uniqueItems": true})", "[1, \"1\", [1], {\"a\": 1}]", true},
      {"uniqueItems numbers by value", R"({"uniqueItems": true})", "[1, 1.0]", false, "", "/uniqueItems"},
      {"uniqueItems objects by members", R"({"uniqueItems": true})", R"([{"a": 1, "b": 2}, {"b": 2, "a": 1}])", false},
      {"uniqueItems false allows repeats", R"({"uniqueItems": false})", "[1, 1]", true},
  });
}

// additionalProperties applies to members that neither properties nor patternProperties has
// covered: "bb" matches ^b and passes, "c" is left over and fails. A name refused by propertyNames
// is reported at the object, not at the member. dependentRequired is located at the keyword
// itself, while dependentSchemas leads on into the subschema. In both locations a name is escaped
// as a pointer token, so a/b~c becomes a~1b~0c.
TEST(JsonSchemaKeywords, Objects) {
  RunCases({
      {"properties", R"({"properties": {"a": {"type": "string"}}})", R"({"a": 1})", false, "/a", "/properties/a/type"},
      {"properties ignore absent members", R"({"properties": {"a": false}})", "{}", true},
      {"patternProperties", R"({"patternProperties": {"^x-": {"type": "integer"}}})", R"({"x-a": "s"})", false, "/x-a",
       "/patternProperties/^x-/type"},
      {"additionalProperties sees properties and patterns",
       R"({"properties": {"a": true}, "patternProperties": {"^b": true}, "additionalProperties": false})",
       R"({"a": 1, "bb": 2})", true},
      {"additionalProperties refuses the rest",
       R"({"properties": {"a": true}, "patternProperties": {"^b": true}, "additionalProperties": false})",
       R"({"a": 1, "c": 2})", false, "/c", "/additionalProperties"},
      {"propertyNames", R"({"propertyNames": {"maxLength": 3}})", R"({"abcd": 1})", false, "",
       "/propertyNames/maxLength"},
      {"required", R"({"required": ["a", "b"]})", R"({"a": 1})", false, "", "/required"},
      {"required ignores non-objects", R"({"required": ["a"]})", "[]", true},
      {"dependentRequired", R"({"dependentRequired": {"card": ["address"]}})", R"({"card": 1})", false, "",
       "/dependentRequired"},
      {"dependentRequired without the trigger", R"({"dependentRequired": {"card": ["address"]}})", R"({"x": 1})", true},
      {"dependentSchemas", R"({"dependentSchemas": {"card": {"required": ["address"]}}})", R"({"card": 1})", false, "",
       "/dependentSchemas/card/required"},
      {"minProperties", R"({"minProperties": 1})", "{}", false, "", "/minProperties"},
      {"maxProperties", R"({"maxProperties": 1})", R"({"a": 1, "b": 2})", false, "", "/maxProperties"},
      {"a name with / and ~ in the locations", R"({"properties": {"a/b~c": {"type": "null"}}})", R"({"a/b~c": 1})",
       false, "/a~1b~0c", "/properties/a~1b~0c/type"},
  });
}

// When no branch of anyOf holds, the first violation comes from the first branch, here
// /anyOf/0/type. When both branches of oneOf hold, no branch has a violation to show, so the
// location is /oneOf. For if, 12 reaches 10 and is then refused as no multiple of 5, while 4 takes
// the else branch and exceeds 3. The false schema has two empty locations, so RunCases does not
// compare them.
TEST(JsonSchemaKeywords, Applicators) {
  RunCases({
      {"allOf", R"({"allOf": [{"minimum": 1}, {"maximum": 3}]})", "4", false, "", "/allOf/1/maximum"},
      {"anyOf one holds", R"({"anyOf": [{"type": "string"}, {"minimum": 3}]})", "5", true},
      {"anyOf none holds", R"({"anyOf": [{"type": "string"}, {"minimum": 3}]})", "1", false, "", "/anyOf/0/type"},
      {"oneOf exactly one", R"({"oneOf": [{"type": "integer"}, {"minimum": 3}]})", "1", true},
      {"oneOf both hold", R"({"oneOf": [{"type": "integer"}, {"minimum": 3}]})", "5", false, "", "/oneOf"},
      {"oneOf none holds", R"({"oneOf": [{"type": "string"}, {"minimum": 3}]})", "1", false},
      {"not", R"({"not": {"type": "string"}})", "\"a\"", false, "", "/not"},
      {"not holds", R"({"not": {"type": "string"}})", "1", true},
      {"if then", R"({"if": {"minimum": 10}, "then": {"multipleOf": 5}, "else": {"maximum": 3}})", "12", false, "",
       "/then/multipleOf"},
      {"if else", R"({"if": {"minimum": 10}, "then": {"multipleOf": 5}, "else": {"maximum": 3}})", "4", false, "",
       "/else/maximum"},
      {"then without if does nothing", R"({"then": false})", "1", true},
      {"boolean schema true", "true", "{\"any\": 1}", true},
      {"boolean schema false", "false", "null", false, "", ""},
      {"empty schema", "{}", "[1]", true},
  });
}

// Runs with default options, under which even an unknown format name compiles. With assertions on,
// the same "zip-code" is refused.
TEST(JsonSchemaKeywords, FormatIsAnAnnotationByDefault) {
  RunCases({{"date is not asserted", R"({"format": "date"})", "\"not a date\"", true},
            {"unknown formats are annotations", R"({"format": "zip-code"})", "\"x\"", true}});
}

TEST(JsonSchemaKeywords, FormatAssertions) {
  zorJsonSchema::TSchemaOptions options;
  // Format checks have to be asked for: with the default options the invalid rows below would all
  // pass.
  options.AssertFormats = true;
  struct FormatCase {
    const char* format;
    const char* text;
    bool valid;
  };
  // A second of 60 is accepted only where the time in UTC is 23:59: 15:59:60 at -08:00 is that
  // minute, 22:59:60Z is not. February 29 depends on the year, so 2020 passes and 2021 fails. In a
  // duration, hours need the "T" before them, which refuses "P1D2H". An IPv6 address with seven
  // groups needs "::" to stand for the rest.
  const FormatCase cases[] = {
      {"date-time", "1963-06-19T08:30:06.283185Z", true},
      {"date-time", "1998-12-31T23:59:60Z", true},
      {"date-time", "1998-12-31T15:59:60.123-08:00", true},
      {"date-time", "1998-12-31T22:59:60Z", false},
      {"date-time", "1963-06-19 08:30:06Z", false},
      {"date-time", "1963-06-19T08:30:06", false},
      {"date", "2020-02-29", true},
      {"date", "2021-02-29", false},
      {"date", "2020-13-01", false},
      {"time", "08:30:06+01:00", true},
      {"time", "08:30:06", false},
      {"duration", "P4DT12H30M5S", true},
      {"duration", "P2W", true},
      {"duration", "PT", false},
      {"duration", "P1D2H", false},
      {"email", "joe.bloggs@example.com", true},
      {"email", "\"joe bloggs\"@example.com", true},
      {"email", "joe@[127.0.0.1]", true},
      {"email", ".joe@example.com", false},
      {"email", "joe..bloggs@example.com", false},
      {"email", "joe.example.com", false},
      {"hostname", "www.example.com", true},
      {"hostname", "-a.example.com", false},
      {"hostname", "a_b.example.com", false},
      {"hostname", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.com", false},
      {"ipv4", "192.168.0.1", true},
      {"ipv4", "256.0.0.1", false},
      {"ipv4", "087.10.0.1", false},
      {"ipv4", "1.2.3", false},
      {"ipv6", "::1", true},
      {"ipv6", "1:2:3:4:5:6:7:8", true},
      {"ipv6", "::ffff:192.168.0.1", true},
      {"ipv6", "1::2::3", false},
      {"ipv6", "12345::", false},
      {"ipv6", "1:2:3:4:5:6:7", false},
      {"uri", "https://user@example.com:8080/a/b?q=1#frag", true},
      {"uri", "urn:isbn:0451450523", true},
      {"uri", "//example.com/a", false},
      {"uri", "https://example.com/a b", false},
      {"uri", "https://example.com/%zz", false},
      {"uri-reference", "../a/b?c#d", true},
      {"uri-reference", "#frag", true},
      {"uri-reference", "\\\\WINDOWS\\share", false},
      {"uuid", "2eb8aa08-aa98-11ea-b4aa-73b441d16380", true},
      {"uuid", "2eb8aa08-aa98-11ea-b4aa-73b441d1638", false},
      {"uuid", "2eb8aa08aa9811eab4aa73b441d16380", false},
      {"regex", "^[a-z]+(?:-[a-z]+)*$", true},
      {"regex", "^(abc]", false},
      {"json-pointer", "/a~1b/0", true},
      {"json-pointer", "", true},
      {"json-pointer", "a/b", false},
      {"json-pointer", "/a~2", false},
      {"relative-json-pointer", "0/a", true},
      {"relative-json-pointer", "1#", true},
      {"relative-json-pointer", "/a", false},
      {"uri-template", "https://example.com/{id}{?q,lang}", true},
      {"uri-template", "https://example.com/{id", false},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.text);
    // The format name is pasted into the schema text unescaped, which works as long as the names
    // in the table contain no quotes or backslashes.
    const std::string schema = std::string(R"({"format": ")") + c.format + "\"}";
    // Built directly as a string value, not parsed as JSON, so quotes and backslashes in a row
    // reach the format check as they stand.
    docjson::IDocValue text(docjson::TDocValue::Make(platform::FromUtf8(c.text)));
    const auto compiled = zorJsonSchema::TJsonSchema::CompileUtf8(schema, {}, options);
    EXPECT_EQ(compiled.IsValid(text), c.valid);
    if (!c.valid) {
      // at(0) throws if the list is empty, which fails the test instead of reading past the end.
      EXPECT_EQ(compiled.Validate(text).Violations.at(0).KeywordLocation, "/format");
    }
  }
  // A format that cannot be asserted refuses the schema rather than passing everything.
  EXPECT_THROW(zorJsonSchema::TJsonSchema::CompileUtf8(R"({"format": "zip-code"})", {}, options),
               zorJsonSchema::ESchemaError);
  // Non-strings pass any format.
  EXPECT_TRUE(zorJsonSchema::TJsonSchema::CompileUtf8(R"({"format": "email"})", {}, options)
                  .IsValid(jsonschematest::Json("12")));
}

// Shows the second way to turn format into an assertion: the schema's meta-schema names the
// format-assertion vocabulary, and the options keep their defaults.
TEST(JsonSchemaKeywords, FormatAssertionVocabularyInTheMetaSchema) {
  zorJsonSchema::TSchemaRegistry registry;
  // The meta-schema has to be registered before compiling, because "$schema" is resolved through
  // the registry; an unknown one is refused.
  registry.AddDocumentUtf8("https://example.com/format-meta", R"({
    "$schema": "https://json-schema.org/draft/2020-12/schema",
    "$id": "https://example.com/format-meta",
    "$vocabulary": {"https://json-schema.org/draft/2020-12/vocab/core": true,
                    "https://json-schema.org/draft/2020-12/vocab/format-assertion": true}})");
  const auto schema = zorJsonSchema::TJsonSchema::CompileUtf8(
      R"({"$schema": "https://example.com/format-meta", "format": "ipv4", "minimum": 5})", registry);
  // Three parts are no IPv4 address, so a refusal shows that format is asserted. The instance is a
  // string, so minimum plays no part in it.
  EXPECT_FALSE(schema.IsValid(jsonschematest::Json("\"1.2.3\"")));
  // The validation vocabulary is not named, so minimum does nothing.
  EXPECT_TRUE(schema.IsValid(jsonschematest::Json("1")));
}

}  // namespace
