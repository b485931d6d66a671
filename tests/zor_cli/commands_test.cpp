// Each JSON subcommand of the zor program on good and bad input: exit
// status, standard output and standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "zor_cli/command_cases.h"
#include "zor_cli/run_zor.h"

namespace {

using zortest::RunZor;

using Case = zortest::CommandCase;

// Files every case can name, in the folder the program runs in.
void WriteFixtures(const zortest::TempDir& dir) {
  // The good document. Its members stand in the order id, items, which
  // fmt_compact_keeps_member_order expects back, and the two items let the get cases tell one
  // element from the other.
  zortest::WriteFile(dir.File("order.json"),
                     R"({"id": 7, "items": [{"name": "pen", "qty": 2}, {"name": "ink", "qty": 1}]})");
  zortest::WriteFile(dir.File("loose.json"), "{id: 7, note: plain text}");
  // The colon is missing on the second line. After two spaces, the four characters of "id" with
  // its quotes and one more space, the 7 stands in column 8, hence the 2:8 in the cases that name
  // this file.
  zortest::WriteFile(dir.File("broken.json"), "{\n  \"id\" 7\n}");
  // Two values in one text: the first is complete, so the fault is the second '[' in column 5.
  zortest::WriteFile(dir.File("trailing.json"), "[1] [2]");
  // The schema order.json satisfies: id is an integer of at least 1, and items is a sequence of
  // maps with a text name and an integer qty.
  zortest::WriteFile(dir.File("schema.json"),
                     R"({"type": "map", "mapping": {"id": {"type": "int", "range": {"min": 1}},
                         "items": {"type": "seq", "sequence": {"type": "map", "mapping": {
                           "name": {"type": "str"}, "qty": {"type": "int"}}}}}})");
  // Breaks the schema in four ways: id 0 is below the minimum of 1, the first name is a number,
  // the second item has no name, and x is not in the mapping. The case validate_every_violation
  // expects one line for each, in the order the program finds them, which is not the order of the
  // text.
  zortest::WriteFile(dir.File("bad_order.json"), R"({"id": 0, "items": [{"name": 5, "qty": 2}, {"qty": 1}], "x": 1})");
  // A definition named item for --defs, which inherit.json refers to by that name. The two files
  // must agree on it.
  zortest::WriteFile(dir.File("defs.json"),
                     R"([{"name": "item", "type": "map", "mapping": {"name": {"type": "str"}}}])");
  zortest::WriteFile(dir.File("inherit.json"), R"({"type": "seq", "sequence": {"inherit": "item"}})");
}

