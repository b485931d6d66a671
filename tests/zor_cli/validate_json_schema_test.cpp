// `zor validate --json-schema`: files against one JSON Schema, exit status
// and one violation a line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "zor_cli/command_cases.h"
#include "zor_cli/run_zor.h"

namespace {

using zortest::RunZor;

using Case = zortest::CommandCase;

// Lays out the schemas and documents for one case, including the subfolders that references lead
// to. The rows use paths relative to this folder.
void WriteFixtures(const zortest::TempDir& dir) {
  // Age is described in a separate file through a relative reference, so the cases also test that
  // it is looked up from the schema's own location.
  zortest::WriteFile(dir.File("person.json"), R"({
    "type": "object", "required": ["name"],
    "properties": {"name": {"type": "string"}, "age": {"$ref": "common/age.json"}},
    "additionalProperties": false})");
  std::filesystem::create_directories(dir.path() / "common");
  zortest::WriteFile(dir.File("common/age.json"), R"({"type": "integer", "minimum": 0})");
  zortest::WriteFile(dir.File("ana.json"), R"({"name": "Ana", "age": 30})");
  // Breaks the schema in three ways at once: age is below 0, nick is not a declared property, and
  // name is missing. The expected output lists them in that order.
  zortest::WriteFile(dir.File("bob.json"), R"({"age": -1, "nick": "b"})");
  // The text stops after nine characters where a value should follow, so the error is reported at
  // column 10.
  zortest::WriteFile(dir.File("broken.json"), "{\"name\": ");
  // This reference can be resolved just when --ref-base maps its prefix to the mirror folder;
  // without the option the case expects an error.
  zortest::WriteFile(dir.File("remote.json"),
                     R"({"properties": {"id": {"$ref": "https://schemas.example.com/id.json"}}})");
  std::filesystem::create_directories(dir.path() / "mirror");
  zortest::WriteFile(dir.File("mirror/id.json"), R"({"type": "string", "format": "uuid"})");
  // A string but not a uuid, so it passes unless --assert-format turns the format into a
  // requirement.
  zortest::WriteFile(dir.File("id.json"), R"({"id": "not-a-uuid"})");
  // The length is given as a string, which makes the schema itself invalid, whatever document is
  // checked.
  zortest::WriteFile(dir.File("bad_schema.json"), R"({"properties": {"a": {"minLength": "2"}}})");
  // The same schema in a folder whose name needs percent-encoding in a URI.
  std::filesystem::create_directories(dir.path() / "my schemas#1" / "common");
  // copy_file does not create folders, so the target folder has to exist first. An unencoded # in
  // a URI would start the fragment and cut the path short.
  std::filesystem::copy_file(dir.File("person.json"), dir.File("my schemas#1/person.json"));
  // Differs from the first age schema on purpose: age 30 satisfies a minimum of 0 but exceeds 20.
  // The violation appears just when the reference leads to this copy.
  zortest::WriteFile(dir.File("my schemas#1/common/age.json"), R"({"type": "integer", "maximum": 20})");
  // Written in the other rule language and used without --json-schema, to show that the plain
  // command still reads it.
  zortest::WriteFile(dir.File("rules.json"), R"({"type": "map", "mapping": {"name": {"type": "str"}}})");
}

// Rows hold name, arguments, standard input, status, output and error text. With one document a
// violation line starts with the pointer into it; with several, the file name comes first. The
// pointer to the root is empty, which is why the missing name is reported on a line starting with
// a colon. Status 1 covers violations, unreadable documents and bad schemas alike, while 2 is for
// a malformed option.
const std::vector<Case>& Cases() {
  // The error column is a fragment to search for, unless it is empty.
  static const std::vector<Case> cases = {
      {"all_valid", {"validate", "--json-schema", "person.json", "ana.json"}, "", 0, "", ""},
      {"one_file_violations",
       {"validate", "--json-schema", "person.json", "bob.json"},
       "",
       1,
       "/age: /properties/age/$ref/minimum: -1 is less than the minimum 0\n"
       "/nick: /additionalProperties: the additional property \"nick\" is not allowed\n"
       ": /required: the required property \"name\" is missing\n",
       ""},
      {"several_files_are_named",
       {"validate", "--json-schema", "person.json", "ana.json", "bob.json"},
       "",
       1,
       "bob.json: /age: /properties/age/$ref/minimum: -1 is less than the minimum 0\n"
       "bob.json: /nick: /additionalProperties: the additional property \"nick\" is not allowed\n"
       "bob.json: : /required: the required property \"name\" is missing\n",
       ""},
      {"standard_input",
       {"validate", "--json-schema", "person.json"},
       R"({"name": 5})",
       1,
       "/name: /properties/name/type: integer is not of type string\n",
       ""},
      // Files are read as standard JSON at any usual depth (not the widened grammar's 32 levels).
      {"nesting_deeper_than_32_levels_is_read",
       {"validate", "--json-schema", "person.json"},
       R"({"name": "Ana", "age": )" + std::string(40, '[') + std::string(40, ']') + "}",
       1,
       "/age: /properties/age/$ref/type: array is not of type integer\n",
       ""},
      {"widened_grammar_is_not_json",
       {"validate", "--json-schema", "person.json"},
       "{name: 'Ana'}",
       1,
       "",
       "zor: <stdin>:1:2: expected a member name in double quotes or '}', found 'n'"},
      {"a_file_that_does_not_parse_does_not_stop_the_others",
       {"validate", "--json-schema", "person.json", "broken.json", "ana.json"},
       "",
       1,
       "",
       "zor: broken.json:1:10: "},
      {"bad_schema",
       {"validate", "--json-schema", "bad_schema.json", "ana.json"},
       "",
       1,
       "",
       "minLength must be a non-negative integer (at file://"},
      {"unresolvable_reference",
       {"validate", "--json-schema", "remote.json", "id.json"},
       "",
       1,
       "",
       "cannot be resolved"},
      {"ref_base_maps_a_prefix_to_a_folder",
       {"validate", "--json-schema", "remote.json", "--ref-base", "https://schemas.example.com/=mirror",
        "--assert-format", "id.json"},
       "",
       1,
       "/id: /properties/id/$ref/format: \"not-a-uuid\" is not a valid uuid\n",
       ""},
      {"format_is_an_annotation_unless_asked",
       {"validate", "--json-schema", "remote.json", "--ref-base", "https://schemas.example.com/=mirror", "id.json"},
       "",
       0,
       "",
       ""},
      {"ref_base_needs_uri_and_dir",
       {"validate", "--json-schema", "person.json", "--ref-base", "nodir", "ana.json"},
       "",
       2,
       "",
       "--ref-base takes URI=DIR"},
      {"references_beside_a_schema_in_an_awkward_folder",
       {"validate", "--json-schema", "my schemas#1/person.json", "ana.json"},
       "",
       1,
       "/age: /properties/age/$ref/maximum: 30 is greater than the maximum 20\n",
       ""},
      {"rule_language_unchanged",
       {"validate", "rules.json", "ana.json"},
       "",
       1,
       ".age: veUnexpectedField: a member the mapping does not name\n",
       ""},
  };
  return cases;
}

// Carries the parameter type for the suite and needs no set-up, since RunCase is given the
// function that writes the files.
class JsonSchemaCommand : public testing::TestWithParam<Case> {};

TEST_P(JsonSchemaCommand, ExitStatusAndOutputs) {
  const Case& c = GetParam();
  const zortest::ZorRun run = zortest::RunCase(c, WriteFixtures);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, c.out);
  // Searching for an empty string succeeds at once, so a row that expects no error text needs this
  // separate check to prove that nothing was printed.
  if (c.err.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    // A fragment is enough because some messages go on with text that varies by run, such as the
    // file URI of a schema in the temporary folder.
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Zor, JsonSchemaCommand, testing::ValuesIn(Cases()), zortest::CaseName);

}  // namespace
