// zor patch, zor merge-patch and zor diff: exit status and outputs, member
// order, exact numbers, and diff -> patch over twitter.json.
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

// Fills the temporary folder of one case with the documents and patches that the table names by
// bare file name. RunCase receives this function as an argument, so a file added here can be used
// by every row.
void WriteFixtures(const zortest::TempDir& dir) {
  // Member order matters here: b, a, n is the order in which the expected outputs list the members
  // that survive.
  zortest::WriteFile(dir.File("doc.json"), R"({"b": 1, "a": [1, 2], "n": {"x": true}})");
  // Literals that a pass through a double would change or strain: 9007199254740993 is 2^53 + 1,
  // which a double cannot hold, 18446744073709551615 is the largest unsigned 64-bit value, 1E400
  // is beyond the range of a double, and -0 loses its sign if read as an integer.
  zortest::WriteFile(dir.File("numbers.json"),
                     R"({"x": 0.30000000000000004, "big": 18446744073709551615, "odd": 9007199254740993, "neg": -0,
                         "tiny": 5e-324, "e": 1E400})");
  zortest::WriteFile(dir.File("ops.json"), R"([{"op": "add", "path": "/c", "value": 0.1},
                                               {"op": "remove", "path": "/a/0"},
                                               {"op": "replace", "path": "/b", "value": "one"}])");
  // The first operation succeeds and the second fails, because /b holds 1 and not 2. The case
  // using it expects empty output, so the half-patched document must not be printed.
  zortest::WriteFile(dir.File("failing.json"), R"([{"op": "add", "path": "/c", "value": 1},
                                                   {"op": "test", "path": "/b", "value": 2}])");
  // The comma in column 14 promises another member, so the error is reported at the bracket in
  // column 15.
  zortest::WriteFile(dir.File("broken.json"), "[{\"op\": \"add\",]");
  // Covers the three merge outcomes: null removes b, the nested object is merged into n so that x
  // survives beside y, and the new member m goes to the end.
  zortest::WriteFile(dir.File("merge.json"), R"({"b": null, "n": {"y": [1]}, "m": 2})");
  // The members stand in another order than in doc.json. The expected diff names just /a/2 and
  // /n/x, so a change of order alone yields no operation.
  zortest::WriteFile(dir.File("other.json"), R"({"a": [1, 2, 3], "n": {"x": false}, "b": 1})");
}

// Each row gives the case name, arguments, standard input, exit status, standard output and
// standard error, in that order. Two rows need care. In patch_writes_new_numbers_exact, 1.50 from
// the patch is written as 1.5, and copying 1E400 gives 1.7976931348623157e+308, the largest finite
// double, while the untouched member keeps its spelling. In diff_equal, 1.0 equals 1 and members
// are matched by name, so the patch is empty.
const std::vector<Case>& Cases() {
  // A function-local static is built on the first call, so the table is ready whenever the suite
  // instantiation asks for it, and the returned reference stays valid.
  static const std::vector<Case> cases = {
      {"patch_indented",
       {"patch", "doc.json", "ops.json"},
       "",
       0,
       "{\n  \"b\": \"one\",\n  \"a\": [\n    2\n  ],\n  \"n\": {\n    \"x\": true\n  },\n  \"c\": 0.1\n}\n",
       ""},
      {"patch_compact_from_stdin",
       {"patch", "--compact", "doc.json", "-"},
       R"([{"op": "move", "from": "/b", "path": "/z"}, {"op": "copy", "from": "/n", "path": "/a/-"}])",
       0,
       "{\"a\":[1,2,{\"x\":true}],\"n\":{\"x\":true},\"z\":1}\n",
       ""},
      {"patch_keeps_unchanged_number_literals",
       {"patch", "--compact", "numbers.json", "-"},
       "[]",
       0,
       "{\"x\":0.30000000000000004,\"big\":18446744073709551615,\"odd\":9007199254740993,\"neg\":-0,"
       "\"tiny\":5e-324,\"e\":1E400}\n",
       ""},
      {"patch_writes_new_numbers_exact",
       {"patch", "--compact", "numbers.json", "-"},
       R"([{"op": "add", "path": "/y", "value": 1.50}, {"op": "copy", "from": "/odd", "path": "/z"},
           {"op": "replace", "path": "/big", "value": 18446744073709551615}, {"op": "copy", "from": "/e", "path": "/f"},
           {"op": "remove", "path": "/x"}, {"op": "remove", "path": "/tiny"}])",
       0,
       "{\"big\":18446744073709551615,\"odd\":9007199254740993,\"neg\":-0,\"e\":1E400,\"y\":1.5,"
       "\"z\":9007199254740993,\"f\":1.7976931348623157e+308}\n",
       ""},
      {"patch_failure_prints_nothing",
       {"patch", "doc.json", "failing.json"},
       "",
       1,
       "",
       "zor: patch: operation 1 (test): the value at \"/b\" is not equal to the one given\n"},
      {"patch_unknown_op",
       {"patch", "doc.json", "-"},
       R"([{"op": "rename", "path": "/b"}])",
       1,
       "",
       "zor: patch: operation 0 (rename): unknown op\n"},
      {"patch_bad_pointer",
       {"patch", "doc.json", "-"},
       R"([{"op": "remove", "path": "/a/01"}])",
       1,
       "",
       "zor: patch: operation 0 (remove): \"01\" is not an index of the array at \"/a\"\n"},
      {"patch_not_json",
       {"patch", "doc.json", "broken.json"},
       "",
       1,
       "",
       "zor: broken.json:1:15: expected a member name in double quotes after ',', found ']'\n"},
      {"patch_stdin_twice", {"patch", "-", "-"}, "[]", 2, "", ""},
      {"merge_patch_keeps_order",
       {"merge-patch", "--compact", "doc.json", "merge.json"},
       "",
       0,
       "{\"a\":[1,2],\"n\":{\"x\":true,\"y\":[1]},\"m\":2}\n",
       ""},
      {"merge_patch_replaces_with_a_scalar", {"merge-patch", "doc.json", "-"}, "\"s\"", 0, "\"s\"\n", ""},
      {"diff_equal", {"diff", "doc.json", "-"}, R"({"n": {"x": true}, "a": [1.0, 2], "b": 1})", 0, "[]\n", ""},
      {"diff_changes",
       {"diff", "--compact", "doc.json", "other.json"},
       "",
       0,
       "[{\"op\":\"add\",\"path\":\"/a/2\",\"value\":3},{\"op\":\"replace\",\"path\":\"/n/x\",\"value\":false}]\n",
       ""},
      {"diff_indented",
       {"diff", "doc.json", "-"},
       R"({"b": 2, "a": [1, 2], "n": {"x": true}})",
       0,
       "[\n  {\n    \"op\": \"replace\",\n    \"path\": \"/b\",\n    \"value\": 2\n  }\n]\n",
       ""},
  };
  return cases;
}