// The table is built at the first call and lives until the program ends, so it is ready whenever
// the instantiation below asks for it. A row gives the name, the arguments, the standard input,
// the exit status and the two outputs. A command line that names no file reads the standard input,
// which messages call <stdin>. Columns in a message about a path count within the path: in
// 'items[-1]' the '-' is the seventh character, so the message says column 7.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // fmt: the same value, only the layout changes
      {"fmt_compact_keeps_member_order",
       {"fmt", "--compact", "order.json"},
       "",
       0,
       "{\"id\":7,\"items\":[{\"name\":\"pen\",\"qty\":2},{\"name\":\"ink\",\"qty\":1}]}\n",
       ""},
      {"fmt_indent_default",
       {"fmt", "-"},
       "{\"b\":[1,2],\"a\":{\"c\":true},\"e\":[]}",
       0,
       "{\n  \"b\": [\n    1,\n    2\n  ],\n  \"a\": {\n    \"c\": true\n  },\n  \"e\": []\n}\n",
       ""},
      {"fmt_indent_width", {"fmt", "--indent", "4"}, "[1]", 0, "[\n    1\n]\n", ""},
      {"fmt_numbers_kept_as_written",
       {"fmt", "--compact"},
       "[0.30000000000000004, 1.0000000000000002, -65.61361699999998, 18446744073709551615, 9223372036854775807, "
       "1e400, -0.0, 1.50]",
       0,
       "[0.30000000000000004,1.0000000000000002,-65.61361699999998,18446744073709551615,9223372036854775807,1e400,"
       "-0.0,1.50]\n",
       ""},
      {"fmt_duplicate_names_kept", {"fmt", "--compact"}, "{\"a\":1,\"a\":2}", 0, "{\"a\":1,\"a\":2}\n", ""},
      {"fmt_minimal_escapes",
       {"fmt", "--compact"},
       "[\"a\\/b\", \"\\u00e9\", \"\\u0007\\t\"]",
       0,
       "[\"a/b\",\"\xC3\xA9\",\"\\u0007\\t\"]\n",
       ""},
      {"fmt_ascii", {"fmt", "--compact", "--ascii"}, "[\"a\xC3\xA9\xE2\x82\xAC\"]", 0, "[\"a\\u00e9\\u20ac\"]\n", ""},
      {"fmt_escape_is_ascii", {"fmt", "--compact", "--escape"}, "[\"\xC3\xA9\"]", 0, "[\"\\u00e9\"]\n", ""},
      {"fmt_refuses_widened_grammar",
       {"fmt", "loose.json"},
       "",
       1,
       "",
       "zor: loose.json:1:2: expected a member name in double quotes or '}', found 'i'\n"},
      {"fmt_lenient_writes_standard_json",
       {"fmt", "--compact", "--lenient", "loose.json"},
       "",
       0,
       "{\"id\":7,\"note\":\"plain text\"}\n",
       ""},
      {"fmt_strict_is_the_default",
       {"fmt", "--strict", "--compact"},
       "[1, 'two']",
       1,
       "",
       "zor: <stdin>:1:5: expected a value after ',', found '''\n"},
      {"fmt_empty_input_is_no_value", {"fmt"}, "", 1, "", "zor: <stdin>:1:1: no value\n"},
      {"fmt_bad_json",
       {"fmt", "broken.json"},
       "",
       1,
       "",
       "zor: broken.json:2:8: expected ':' after a member name, found '7'\n"},
      {"fmt_data_after_value",
       {"fmt", "trailing.json"},
       "",
       1,
       "",
       "zor: trailing.json:1:5: expected the end of the text after the value, found '['\n"},
      {"fmt_missing_file",
       {"fmt", "absent.json"},
       "",
       3,
       "",
       "zor: cannot open absent.json: No such file or directory\n"},
      {"fmt_directory", {"fmt", "."}, "", 3, "", "zor: cannot read .: Is a directory\n"},
      {"fmt_compact_and_indent",
       {"fmt", "--compact", "--indent", "2", "order.json"},
       "",
       2,
       "",
       "zor: --compact excludes --indent (see 'zor --help')\n"},
      {"fmt_refuses_malformed_utf8", {"fmt"}, "[\"ok\",\n \"caf\xE9\"]", 1, "", "zor: <stdin>:2:6: invalid UTF-8\n"},
      {"fmt_refuses_lone_surrogate",
       {"fmt", "--compact"},
       "[\"\\ud800x\"]",
       1,
       "",
       "zor: <stdin>:1:3: a lone surrogate escape in a string\n"},
      {"fmt_byte_order_mark_skipped", {"fmt", "--compact"}, "\xEF\xBB\xBF{\"a\":1}", 0, "{\"a\":1}\n", ""},
      // check
      {"check_good", {"check", "order.json"}, "", 0, "", ""},
      {"check_reports_each_failure",
       {"check", "order.json", "broken.json", "trailing.json", "loose.json"},
       "",
       1,
       "broken.json:2:8: expected ':' after a member name, found '7'\n"
       "trailing.json:1:5: expected the end of the text after the value, found '['\n"
       "loose.json:1:2: expected a member name in double quotes or '}', found 'i'\n",
       ""},
      {"check_lenient", {"check", "--lenient", "loose.json"}, "", 0, "", ""},
      {"check_strict_is_the_default",
       {"check", "--strict"},
       "{a: 1}",
       1,
       "<stdin>:1:2: expected a member name in double quotes or '}', found 'a'\n",
       ""},
      {"check_trailing_comma", {"check"}, "[1,2,]", 1, "<stdin>:1:6: expected a value after ',', found ']'\n", ""},
      {"check_empty_element", {"check"}, "[1,2,,3]", 1, "<stdin>:1:6: expected a value after ',', found ','\n", ""},
      {"check_empty_file", {"check"}, "", 1, "<stdin>:1:1: no value\n", ""},
      {"check_missing_file_goes_on",
       {"check", "absent.json", "broken.json"},
       "",
       3,
       "broken.json:2:8: expected ':' after a member name, found '7'\n",
       "zor: cannot open absent.json: No such file or directory\n"},
      {"check_malformed_utf8", {"check"}, "{\"a\": \"\xC3\"}", 1, "<stdin>:1:8: invalid UTF-8\n", ""},
      {"check_stdin_twice", {"check", "-", "-"}, "{}", 2, "", "zor: standard input can be named only once\n"},
      {"check_lenient_and_strict",
       {"check", "--lenient", "--strict"},
       "{}",
       2,
       "",
       "zor: --lenient excludes --strict (see 'zor --help')\n"},
      // get
      {"get_member_of_element", {"get", "items[1].name", "order.json"}, "", 0, "\"ink\"\n", ""},
      {"get_container", {"get", "items[0]", "order.json"}, "", 0, "{\"name\":\"pen\",\"qty\":2}\n", ""},
      {"get_indented",
       {"get", "--indent", "items[0]", "order.json"},
       "",
       0,
       "{\n  \"name\": \"pen\",\n  \"qty\": 2\n}\n",
       ""},
      {"get_element_of_top_level_array", {"get", "[1].a"}, "[{\"a\":1},{\"a\":2}]", 0, "2\n", ""},
      {"get_pointer", {"get", "/items/1/qty", "order.json"}, "", 0, "1\n", ""},
      {"get_pointer_escapes", {"get", "/a~1b/~0"}, "{\"a/b\": {\"~\": [true]}}", 0, "[true]\n", ""},
      {"get_empty_pointer_is_the_document", {"get", ""}, "[1, 2.50]", 0, "[1,2.50]\n", ""},
      {"get_pointer_member_named_empty", {"get", "/"}, "{\"\": 3}", 0, "3\n", ""},
      {"get_pointer_leading_zero_reaches_nothing",
       {"get", "/01"},
       "[1, 2]",
       1,
       "",
       "zor: get: the path '/01' reaches nothing\n"},
      {"get_pointer_dash_reaches_nothing", {"get", "/-"}, "[1]", 1, "", "zor: get: the path '/-' reaches nothing\n"},
      {"get_pointer_bad_tilde",
       {"get", "/a~2"},
       "{}",
       1,
       "",
       "zor: get: the path '/a~2' fails at column 3: '~' must be followed by 0 or 1 in a JSON Pointer\n"},
      {"get_number_literal", {"get", "/0"}, "[1.0000000000000002e0]", 0, "1.0000000000000002e0\n", ""},
      {"get_last_of_duplicates", {"get", "a"}, "{\"a\": 1, \"a\": {\"b\": 2}}", 0, "{\"b\":2}\n", ""},
      {"get_last_element", {"get", "a[]"}, "{\"a\": [1, [2]]}", 0, "[2]\n", ""},
      {"get_lenient", {"get", "--lenient", "a.b"}, "{a: {b: [true]}}", 0, "[true]\n", ""},
      {"get_null_value", {"get", "a"}, "{\"a\": null}", 0, "null\n", ""},
      {"get_reaches_nothing",
       {"get", "items[5].name", "order.json"},
       "",
       1,
       "",
       "zor: get: the path 'items[5].name' reaches nothing\n"},
      {"get_through_a_scalar", {"get", "id.x", "order.json"}, "", 1, "", "zor: get: the path 'id.x' reaches nothing\n"},
      {"get_absent_member", {"get", "total", "order.json"}, "", 1, "", "zor: get: the path 'total' reaches nothing\n"},
      {"get_negative_index",
       {"get", "items[-1]", "order.json"},
       "",
       1,
       "",
       "zor: get: the path 'items[-1]' fails at column 7: an index must be a non-negative integer\n"},
      {"get_method_call",
       {"get", "a()"},
       "{}",
       1,
       "",
       "zor: get: the path 'a()' fails at column 2: method calls are not read by zor get\n"},
      {"get_bad_document",
       {"get", "id", "broken.json"},
       "",
       1,
       "",
       "zor: broken.json:2:8: expected ':' after a member name, found '7'\n"},
      {"get_without_path", {"get"}, "", 2, "", "zor: PATH is required (see 'zor --help')\n"},
      // validate
      {"validate_good", {"validate", "schema.json", "order.json"}, "", 0, "", ""},
      {"validate_every_violation",
       {"validate", "schema.json", "bad_order.json"},
       "",
       1,
       ".x: veUnexpectedField: a member the mapping does not name\n"
       ".items[0].name: veInvalidDataType: the kind does not fit the rule's type\n"
       ".items[1].name: veFieldNotFound: a member the mapping names is missing\n"
       ".id: veInvalidRange: the value is out of the range bounds\n",
       ""},
      {"validate_stdin_document", {"validate", "schema.json"}, "{\"id\": 3, \"items\": []}", 0, "", ""},
      {"validate_schema_not_an_object",
       {"validate", "-", "order.json"},
       "[1]",
       1,
       "(document): veRuleMalformated: the schema is unusable here\n",
       ""},
      {"validate_with_definitions",
       {"validate", "--defs", "defs.json", "inherit.json"},
       "[{\"name\": \"a\"}, {\"name\": 1}]",
       1,
       "[1].name: veInvalidDataType: the kind does not fit the rule's type\n",
       ""},
      {"validate_bad_schema_text",
       {"validate", "broken.json", "order.json"},
       "",
       1,
       "",
       "zor: broken.json:2:8: ':' expected after a member name\n"},
      {"validate_missing_schema",
       {"validate", "absent.json", "order.json"},
       "",
       3,
       "",
       "zor: cannot open absent.json: No such file or directory\n"},
      // the program
      {"no_command", {}, "", 2, "", "zor: A subcommand is required (see 'zor --help')\n"},
      {"unknown_command", {"frobnicate"}, "", 2, "", "zor: no command 'frobnicate' (see 'zor --help')\n"},
      {"unknown_option",
       {"fmt", "--bogus"},
       "",
       2,
       "",
       "zor: The following argument was not expected: --bogus (see 'zor --help')\n"},
      {"help_unknown_command", {"help", "nope"}, "", 2, "", "zor: help: no command 'nope'\n"},
  };
  // Where a report goes depends on the command: check writes broken texts to standard output
  // without a prefix, while fmt and get write them to standard error after "zor: ". The wording
  // differs as well: for the same missing colon at 2:8, validate says "':' expected after a member
  // name" and fmt says "expected ':' after a member name, found '7'". A change to one message
  // should not be carried over to the other rows unseen.
  return cases;
}

