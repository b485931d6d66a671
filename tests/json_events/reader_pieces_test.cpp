// The event reader over text in pieces: every split of a sample gives the
// events of the whole, and nesting a million levels deep is read in little
// memory.
#include <gtest/gtest.h>
#include <malloc.h>

#include "json_events/event_dump.h"
#include "support/files.h"

namespace {

using zortest::Dump;
using zortest::DumpPieces;

// Every kind of token, escapes and multi-byte characters, numbers at the
// end of the text.
const std::string kSample =
    "\xEF\xBB\xBF{\"name\": \"Jos\\u00e9 \\\"q\\\" \xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\", \"n\": [0, -12.5e+3, "
    "18446744073709551616, true, false, null],\n \"s\\ud83d\\ude00\": {\"\": []}, \"x\": \"\\\\\"} ";

const std::string kLenientSample =
    "// lead\n{a: 'it\"s', b c : x y , /* block ** */ 'n': [1, 5., -.5, nullx, null,],\n \"e\": \"\\x41\\q\xC3\xA9\"}";

TEST(EventReaderPieces, EverySplitGivesTheEventsOfTheWhole) {
  zor_json::ReaderOptions lenient;
  lenient.grammar = zor_json::Grammar::kLenient;
  const std::pair<const std::string*, zor_json::ReaderOptions> kTexts[] = {{&kSample, {}}, {&kLenientSample, lenient}};
  for (const auto& [text, options] : kTexts) {
    const std::string whole = Dump(*text, options);
    ASSERT_EQ(whole.find("error"), std::string::npos) << whole;
    for (size_t a = 0; a <= text->size(); ++a) {
      const std::string_view view(*text);
      EXPECT_EQ(DumpPieces({view.substr(0, a), view.substr(a)}, options), whole) << "split at " << a;
      // And three pieces, the middle one short.
      for (size_t b = a; b <= text->size() && b <= a + 3; ++b)
        EXPECT_EQ(DumpPieces({view.substr(0, a), view.substr(a, b - a), view.substr(b)}, options), whole)
            << "split at " << a << " and " << b;
    }
  }
}

TEST(EventReaderPieces, ErrorsAreTheSameInPieces) {
  const std::string kBad[] = {
      // A character outside ASCII where none may stand, cut by a piece end.
      "17\xDB\x97 ", "[1, {\"a\": tru}]", "[\"ab\\u12x4\"]", "{\"a\":1 \n \"b\"}", "[\"\xE6\xBC\"]", "[01]", "  "};
  // Unquoted text whose escape the closing bracket cuts short.
  const std::string kBadLenient[] = {"[a\\x0]", "{k: a\\u12}", "[tru"};
  zor_json::ReaderOptions lenient;
  lenient.grammar = zor_json::Grammar::kLenient;
  const std::pair<const std::string*, size_t> kLists[] = {{kBad, std::size(kBad)},
                                                          {kBadLenient, std::size(kBadLenient)}};
  for (const auto& [list, count] : kLists) {
    const zor_json::ReaderOptions options = list == kBad ? zor_json::ReaderOptions{} : lenient;
    for (const std::string& text : std::vector<std::string>(list, list + count)) {
      const std::string whole = Dump(text, options);
      ASSERT_NE(whole.find("error"), std::string::npos) << text;
      for (size_t a = 0; a <= text.size(); ++a)
        EXPECT_EQ(DumpPieces({std::string_view(text).substr(0, a), std::string_view(text).substr(a)}, options), whole)
            << text;
    }
  }
}

TEST(EventReaderPieces, ByteAtATimeReadsASampleDocument) {
  const std::string text = zortest::ReadFile(std::string(ZOR_SOURCE_DIR) + "/tests/data/twitter.json");
  ASSERT_FALSE(text.empty());
  std::vector<std::string_view> bytes;
  for (size_t i = 0; i < text.size(); ++i) bytes.push_back(std::string_view(text).substr(i, 1));
  const std::string whole = Dump(text);
  ASSERT_EQ(whole.find("error"), std::string::npos);
  EXPECT_EQ(DumpPieces(bytes), whole);
}

// A million arrays, then a million objects, each holding the next: the
// reader keeps a bit per level, so its heap grows by well under a megabyte.
TEST(EventReaderPieces, MillionLevelsDeepInBoundedMemory) {
  constexpr size_t kLevels = 1000000;
  for (const bool objects : {false, true}) {
    std::string text;
    for (size_t i = 0; i < kLevels; ++i) text += objects ? "{\"k\":" : "[";
    text += "0";
    for (size_t i = 0; i < kLevels; ++i) text += objects ? "}" : "]";
    const size_t before = mallinfo2().uordblks;
    zor_json::EventReader reader;
    size_t peak = 0, events = 0;
    uint64_t deepest = 0;
    // In 4 KiB pieces, as a stream reader feeds it.
    for (size_t at = 0; at <= text.size(); at += 4096) {
      if (at < text.size()) {
        reader.Feed(std::string_view(text).substr(at, 4096));
      } else {
        reader.Finish();
      }
      for (zor_json::Event e; (e = reader.Next()) != zor_json::Event::kNeedInput;) {
        ASSERT_NE(e, zor_json::Event::kError) << reader.Error().message;
        if (e == zor_json::Event::kEndOfText) break;
        ++events;
        deepest = std::max(deepest, reader.Depth());
      }
      peak = std::max(peak, mallinfo2().uordblks);
    }
    EXPECT_EQ(deepest, kLevels);
    EXPECT_EQ(events, kLevels * (objects ? 3 : 2) + 1);
    EXPECT_EQ(reader.Depth(), 0u);
    EXPECT_LT(peak - before, size_t{1} << 20);
  }
}

}  // namespace

namespace {

// Three bytes at the start that only begin like a byte-order mark are text
// (lenient) or an error (standard), whichever piece they arrive in.
TEST(EventReaderPieces, BytesLikeAByteOrderMarkReadAlikeInPieces) {
  zor_json::ReaderOptions lenient;
  lenient.grammar = zor_json::Grammar::kLenient;
  for (const std::string text : {"\xEF\xBB\x80 abc \xEF\x89\x89", "\xEF\x89\x89\x89", "\xEF\xBB\xBF \"x\""}) {
    for (const zor_json::ReaderOptions& options : {zor_json::ReaderOptions{}, lenient}) {
      const std::string whole = Dump(text, options);
      for (size_t a = 0; a <= text.size(); ++a)
        for (size_t b = a; b <= text.size(); ++b)
          EXPECT_EQ(DumpPieces({std::string_view(text).substr(0, a), std::string_view(text).substr(a, b - a),
                                std::string_view(text).substr(b)},
                               options),
                    whole)
              << a << " " << b;
    }
  }
  EXPECT_EQ(Dump("\xEF\xBB\x80 abc", lenient), "s:\xEF\xBB\x80 abc ");
}

}  // namespace
