// `zor check` positions: for each broken text, the line, the column and the
// tokenizer's message it reports.
#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "zor_cli/run_zor.h"

namespace {

// Runs the zor program on one broken document per row and pins the line it prints. Each row's text
// is written to doc.json in a fresh temporary directory, checked there with or without the strict
// flag, and compared with the expected position and message. The rows at the end supply the data,
// and their names become the test names.
struct Broken {
  const char* name;
  std::string text;
  bool strict;
  std::string where;  // "LINE:COLUMN: message"
};

// googletest finds this by argument lookup, so it has to stay in the namespace of Broken. It
// prints the name because the text can hold line breaks and a zero byte.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

// The 32 brackets fill columns 1 to 32, so the error is reported at the number in column 33.
const std::string kDeep = std::string(32, '[') + "1" + std::string(32, ']');

class CheckPosition : public testing::TestWithParam<Broken> {};

TEST_P(CheckPosition, ReportsLineColumnAndMessage) {
  const Broken& b = GetParam();
  zortest::TempDir dir;
  zortest::WriteFile(dir.File("doc.json"), b.text);
  std::vector<std::string> args{"check"};
  if (b.strict) args.push_back("--strict");
  args.push_back("doc.json");
  const zortest::ZorRun run = zortest::RunZor(args, "", dir.path().string());
  EXPECT_EQ(run.status, 1);
  // The whole output is compared, so a second reported line would fail too.
  EXPECT_EQ(run.out, "doc.json:" + b.where + "\n");
  EXPECT_EQ(run.err, "");
}

// Columns start at 1 and a tab takes four, so the 2 after a tab, a bracket, a 1 and a space is at
// column 8. CR LF counts as one line break. Text that ends too early is reported one past its last
// character. The row with a zero byte passes its length, as the string would otherwise stop there.
INSTANTIATE_TEST_SUITE_P(
    Zor, CheckPosition,
    testing::Values(
        Broken{"missing_colon", "{\"a\" 1}", false, "1:6: ':' expected after a member name"},
        Broken{"missing_comma_in_object", "{\"a\":1 \"b\":2}", false, "1:8: ',' or '}' expected after a member value"},
        Broken{"missing_comma_in_array", "[1 2]", false, "1:4: ',' or ']' expected after an array element"},
        Broken{"third_line", "{\n  \"a\": 1,\n  \"b\" 2\n}", false, "3:7: ':' expected after a member name"},
        Broken{"crlf_lines", "[\r\n1,\r\n2 3]", false, "3:3: ',' or ']' expected after an array element"},
        Broken{"tab_counts_four", "\t[1 2]", false, "1:8: ',' or ']' expected after an array element"},
        Broken{"unclosed_string", "[\"abc", false, "1:6: the text ended inside a value, string or comment"},
        Broken{"unclosed_array", "[1,\n2", false, "2:2: ',' or ']' expected after an array element"},
        Broken{"unclosed_comment", "/* note\n{}", false, "2:3: the text ended inside a value, string or comment"},
        Broken{"lone_slash", "[1, / 2]", false, "1:6: '*' or '/' expected after '/'"},
        Broken{"bad_unicode_escape", "\"\\u12x4\"", false, "1:6: bad escape digit, or unquoted text in strict mode"},
        Broken{"too_deep", kDeep, false, "1:33: values are nested too deeply"},
        Broken{"lone_open_brace", "{", false, "1:2: a member name cannot start here"},
        Broken{"strict_unquoted_name", "{\n a: 1}", true, "2:2: a member name cannot start here"},
        Broken{"strict_unquoted_text", "[1, two]", true, "1:8: bad escape digit, or unquoted text in strict mode"},
        Broken{"data_after_value", "{}\n\n  x", false, "3:3: data after the value"},
        Broken{"nul_inside_text", std::string("[1]\0[2]", 7), false, "1:4: data after the value"}),
    [](const testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

}  // namespace