// This is the suite, not the struct of the same name in zortest, which this file calls Case. A
// using-declaration for zortest::CommandCase here would clash with it.
class CommandCase : public testing::TestWithParam<Case> {};

// RunCase makes a new folder, has WriteFixtures fill it and runs the program there, so no case
// sees what another one wrote and the rows can name the files without a path.
TEST_P(CommandCase, ExitStatusAndOutputs) {
  const Case& c = GetParam();
  const zortest::ZorRun run = zortest::RunCase(c, WriteFixtures);
  // The statuses in the table follow one scheme: 0 for success, 1 for a document, schema or path
  // that is at fault, 2 for a command line that is, and 3 for a file that cannot be opened or
  // read. When one run meets both kinds of trouble, 3 outweighs 1: check_missing_file_goes_on
  // still reports broken.json but ends with 3.
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  // Standard error is compared whole, so the rows hold complete messages with their line feed, and
  // an extra warning would fail them.
  EXPECT_EQ(run.err, c.err);
}

// CaseName takes each test's name from its row. GoogleTest refuses a repeated name or one with
// other characters than letters, digits and underscores, so a new row needs a name of its own in
// that form.
INSTANTIATE_TEST_SUITE_P(Zor, CommandCase, testing::ValuesIn(Cases()), zortest::CaseName);

