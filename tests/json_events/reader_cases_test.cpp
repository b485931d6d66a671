// The event reader against a table of texts: what each valid one gives, and
// where and why each invalid one fails.
#include <gtest/gtest.h>

#include <cmath>

#include "json_events/event_dump.h"

namespace {

using zortest::Dump;

// Runs short JSON texts through the event reader and compares the outcome with hand-written
// expectations. The table tests go through Dump, which feeds a text as one piece, finishes it and
// renders the events up to the end or the first error as one line, so a row fixes event order,
// number kind and error position together. Tests that need converted values, UTF-16 text or the
// address of a view drive a reader directly: Feed, Finish, then Next, with the accessors read
// after the event they belong to. Each text gets a new reader, so no state passes between rows.
struct Case {
  // Becomes a string_view by way of a C string, so it ends at its first NUL and a row cannot hold
  // that byte.
  const char* text;
  // Every event but an error leaves a trailing space, so a valid row ends in one. Events given
  // before an error stay in front of the message.
  const char* events;  // the dump (see event_dump.h)
};

zor_json::ReaderOptions Lenient() {
  zor_json::ReaderOptions options;
  options.grammar = zor_json::Grammar::kLenient;
  return options;
}

TEST(EventReaderCases, StandardTextGivesItsEvents) {
  // The suffix follows the literal's form as well as its size: 3e2 is "=d" although its value is
  // whole, and 18446744073709551615 is "=I", an integer that does not fit int64_t. Duplicate names
  // are both reported.
  const Case kCases[] = {
      {R"({"a":[1,-2.5,3e2,true,false,null],"b":{}})", "{ n:a [ 1=i -2.5=d 3e2=d t f z ] n:b { } } "},
      {" \t\r\n 0 \n", "0=i "},
      {R"("")", "s: "},
      {R"("\"\\\/\b\f\n\r\t\u0041\u00e9\ud83d\ude00")", "s:\"\\/\b\f\n\r\tAé😀 "},
      {R"(["é漢😀"])", "[ s:é漢😀 ] "},
      {"-0", "-0=i "},
      {"9223372036854775807", "9223372036854775807=i "},
      {"-9223372036854775808", "-9223372036854775808=i "},
      {"18446744073709551615", "18446744073709551615=I "},
      {R"({"a":1,"a":2})", "{ n:a 1=i n:a 2=i } "},
      {"\xEF\xBB\xBF[]", "[ ] "},
  };
  // All rows fail on this one line, so the text is streamed to tell them apart.
  for (const Case& c : kCases) EXPECT_EQ(Dump(c.text), c.events) << c.text;
}

