// Schemas that are not valid draft 2020-12 are refused while compiling, with
// the reason and the location of the fault.
#include "cases.h"

namespace {

using zorJsonSchema::ESchemaError;
using zorJsonSchema::TJsonSchema;

// Each schema has to be refused by the compile step itself, before any instance is involved. The
// error must name the innermost faulty place: for a repeated type name that is the second entry,
// /type/1, and not the whole list.
TEST(JsonSchemaBadSchemas, RefusedWithReasonAndLocation) {
  struct BadCase {
    const char* schema;
    // Matched as a substring, so the rest of the wording can change without touching the table.
    // The location has to match exactly.
    const char* reason;    // a part of the reason
    const char* location;  // the whole location
  };
  const BadCase cases[] = {
      {R"({"type": 5})", "type must name", "zor:///schema#/type"},
      {R"({"type": ["string", "string"]})", "twice", "zor:///schema#/type/1"},
      {R"({"properties": {"a": {"minimum": "5"}}})", "minimum must be a number", "zor:///schema#/properties/a/minimum"},
      {R"({"minLength": -1})", "minLength must be a non-negative integer", "zor:///schema#/minLength"},
      {R"({"maxItems": 1.5})", "maxItems must be a non-negative integer", "zor:///schema#/maxItems"},
      {R"({"multipleOf": 0})", "multipleOf must be greater than 0", "zor:///schema#/multipleOf"},
      {R"({"required": ["a", 1]})", "required must hold strings only", "zor:///schema#/required/1"},
      {R"({"required": ["a", "a"]})", "twice", "zor:///schema#/required/1"},
      {R"({"allOf": []})", "allOf must be a non-empty array", "zor:///schema#/allOf"},
      {R"({"anyOf": [{}, 3]})", "a schema must be an object or a boolean", "zor:///schema#/anyOf/1"},
      {R"({"items": [{}]})", "prefixItems", "zor:///schema#/items"},
      {R"({"not": "x"})", "not must be a schema", "zor:///schema#/not"},
      {R"({"$defs": {"a": 1}})", "a schema must be an object or a boolean", "zor:///schema#/$defs/a"},
      {R"({"pattern": "(unclosed"})", "does not compile", "zor:///schema#/pattern"},
      {R"({"patternProperties": {"[z-a]": {}}})", "does not compile", "zor:///schema#/patternProperties/[z-a]"},
      {R"({"$ref": "#/$defs/missing"})", "cannot be resolved", "zor:///schema#/$ref"},
      {R"({"$ref": "https://example.com/elsewhere.json"})", "cannot be resolved", "zor:///schema#/$ref"},
      {R"({"$ref": "#nowhere"})", "no anchor", "zor:///schema#/$ref"},
      {R"({"properties": {"a": {"$ref": 5}}})", "$ref must be a string", "zor:///schema#/properties/a/$ref"},
      {R"({"$anchor": "1st"})", "$anchor must be a name", "zor:///schema#/$anchor"},
      {R"({"$id": "https://example.com/a#frag"})", "fragment", "zor:///schema#/$id"},
      {R"({"$schema": "http://json-schema.org/draft-07/schema#"})", "only JSON Schema draft 2020-12",
       "zor:///schema#/$schema"},
      {R"({"$schema": "https://example.com/unknown-meta"})", "cannot be resolved", "zor:///schema#/$schema"},
      {R"({"uniqueItems": "yes"})", "uniqueItems must be a boolean", "zor:///schema#/uniqueItems"},
      {R"({"dependentRequired": {"a": "b"}})", "array of strings", "zor:///schema#/dependentRequired/a"},
      // What only the meta-schema says.
      {R"({"title": 5})", "does not conform to its meta-schema", "zor:///schema#/title"},
      {R"({"deprecated": "no"})", "does not conform to its meta-schema", "zor:///schema#/deprecated"},
      {"[]", "a schema must be an object or a boolean", "zor:///schema#"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.schema);
    try {
      TJsonSchema::CompileUtf8(c.schema);
      // A schema that compiles is recorded as a failure and the loop goes on; SCOPED_TRACE adds
      // its text to the report.
      ADD_FAILURE() << "compiled";
    } catch (const ESchemaError& e) {
      EXPECT_NE(e.Reason().find(c.reason), std::string::npos) << e.what();
      EXPECT_EQ(e.Location(), c.location) << e.what();
    }
  }
}

TEST(JsonSchemaBadSchemas, NotJsonText) {
  try {
    // The text breaks off after the colon. Bad JSON has to arrive as the same ESchemaError as a
    // bad schema, so callers need one handler for both.
    TJsonSchema::CompileUtf8("{\"type\": ");
    ADD_FAILURE() << "compiled";
  } catch (const ESchemaError& e) {
    EXPECT_NE(std::string(e.what()).find("not JSON"), std::string::npos) << e.what();
  }
}

TEST(JsonSchemaBadSchemas, RefCyclesWithoutProgressAreViolationsNotHangs) {
  // Legal to compile; evaluating it would never end on any value.
  const TJsonSchema schema = TJsonSchema::CompileUtf8(
      R"({"$defs": {"a": {"$ref": "#/$defs/b"}, "b": {"$ref": "#/$defs/a"}}, "$ref": "#/$defs/a"})");
  // "a" refers to "b" and "b" back to "a" without moving to another part of the instance, so any
  // instance would do.
  const auto result = schema.Validate(jsonschematest::Json("1"));
  EXPECT_FALSE(result.Valid);
  // ASSERT, because the next line reads the first violation.
  ASSERT_FALSE(result.Violations.empty());
  EXPECT_NE(result.Violations[0].Message.find("refers to itself"), std::string::npos);
}

TEST(JsonSchemaBadSchemas, CatastrophicPatternReachesItsLimit) {
  // (a+)+$ backtracks exponentially on "aaaa...b": the match gives up at its
  // limit and the value is refused, never passed and never hung.
  const TJsonSchema schema = TJsonSchema::CompileUtf8(R"({"pattern": "^(a|a?)+$"})");
  // The forty letters can each be matched by either branch, and the final "b" makes every way fail
  // at '$', so the number of ways to try grows exponentially with the length.
  const docjson::IDocValue text(docjson::TDocValue::Make(std::u16string(40, u'a') + u"b"));
  const auto result = schema.Validate(text);
  EXPECT_FALSE(result.Valid);
}

TEST(JsonSchemaBadSchemas, LongSubjectsOutgrowNoMatchStack) {
  // Each character adds a backtracking point; a long text must still match.
  const TJsonSchema schema = TJsonSchema::CompileUtf8(R"({"pattern": "^(a|b)*$"})");
  std::u16string text;
  // Gives "baabaa..." with 50000 characters, so both alternatives are taken throughout.
  for (int i = 0; i < 50000; ++i) text += i % 3 ? u'a' : u'b';
  EXPECT_TRUE(schema.IsValid(docjson::IDocValue(docjson::TDocValue::Make(text))));
  // The added "c" is found only after the whole text has been consumed, so the long match also has
  // to fail in an orderly way.
  EXPECT_FALSE(schema.IsValid(docjson::IDocValue(docjson::TDocValue::Make(text + u"c"))));
}

TEST(JsonSchemaBadSchemas, DeepValuesAreAViolationNotACrash) {
  // The schema applies itself to the items, so validation goes one level deeper for each nested
  // array.
  const TJsonSchema schema = TJsonSchema::CompileUtf8(R"({"items": {"$ref": "#"}})");
  // Built by hand: the parser stops at 32 levels, a program need not.
  docjson::IDocValue deep(docjson::TDocValue::Make(docjson::stArray));
  // Each turn puts the previous array into a new one, which gives 5000 levels around the innermost
  // empty array. Moving the handles keeps a single chain, with no second holder of the inner
  // array.
  for (int i = 0; i < 5000; ++i) {
    docjson::IDocValue outer(docjson::TDocValue::Make(docjson::stArray));
    outer->AsArray()->Add(std::move(deep));
    deep = std::move(outer);
  }
  const auto result = schema.Validate(deep);
  EXPECT_FALSE(result.Valid);
  // The last violation is the one examined here, not the first.
  EXPECT_NE(result.Violations.back().Message.find("nested too deeply"), std::string::npos);
}

TEST(JsonSchemaBadSchemas, ValuesThatReachThemselvesAreNoEndlessComparison) {
  // a = [b, b], b = [a]: JSON text cannot say it, a program can.
  docjson::IDocValue a(docjson::TDocValue::Make(docjson::stArray));
  docjson::IDocValue b(docjson::TDocValue::Make(docjson::stArray));
  docjson::IDocValue c(docjson::TDocValue::Make(docjson::stArray));
  // As built here, a holds b and c, and b and c each hold a. The two elements of a are separate
  // arrays of the same shape, so comparing them for uniqueItems leads back to a itself.
  b->AsArray()->Add(a);
  c->AsArray()->Add(a);
  a->AsArray()->Add(b);
  a->AsArray()->Add(c);
  const TJsonSchema unique = TJsonSchema::CompileUtf8(R"({"uniqueItems": true, "const": [[1]]})");
  EXPECT_FALSE(unique.IsValid(a));
  const TJsonSchema nested = TJsonSchema::CompileUtf8(R"({"items": {"$ref": "#"}})");
  // The recursive schema follows the values instead of comparing them; descending through a and b
  // has no bottom, so it must end in a refusal.
  EXPECT_FALSE(nested.IsValid(a));
  a->Clear(true);  // breaks the cycle so the values can go
}

}  // namespace