// The help texts are searched for a few words and not compared whole, so their wording can change
// as long as the usage lines, options and command names stay.
TEST(ZorProgram, VersionAndHelp) {
  const zortest::ZorRun version = RunZor({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match only at the very start, so this asks whether the output begins
  // with "zor ". The version number after it is left open.
  EXPECT_EQ(version.out.rfind("zor ", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");

  const zortest::ZorRun help = RunZor({"help", "fmt"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: zor fmt"), std::string::npos) << help.out;
  // "Examples:" is not an option but the heading of the examples, which the help of fmt must have
  // as well.
  for (const char* option : {"--compact", "--indent", "--lenient", "--ascii", "--output", "--strict", "Examples:"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // The path of get can be written in two ways, as items[1].name or as /items/1/qty, and the help
  // has to mention the second by its name.
  const zortest::ZorRun get = RunZor({"help", "get"});
  EXPECT_NE(get.out.find("JSON Pointer"), std::string::npos) << get.out;

  // Both spellings must lead to the same overview, with its usage line and the name of each
  // subcommand. A new subcommand should be added to the inner list.
  for (const char* asked : {"--help", "help"}) {
    const zortest::ZorRun overview = RunZor({asked});
    EXPECT_EQ(overview.status, 0);
    EXPECT_NE(overview.out.find("Usage: zor [OPTIONS] SUBCOMMAND"), std::string::npos) << overview.out;
    // A failure prints the spelling asked for along with the missing command, since the same check
    // runs for both.
    for (const char* command : {"fmt", "check", "get", "validate", "datasets", "help"})
      EXPECT_NE(overview.out.find(command), std::string::npos) << asked << ": " << command;
  }

  // help takes a path of command names, so the page of a nested subcommand is reached by naming
  // its parent first.
  const zortest::ZorRun nested = RunZor({"help", "datasets", "import"});
  EXPECT_EQ(nested.status, 0);
  EXPECT_NE(nested.out.find("Usage: zor datasets import"), std::string::npos) << nested.out;
}

// The input is good JSON, so the only thing that can go wrong is the writing. If the program did
// not check its output, it would end with 0 here and the loss would go unseen.
TEST(ZorProgram, WriteFailureIsAnIoError) {
  // /dev/full takes no bytes: the output cannot be written.
  zortest::TempDir dir;
  // The redirection needs a shell, so this goes through RunShell. A pipeline's status is that of
  // its last command, which is zor and not printf.
  const zortest::ZorRun run = zortest::RunShell("printf '[1]' | zor fmt > /dev/full", dir.path().string());
  // The same status as for a file that cannot be read: 3 covers failures of input and output in
  // both directions.
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "zor: cannot write standard output: No space left on device\n");
}

}  // namespace