// Adds nothing to the base class; it ties the parameter type to the suite name that TEST_P and the
// instantiation below share.
class PatchCommandCase : public testing::TestWithParam<Case> {};

TEST_P(PatchCommandCase, ExitStatusAndOutputs) {
  const Case& c = GetParam();
  const zortest::ZorRun run = zortest::RunCase(c, WriteFixtures);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  // The row with status 2 leaves its error text empty, and the message is searched for a phrase
  // instead. A new row with status 2 must mention standard input too, or this branch has to
  // change. Other rows compare the error text exactly, so an empty one demands silence.
  if (c.status == 2)
    EXPECT_NE(run.err.find("standard input"), std::string::npos) << run.err;
  else
    EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Zor, PatchCommandCase, testing::ValuesIn(Cases()), zortest::CaseName);

// An edited twitter.json: zor diff, then zor patch with what it printed,
// gives the edited document byte for byte (member order and numbers kept).
TEST(ZorPatchCommands, DiffThenPatchGivesTheEditedDocument) {
  zortest::TempDir dir;
  const std::string twitter = std::string(ZOR_SOURCE_DIR) + "/tests/data/twitter.json";
  // Operations apply one after another, so each index refers to the array as the earlier ones left
  // it: once /statuses/10 is removed, /statuses/20 is the element that began at 21. The final move
  // takes the first element to the end and shifts the rest down by one, which makes the diff deal
  // with moved array elements.
  const std::string edits = R"([{"op": "replace", "path": "/statuses/3/text", "value": "changed"},
      {"op": "remove", "path": "/statuses/10"}, {"op": "add", "path": "/statuses/20/user/extra", "value": [1.5]},
      {"op": "move", "from": "/statuses/0", "path": "/statuses/-"}])";
  const zortest::ZorRun edited = RunZor({"patch", twitter, "-"}, edits);
  // The later steps feed on this output, so a failure ends the test here instead of causing
  // misleading mismatches below.
  ASSERT_EQ(edited.status, 0) << edited.err;
  zortest::WriteFile(dir.File("edited.json"), edited.out);
  const zortest::ZorRun diff = RunZor({"diff", twitter, dir.File("edited.json")});
  ASSERT_EQ(diff.status, 0) << diff.err;
  const zortest::ZorRun patched = RunZor({"patch", twitter, "-"}, diff.out);
  ASSERT_EQ(patched.status, 0) << patched.err;
  // Compares bytes, which is stricter than the diff below: diff accepts reordered members and 1.0
  // for 1.
  EXPECT_EQ(patched.out, edited.out);
  const zortest::ZorRun again = RunZor({"diff", "--compact", dir.File("edited.json"), "-"}, patched.out);
  EXPECT_EQ(again.out, "[]\n");
}

// The patch commands write as zor fmt does: an empty patch gives fmt's text.
TEST(ZorPatchCommands, AnEmptyPatchWritesWhatFmtWrites) {
  for (const char* sample : {"twitter", "citm_catalog", "canada"}) {
    const std::string file = std::string(ZOR_SOURCE_DIR) + "/tests/data/" + sample + ".json";
    const zortest::ZorRun fmt = RunZor({"fmt", file});
    const zortest::ZorRun patched = RunZor({"patch", file, "-"}, "[]");
    ASSERT_EQ(patched.status, 0) << patched.err;
    // Compares inside EXPECT_TRUE so that a failure prints the sample name and not two whole
    // documents.
    EXPECT_TRUE(patched.out == fmt.out) << sample;
    // A merge patch without members changes nothing in an object, so it serves as the counterpart
    // of the empty operation list, this time in the compact layout.
    const zortest::ZorRun merged = RunZor({"merge-patch", "--compact", file, "-"}, "{}");
    const zortest::ZorRun compact = RunZor({"fmt", "--compact", file});
    EXPECT_TRUE(merged.out == compact.out) << sample;
  }
}

TEST(ZorPatchCommands, HelpGivesExamples) {
  for (const char* command : {"patch", "merge-patch", "diff"}) {
    const zortest::ZorRun help = RunZor({"help", command});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find(std::string("Usage: zor ") + command), std::string::npos) << help.out;
    // The two leading spaces tell an indented example from the usage line, where a single space
    // precedes the program name. The trailing space requires arguments after the command.
    EXPECT_NE(help.out.find(std::string("  zor ") + command + " "), std::string::npos) << help.out;
  }
}

}  // namespace
