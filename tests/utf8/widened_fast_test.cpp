// The widened and strict grammars' fast path over UTF-8 (RFC 8259 text read
// in one pass) against the tokenizer's reading it stands in for: on every
// text, under every flag, ParseUtf8 gives exactly what the tokenizer gives
// (the value's text and trees, code, fault, place and message), whether the
// fast path answered or left the text to the tokenizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "docjson.h"
#include "docjson/internal/utf8_widened.h"
#include "support/doc_trees.h"
#include "support/files.h"
#include "support/nested_text.h"

namespace {

using namespace docjson;
using namespace std::string_literals;

std::string Flags(bool strict, bool partial, TDocUtf8Check check) {
  return "strict " + std::to_string(strict) + ", partial " + std::to_string(partial) + ", check " +
         std::to_string(check);
}

void ExpectSameOutcome(const TDocParseResult& got, const TDocParseResult& want) {
  ASSERT_EQ(static_cast<bool>(got.Value), static_cast<bool>(want.Value)) << want.Message;
  if (want.Value) {
    EXPECT_EQ(got.Value->AsJSon(), want.Value->AsJSon());
    zortest::ExpectSameTree(got.Value, want.Value, "$");
    zortest::ExpectSameShape(got.Value, want.Value, "$");
  }
  EXPECT_EQ(got.Error, want.Error);
  EXPECT_EQ(got.Fault, want.Fault);
  EXPECT_EQ(got.Line, want.Line);
  EXPECT_EQ(got.Column, want.Column);
  EXPECT_EQ(got.Offset, want.Offset);
  EXPECT_EQ(got.Message, want.Message);
}

// Whether the fast path answers for `text` (as ParseUtf8 hands it on,
// without its mark).
bool FastPathAnswers(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  TDocParseResult ignored;
  return internal::ParseUtf8WidenedFast(text, ignored);
}

// ParseUtf8 against the tokenizer alone under every flag; returns whether
// the fast path answered.
bool ExpectSameAsTokenizer(const std::string& text) {
  for (bool strict : {false, true}) {
    for (bool partial : {false, true}) {
      for (TDocUtf8Check check : {ucReplace, ucRefuse}) {
        SCOPED_TRACE(Flags(strict, partial, check));
        ExpectSameOutcome(ParseUtf8(text, strict, partial, check),
                          internal::ParseUtf8Tokenized(text, strict, partial, check));
      }
    }
  }
  // The two-flag form and DVUtf8 take the same door.
  EXPECT_EQ(ParseUtf8(text).Column, internal::ParseUtf8Tokenized(text, false, true, ucReplace).Column);
  return FastPathAnswers(text);
}

// One long line: strings of characters of two to four bytes, tabs between
// the elements (every kind of column a block counts, past a block's counts
// in bytes), and line feeds every `perLine` elements (0: none).
std::string LongLines(int elements, int perLine) {
  std::string text = "[";
  for (int i = 0; i < elements; ++i) {
    text += "\"\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC a\",\t\t";
    if (perLine && i % perLine == perLine - 1) text += "\n";
  }
  return text + "0]\t";
}

using zortest::Nested;

struct Case {
  std::string text;
  bool fast;  // whether the fast path is meant to answer
};

TEST(Utf8WidenedFast, TrickyTextsReadAsTheTokenizerReadsThem) {
  const std::vector<Case> cases = {
      // The tokenizer's 32 levels: a value on level 31 at most.
      {Nested(30, "[", "1", "]"), true},
      {Nested(31, "[", "1", "]"), true},
      {Nested(31, "[", "", "]"), true},
      {Nested(32, "[", "", "]"), false},
      {Nested(32, "[", "1", "]"), false},
      {Nested(31, "{\"a\":", "{}", "}"), false},
      {Nested(30, "{\"a\":", "[1]", "}"), true},
      {Nested(31, "{\"a\":", "1", "}"), true},
      {Nested(32, "{\"a\":", "1", "}"), false},
      // Member names: escapes, and a name ending at its first escaped NUL.
      {R"({"a\u0000b": 1})", true},
      {R"({"\u0000": 1, "": 2})", true},
      {R"({"a\u0000b": 1, "a\u0000c": 2, "a": 3})", true},
      {R"({"v": "x\u0000y", "k\u0000": "\u0000"})", true},
      {R"(["\u0000", {"k": 1}])", true},
      {R"({"a\nb\"\\\/\t": 1, "\u00e9\ud83d\ude00": 2, "\u0041": 3})", true},
      // Lone surrogate escapes the tokenizer keeps.
      {R"(["\ud800"])", false},
      {R"(["\udc00"])", false},
      {R"({"\ud800x": 1})", false},
      {R"(["\ud800\u0041"])", false},
      {R"(["\ud83d\ude00"])", true},
      // A repeated name keeps its first place and its last value.
      {R"({"a": 1, "a": 2})", true},
      {R"({"b": 1, "a": [1], "c": 3, "a": {"x": 1, "x": 2}, "b": null})", true},
      {R"({"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k3":8,"k9":9,"k1":0})", true},
      // Numbers at every kind's edge.
      {"[0, -0, 0.0, -0.0, -0e0, 0e-5, 1.5, 1.50000, 1.0001, 1.00001, 1e3, 1E+3, 1e-3, 0.1e1]", true},
      {"[999999999999999999, 1000000000000000000, 9223372036854775807, 9223372036854775808]", true},
      {"[-9223372036854775808, -9223372036854775809, 18446744073709551616, 123456789012345678901234]", true},
      {"[922337203685477.5807, 922337203685477.5808, -922337203685477.5808, -922337203685477.5809]", true},
      {"[99999999999999.9999, 999999999999999999.1, 12345678901234567890.1234, 0.0001, 0.00001]", true},
      {"[1e400, -1e400, 1e-400, 4.9e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 5e-324]", true},
      {"[1e00001, 1e99999, 123456789012345678901234567890e-10, 0.12345678901234567890123]", true},
      {"[1e000001]", false},
      {"[" + std::string(70, '7') + "]", false},
      {"[+1]", false},
      {"[.5]", false},
      {"[5.]", false},
      {"[01]", false},
      {"[1e]", false},
      {"[1-2]", false},
      {"[-]", false},
      // What stands around the value.
      {"1", true},
      {"-0", true},
      {"1.25", true},
      {"1e5", true},
      {"true", true},
      {"false", true},
      {"null", true},
      {"\"s\"", true},
      {" 1 ", true},
      {"true\n", true},
      {"\t\"s\"\t", true},
      {"{}", true},
      {"[]  \r\n\t ", true},
      {"\xEF\xBB\xBF[1]", true},
      {"\xEF\xBB\xBF 7", true},
      {"\xEF\xBB\xBF\xEF\xBB\xBF[1]", false},
      {"\xEF\xBB\xBF", false},
      {"", false},
      {"   ", false},
      {"\t\n", false},
      {"[1] // x", false},
      {"[1] /* x */", false},
      {"[1] // 1", false},
      {"1 // 1", false},
      {"[1] // ]", false},
      {"{\"a\": 1} /* } */ }", false},
      {"[1] \"s\"", false},
      {"\"s\" 1", false},
      {"\"", false},
      {"[1] /", false},
      {"[1] x", false},
      {"[1] 2", false},
      {"[1]]", false},
      {"[1],", false},
      {"1 2", false},
      {"truex", false},
      {"nul", false},
      {"/* a */ [1]", false},
      {"\f[1]", false},
      {"\b[1]\b", false},
      {"[1]\x0B", false},
      // NULs: the tokenizer stops at one.
      {"[1]\0"s, false},
      {"[1]\0[2]"s, false},
      {"\0"s, false},
      {"1\0"s, false},
      {"[\"a\0b\"]"s, false},
      // Malformed UTF-8, and U+FFFD as it stands.
      {"[\"\xC3\"]", false},
      {"[\"\xED\xA0\x80\"]", false},
      {"[\"\xF4\x90\x80\x80\"]", false},
      {"[\"\xC0\xAF\"]", false},
      {"[\"\x80\"]", false},
      {"[1] \xC3", false},
      {"[\"\xEF\xBF\xBD\"]", true},
      // Every form's first and last character, and the noncharacters.
      {"[\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBE\xEF\xBF\xBF\xF0\x90\x80\x80"
       "\xF4\x8F\xBF\xBF\x7F\"]",
       true},
      {"{\"\xEF\xBF\xBD\": \"\xEF\xBF\xBD\"}", true},
      // The widened forms.
      {"{a: 1}", false},
      {"[abc]", false},
      {"['a']", false},
      {"{'a': 1}", false},
      {"[1,]", false},
      {"{\"a\": 1,}", false},
      {"[,]", false},
      {R"(["\x41"])", false},
      {R"(["\q"])", false},
      {"[\"a\tb\"]", false},
      {"[\"a\nb\"]", false},
      {"[True]", false},
      // Places: lines, tabs, carriage returns, characters of two to four
      // bytes on the last line, short and longer than a block.
      {"{\n\t\"a\": [1,\r\n 2]\n}", true},
      {"\t\t[1]\t", true},
      {"[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"]", true},
      {"\n\n[\"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\", \t\t\t 1, "
       "\"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xC3\xA9\xC3\xA9\"]\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t  ",
       true},
      {"[1,\n2,\n3]\n\n\n", true},
      {"[1,\r2]\r", true},
      {LongLines(2000, 0), true},
      {LongLines(2000, 7), true},
      {LongLines(2000, 1999), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExpectSameAsTokenizer(c.text), c.fast);
  }
}

