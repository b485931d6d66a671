// `zor check` positions: for each broken text, the line, the column (in
// characters, a tab counting one) and the message it reports.
#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "zor_cli/run_zor.h"

namespace {

// A case runs from its text to one exact report line: the test writes `text` to doc.json, adds
// --lenient if `lenient` is set, and puts "doc.json:" in front of `where`. `name` becomes the end
// of the test's name, so it must be unique in the table and hold only letters, digits and
// underscores.
struct Broken {
  const char* name;
  // A std::string and not a C string, so that a text can hold a NUL: nul_inside_text passes its
  // length, 3 + 1 + 3 = 7 bytes, or the text would end after "[1]".
  std::string text;
  bool lenient;
  std::string where;  // "LINE:COLUMN: message"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Broken. Without it a failing case is shown as a dump of the struct's bytes.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

class CheckPosition : public testing::TestWithParam<Broken> {};

// The program runs inside the new folder and gets the bare file name, which is why the report
// starts with "doc.json:" and not with a path.
TEST_P(CheckPosition, ReportsLineColumnAndMessage) {
  const Broken& b = GetParam();
  zortest::TempDir dir;
  zortest::WriteFile(dir.File("doc.json"), b.text);
  std::vector<std::string> args{"check"};
  if (b.lenient) args.push_back("--lenient");
  args.push_back("doc.json");
  const zortest::ZorRun run = zortest::RunZor(args, "", dir.path().string());
  EXPECT_EQ(run.status, 1);
  // The whole output is compared, so a second report for the same text fails the case too. The
  // report belongs on standard output, and standard error stays empty.
  EXPECT_EQ(run.out, "doc.json:" + b.where + "\n");
  EXPECT_EQ(run.err, "");
}

// Lines and columns count from 1. In columns_count_characters the '2' is the seventh character,
// though its byte is the tenth, as the two letters before it take two and three bytes. Where the
// text ends too early, the place is one past the last character: five characters in
// unclosed_string give 1:6.
INSTANTIATE_TEST_SUITE_P(
    Zor, CheckPosition,
    testing::Values(
        Broken{"missing_colon", "{\"a\" 1}", false, "1:6: expected ':' after a member name, found '1'"},
        Broken{"missing_comma_in_object", "{\"a\":1 \"b\":2}", false,
               "1:8: expected ',' or '}' after a member value, found '\"'"},
        Broken{"missing_comma_in_array", "[1 2]", false, "1:4: expected ',' or ']' after an array element, found '2'"},
        Broken{"wrong_closer", "[1,2}", false, "1:5: expected ',' or ']' after an array element, found '}'"},
        Broken{"third_line", "{\n  \"a\": 1,\n  \"b\" 2\n}", false, "3:7: expected ':' after a member name, found '2'"},
        Broken{"crlf_lines", "[\r\n1,\r\n2 3]", false, "3:3: expected ',' or ']' after an array element, found '3'"},
        Broken{"tab_counts_one", "\t[1 2]", false, "1:5: expected ',' or ']' after an array element, found '2'"},
        Broken{"columns_count_characters", "[\"\xC3\xA9\xE6\xBC\xA2\" 2]", false,
               "1:7: expected ',' or ']' after an array element, found '2'"},
        Broken{"unclosed_string", "[\"abc", false, "1:6: expected '\"' to end the string, found the end of the text"},
        Broken{"unclosed_array", "[1,\n2", false,
               "2:2: expected ',' or ']' after an array element, found the end of the text"},
        Broken{"raw_tab_in_string", "[\"a\tb\"]", false,
               "1:4: a control character must be escaped in a string, found U+0009"},
        Broken{"bad_escape", "[\"\\x41\"]", false,
               "1:4: expected an escape ('\"', '\\', '/', 'b', 'f', 'n', 'r', 't' or 'u') after '\\', found 'x'"},
        Broken{"bad_unicode_escape", "\"\\u12x4\"", false,
               "1:6: expected a hexadecimal digit in a '\\u' escape, found 'x'"},
        Broken{"leading_zero", "[01]", false, "1:3: a number cannot start with a 0 followed by a digit"},
        Broken{"bare_exponent", "[1e]", false, "1:4: expected a digit in the exponent, found ']'"},
        Broken{"bad_word", "[tru]", false, "1:5: expected 'true', found ']'"},
        Broken{"single_quotes", "{'a':1}", false, "1:2: expected a member name in double quotes or '}', found '''"},
        Broken{"comment", "[1] // note", false, "1:5: expected the end of the text after the value, found '/'"},
        Broken{"unquoted_name", "{\n a: 1}", false, "2:2: expected a member name in double quotes or '}', found 'a'"},
        Broken{"lone_open_brace", "{", false,
               "1:2: expected a member name in double quotes or '}', found the end of the text"},
        Broken{"data_after_value", "{}\n\n  x", false, "3:3: expected the end of the text after the value, found 'x'"},
        Broken{"nul_inside_text", std::string("[1]\0[2]", 7), false,
               "1:4: expected the end of the text after the value, found U+0000"},
        Broken{"lenient_unclosed_comment", "/* note\n{}", true,
               "2:3: expected '*/' to end the comment, found the end of the text"},
        Broken{"lenient_lone_slash", "[1, / 2]", true,
               "1:6: expected '*' or '/' after '/' to start a comment, found ' '"},
        Broken{"lenient_missing_colon", "{\n a 1}", true,
               "2:6: expected ':' after a member name, found the end of the text"}),
    [](const testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

}  // namespace