TEST(EventReaderCases, InvalidTextFailsWithWhatWasExpectedAndWhere) {
  const Case kCases[] = {
      {"", "error: no value @1:1#0"},
      {"  \n ", "error: no value @2:2#4"},
      {"[1,2}", "[ 1=i 2=i error: expected ',' or ']' after an array element, found '}' @1:5#4"},
      {"[1,]", "[ 1=i error: expected a value after ',', found ']' @1:4#3"},
      {"[1 2]", "[ 1=i error: expected ',' or ']' after an array element, found '2' @1:4#3"},
      {"{\"a\" 1}", "{ n:a error: expected ':' after a member name, found '1' @1:6#5"},
      {"{\"a\":1,}", "{ n:a 1=i error: expected a member name in double quotes after ',', found '}' @1:8#7"},
      {"{'a':1}", "{ error: expected a member name in double quotes or '}', found ''' @1:2#1"},
      {"{\"a\":1 \"b\":2}", "{ n:a 1=i error: expected ',' or '}' after a member value, found '\"' @1:8#7"},
      {"[\n\t\"é\", x]", "[ s:é error: expected a value after ',', found 'x' @2:7#9"},
      {"01", "error: a number cannot start with a 0 followed by a digit @1:2#1"},
      {"1e", "error: expected a digit in the exponent, found the end of the text @1:3#2"},
      {"-", "error: expected a digit after '-', found the end of the text @1:2#1"},
      {"[1.]", "[ error: expected a digit after the decimal point, found ']' @1:4#3"},
      {"[.5]", "[ error: expected a value or ']', found '.' @1:2#1"},
      {"[tru]", "[ error: expected 'true', found ']' @1:5#4"},
      {"nul", "error: expected 'null', found the end of the text @1:4#3"},
      {"\"\\x41\"",
       "error: expected an escape ('\"', '\\', '/', 'b', 'f', 'n', 'r', 't' or 'u') after '\\', found 'x' @1:3#2"},
      {"\"a\tb\"", "error: a control character must be escaped in a string, found U+0009 @1:3#2"},
      {"\"\\u12g4\"", "error: expected a hexadecimal digit in a '\\u' escape, found 'g' @1:6#5"},
      {"\"abc", "error: expected '\"' to end the string, found the end of the text @1:5#4"},
      {"[\"\\ud800\"]", "[ error: a lone surrogate escape in a string @1:3#2"},
      {"[\"\xC3\"]", "[ error: invalid UTF-8 @1:3#2"},
      {"[\"\xED\xA0\x80\"]", "[ error: invalid UTF-8 @1:3#2"},
      {"\xFF", "error: expected a value, found the byte 0xFF @1:1#0"},
      {"[] x", "[ ] error: expected the end of the text after the value, found 'x' @1:4#3"},
      {"[1] // c", "[ 1=i ] error: expected the end of the text after the value, found '/' @1:5#4"},
      {"{a:1}", "{ error: expected a member name in double quotes or '}', found 'a' @1:2#1"},
      {"[", "[ error: expected a value or ']', found the end of the text @1:2#1"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Dump(c.text), c.events) << c.text;
}

TEST(EventReaderCases, LenientGrammarReadsTheWidenedForms) {
  // An empty place before a comma gives an empty string, but a comma before the closing bracket
  // adds nothing. The unquoted name "c d " keeps its last space, hence two spaces in the dump,
  // while the unquoted value "x y" loses its own. A letter after null makes it text; a digit ends
  // the keyword and then fails.
  const Case kCases[] = {
      {"// c\n[1, /* x */ 2,] /**/", "[ 1=i 2=i ] "},
      {"{a: 'it\"s', 'b':\"q'\", c d :x y }", "{ n:a s:it\"s n:b s:q' n:c d  s:x y } "},
      {"[a b , c]", "[ s:a b s:c ] "},
      {"[,]", "[ s: ] "},
      {"[1,,2]", "[ 1=i s: 2=i ] "},
      {"[True, nullx, null]", "[ s:True s:nullx z ] "},
      {"[\"\\q\\x41\"]", "[ s:qA ] "},
      {"[5., -.5]", "[ 5.=d -.5=d ] "},
      {"abc}", "s:abc} "},
      {"\b[\f]", "[ ] "},
      {"[null1]", "[ z error: expected ',' or ']' after an array element, found '1' @1:6#5"},
      {"/ ", "error: expected '*' or '/' after '/' to start a comment, found ' ' @1:2#1"},
      {"[1 /* a **/", "[ 1=i error: expected '*/' to end the comment, found the end of the text @1:12#11"},
      {"", "error: no value @1:1#0"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Dump(c.text, Lenient()), c.events) << c.text;
}

TEST(EventReaderCases, NumbersGiveTheirValue) {
  struct Number {
    const char* text;
    bool has_int64;
    // Compared only when has_int64 is true; the other rows put 0 here.
    int64_t int_value;
    double double_value;
  };
  // INT64_MAX and the integer after it round to the same double, 2^63, so only HasInt64 separates
  // those two rows.
  const Number kNumbers[] = {
      {"0.30000000000000004", false, 0, 0.30000000000000004},
      {"-65.61361699999998", false, 0, -65.61361699999998},
      {"9223372036854775807", true, INT64_MAX, 9223372036854775807.0},
      {"9223372036854775808", false, 0, 9223372036854775808.0},
      {"-18446744073709551616", false, 0, -18446744073709551616.0},
      {"123456789012345678901234567890", false, 0, 1.2345678901234568e29},
      {"1.7976931348623157e308", false, 0, 1.7976931348623157e308},
      {"4.9e-324", false, 0, 4.9e-324},
      {"1e-400", false, 0, 0.0},
  };
  for (const Number& n : kNumbers) {
    zor_json::EventReader reader;
    reader.Feed(n.text);
    // A bare number has no delimiter after it, so only Finish tells the reader that no more digits
    // follow.
    reader.Finish();
    ASSERT_EQ(reader.Next(), zor_json::Event::kNumber) << n.text;
    EXPECT_EQ(reader.Text(), n.text);
    EXPECT_EQ(reader.HasInt64(), n.has_int64) << n.text;
    if (n.has_int64) {
      EXPECT_EQ(reader.Int64(), n.int_value) << n.text;
    }
    // The comparison has no tolerance, so a neighbouring double fails. It does take 0.0 and -0.0
    // as equal, which is why the sign is checked separately below.
    EXPECT_EQ(reader.Double(), n.double_value) << n.text;
  }
  zor_json::EventReader reader;
  reader.Feed("[-0, 1e400]");
  reader.Finish();
  reader.Next();
  ASSERT_EQ(reader.Next(), zor_json::Event::kNumber);
  EXPECT_TRUE(std::signbit(reader.Double()));
  ASSERT_EQ(reader.Next(), zor_json::Event::kNumber);
  // A literal too large for a double is still a number event, with an infinite value, not an
  // error.
  EXPECT_TRUE(std::isinf(reader.Double()));
}

TEST(EventReaderCases, OptionsReplaceMalformedUtf8AndGiveUtf16) {
  zor_json::ReaderOptions replace;
  replace.invalid_utf8 = zor_json::Utf8Policy::kReplace;
  // Each of the two bad bytes gets its own U+FFFD, and so does the lone surrogate escape. The
  // literal is split before b because a C++ hex escape would take that letter as another digit.
  EXPECT_EQ(Dump("[\"a\xC3\xFF"
                 "b\", \"\\udc00\"]",
                 replace),
            "[ s:a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b s:\xEF\xBF\xBD ] ");

  zor_json::ReaderOptions utf16;
  // With UTF-16 output a lone surrogate escape passes through as a unit, though the same escape is
  // an error under the default options.
  utf16.utf16 = true;
  zor_json::EventReader reader(utf16);
  reader.Feed(R"(["é\ud83d\ude00", "\ud800x"])");
  reader.Finish();
  reader.Next();
  ASSERT_EQ(reader.Next(), zor_json::Event::kString);
  EXPECT_EQ(reader.Text16(), u"é\U0001F600");
  ASSERT_EQ(reader.Next(), zor_json::Event::kString);
  EXPECT_EQ(reader.Text16(), std::u16string_view(u"\xD800x", 2));
}

TEST(EventReaderCases, DepthLimitRefusesTheContainerPastIt) {
  zor_json::ReaderOptions limited;
  limited.max_depth = 2;
  EXPECT_EQ(Dump("[[1]]", limited), "[ [ 1=i ] ] ");
  // Arrays and objects count alike, and the error points at the bracket that opens the third
  // level, after the name event has been given.
  EXPECT_EQ(Dump("[{\"a\":[]}]", limited), "[ { n:a error: more than 2 nested containers @1:7#6");
}

// A string without escapes is a view of the text itself: no copy.
TEST(EventReaderCases, PlainStringsViewTheInput) {
  const std::string text = R"(["plain", "esc\n"])";
  zor_json::EventReader reader;
  reader.Feed(text);
  reader.Finish();
  reader.Next();
  ASSERT_EQ(reader.Next(), zor_json::Event::kString);
  // Comparing addresses proves that nothing was copied: the view starts 2 bytes in, past the
  // bracket and the quote.
  EXPECT_EQ(reader.Text().data(), text.data() + 2);
  ASSERT_EQ(reader.Next(), zor_json::Event::kString);
  EXPECT_EQ(reader.Text(), "esc\n");
}

}  // namespace
