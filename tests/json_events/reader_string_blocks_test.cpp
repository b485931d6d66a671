// Strings through the event reader's block scanning (sixteen bytes a step up
// to a quote, a backslash, a control character or a byte beyond ASCII, then
// runs of multi-byte characters one after the other): each special part at
// every offset of a 32-byte block, whole and cut at every byte, against the
// text the parts decode to, and malformed UTF-8 after such a run placed
// exactly.
#include <gtest/gtest.h>

#include <string>

#include "json_events/event_dump.h"

namespace {

using zortest::Dump;
using zortest::DumpPieces;

struct Part {
  const char* raw;      // as written in the string
  const char* decoded;  // what Text() holds for it
};

const Part kParts[] = {
    {"\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\xC3\xA9\xE6\xBC\xA2",
     "\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\xC3\xA9\xE6\xBC\xA2"},
    {"\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2",
     "\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2"},
    {"\\n", "\n"},
    {"\\\"", "\""},
    {"\\u00e9\xE6\xBC\xA2", "\xC3\xA9\xE6\xBC\xA2"},
    {"\xE6\xBC\xA2\\\\", "\xE6\xBC\xA2\\"},
    {"", ""},
};

TEST(EventReaderStringBlocks, EveryPartAtEveryOffsetOfABlock) {
  for (size_t offset = 0; offset < 32; ++offset) {
    for (const Part& part : kParts) {
      for (const size_t after : {size_t{0}, size_t{1}, size_t{17}}) {
        const std::string before(offset, 'a'), rest(after, 'b');
        const std::string text = "[\"" + before + part.raw + rest + "\"]";
        const std::string expected = "[ s:" + before + part.decoded + rest + " ] ";
        ASSERT_EQ(Dump(text), expected) << "offset " << offset;
        for (size_t cut = 0; cut <= text.size(); ++cut) {
          const std::string_view view(text);
          ASSERT_EQ(DumpPieces({view.substr(0, cut), view.substr(cut)}), expected)
              << "offset " << offset << " cut at " << cut;
        }
      }
    }
  }
}

// A malformed sequence right after a run of good ones: the error names the
// first bad byte, its column counting characters; with kReplace it reads as
// one U+FFFD and the string goes on.
TEST(EventReaderStringBlocks, MalformedUtf8AfterARunIsPlacedExactly) {
  const std::string run = "\xE6\xBC\xA2\xC3\xA9";  // two characters, five bytes
  zor_json::ReaderOptions replace;
  replace.invalid_utf8 = zor_json::Utf8Policy::kReplace;
  for (size_t offset = 0; offset < 20; ++offset) {
    for (const std::string bad : {"\xE6\xBC", "\x80", "\xF0\x9F\x98", "\xC0\xAF"}) {
      const std::string before(offset, 'a');
      const std::string text = "[\"" + before + run + bad + "z\"]";
      const size_t at = 2 + offset + run.size();
      const std::string error =
          "error: invalid UTF-8 @1:" + std::to_string(2 + offset + 2 + 1) + "#" + std::to_string(at);
      ASSERT_EQ(Dump(text), "[ " + error) << "offset " << offset;
      const std::string replaced = Dump(text, replace);
      EXPECT_EQ(replaced.rfind("[ s:" + before + run + "\xEF\xBF\xBD", 0), 0u) << replaced;
      for (size_t cut = 0; cut <= text.size(); ++cut) {
        const std::string_view view(text);
        ASSERT_EQ(DumpPieces({view.substr(0, cut), view.substr(cut)}), "[ " + error)
            << "offset " << offset << " cut at " << cut;
        ASSERT_EQ(DumpPieces({view.substr(0, cut), view.substr(cut)}, replace), replaced)
            << "offset " << offset << " cut at " << cut;
      }
    }
  }
}

}  // namespace