TEST(Utf8WidenedFast, EveryCutOfADocument) {
  // A document cut at every byte (inside tokens, characters and escapes):
  // its start followed by nothing, white space, a comment or more text, and
  // the whole with a line feed and a tab put in at the cut.
  const std::string document =
      "{\"name\": \"Jos\xC3\xA9 \xF0\x9F\x98\x80\", \"n\": [1, -2.5, 1e3, 12345678901234567890, 0.0001, -0],\n"
      "\t\"esc\": \"\\u0041\\n\\\"\\ud83d\\ude00\", \"k\\u0000x\": true, \"e\": {}, \"a\": [[], [null, false]],\r\n"
      " \"n\": \"again\"}";
  int fastStarts = 0, fastInserts = 0;
  for (size_t cut = 0; cut <= document.size(); ++cut) {
    const std::string start = document.substr(0, cut);
    for (const std::string& after : {""s, " \n\t"s, " // c"s, " x"s}) {
      SCOPED_TRACE("cut at " + std::to_string(cut) + ", then '" + after + "'");
      fastStarts += ExpectSameAsTokenizer(start + after);
    }
    SCOPED_TRACE("a line feed and a tab at " + std::to_string(cut));
    fastInserts += ExpectSameAsTokenizer(start + "\n\t" + document.substr(cut));
  }
  EXPECT_EQ(fastStarts, 2);    // the whole document, alone and with white space after it
  EXPECT_GT(fastInserts, 60);  // wherever white space may stand
}

TEST(Utf8WidenedFast, ParserCorpusJsonTestSuiteAndSamples) {
  const std::filesystem::path root(ZOR_SOURCE_DIR);
  int files = 0, fast = 0;
  for (const char* folder : {"tests/docjson_parser/corpus", "tests/data/jsontestsuite/test_parsing"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      SCOPED_TRACE(entry.path().filename().string());
      fast += ExpectSameAsTokenizer(zortest::ReadFile(entry.path().string()));
      ++files;
    }
  }
  EXPECT_GT(files, 300);
  EXPECT_GT(fast, 100);  // the suite's y_ cases, most of them
  for (const char* name : {"canada", "citm_catalog", "twitter"}) {
    SCOPED_TRACE(name);
    const std::string bytes = zortest::ReadFile((root / "tests/data" / (std::string(name) + ".json")).string());
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(ExpectSameAsTokenizer(bytes));
    EXPECT_FALSE(ExpectSameAsTokenizer(bytes + "// x"));
    EXPECT_FALSE(ExpectSameAsTokenizer(bytes.substr(0, bytes.size() / 2)));
  }
}

}  // namespace
