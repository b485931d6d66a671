// Writing documents a million levels deep, through every sink and mode.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <thread>

#include "deep_chain.h"
#include "sinks.h"

using namespace docjson;
using docjson_deep::Chain;
using docjson_deep::kDeep;

namespace {

// The text of a chain as the writer gives it, handed to `out` in pieces.
template <typename Out>
void ChainText(TDocType kind, int32_t depth, bool indent, Out out) {
  static const std::u16string kBreaks = u"\r\n" + std::u16string(255, u' ');
  auto lineBreak = [&](int32_t level) { out(std::u16string_view(kBreaks).substr(0, 2 + (level & 0xFF))); };
  const bool object = kind == stObject;
  for (int32_t i = 0; i + 1 < depth; ++i) {
    out(object ? u"{" : u"[");
    if (indent) lineBreak(i + 1);
    if (object) out(indent ? u"\"a\": " : u"\"a\":");
  }
  out(object ? u"{}" : u"[]");
  for (int32_t i = depth - 2; i >= 0; --i) {
    if (object && indent) lineBreak(i);
    out(object ? u"}" : u"]");
  }
}

std::u16string ChainString(TDocType kind, int32_t depth, bool indent) {
  std::u16string text;
  ChainText(kind, depth, indent, [&](std::u16string_view piece) { text += piece; });
  return text;
}

// The digest and byte count of the chain's text as a stream sink writes it:
// one byte per unit with escaping, UTF-16LE without.
struct StreamForm {
  uint64_t hash;
  int64_t bytes;
};
StreamForm ChainStreamForm(TDocType kind, int32_t depth, bool indent, bool escape) {
  docjson_deep::DigestStream digest;
  unsigned char bytes[2 * 257];
  ChainText(kind, depth, indent, [&](std::u16string_view piece) {
    size_t n = 0;
    for (char16_t unit : piece) {
      bytes[n++] = static_cast<unsigned char>(unit);
      if (!escape) bytes[n++] = static_cast<unsigned char>(unit >> 8);
    }
    digest.Write(bytes, static_cast<int32_t>(n));
  });
  return {digest.Hash(), digest.GetSize()};
}

// Two deep chains, built once: writing does not change them.
class DeepWrite : public ::testing::TestWithParam<TDocType> {
 protected:
  static void SetUpTestSuite() {
    objects_ = new Chain(docjson_deep::BuildChain(stObject, kDeep));
    arrays_ = new Chain(docjson_deep::BuildChain(stArray, kDeep));
  }
  static void TearDownTestSuite() {
    delete objects_;
    delete arrays_;
  }
  static Chain& Doc() { return GetParam() == stObject ? *objects_ : *arrays_; }
  // No processing flag is left behind, top or bottom.
  static void ExpectFlagsClear() {
    EXPECT_FALSE(Doc().root->GetProcessing());
    EXPECT_FALSE(docjson_deep::Below(Doc().root)->GetProcessing());
    EXPECT_FALSE(Doc().leaf->GetProcessing());
  }

 private:
  static Chain* objects_;
  static Chain* arrays_;
};
Chain* DeepWrite::objects_ = nullptr;
Chain* DeepWrite::arrays_ = nullptr;

TEST_P(DeepWrite, AsJSonGivesTheWholeText) {
  // Compact only: indented, a million levels make hundreds of megabytes.
  const std::u16string expected = ChainString(GetParam(), kDeep, false);
  EXPECT_EQ(Doc().root->AsJSon(false, true), expected);
  EXPECT_EQ(Doc().root->AsJSon(false, false), expected);
  ExpectFlagsClear();
}

TEST_P(DeepWrite, StreamsAndTheCounterAgreeInEveryMode) {
  for (const bool indent : {false, true}) {
    for (const bool escape : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "indent " << indent << " escape " << escape);
      const StreamForm expected = ChainStreamForm(GetParam(), kDeep, indent, escape);
      docjson_deep::DigestStream stream;
      EXPECT_EQ(Doc().root->SaveTo(stream, indent, escape), expected.bytes);
      EXPECT_EQ(stream.Hash(), expected.hash);
      const int64_t units = escape ? expected.bytes : expected.bytes / 2;
      EXPECT_EQ(Doc().root->CalcSize(indent, escape), units);
      EXPECT_EQ(Doc().root->CalcSize64(indent, escape), units);
    }
  }
  ExpectFlagsClear();
}

// The socket sink sends every append on its own, a system call each, so a
// tenth of the depth keeps the test quick; it is still far past what a
// recursive walk survives.
TEST_P(DeepWrite, TheSocketGetsEveryByte) {
  const auto chain = docjson_deep::BuildChain(GetParam(), kDeep / 10);
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  docjson_deep::DigestStream received;
  std::thread reader([&] {
    char buffer[65536];
    for (ssize_t n; (n = read(fds[1], buffer, sizeof buffer)) > 0;) received.Write(buffer, static_cast<int32_t>(n));
  });
  const int32_t sent = chain.root->SaveTo(fds[0], false, true);
  close(fds[0]);
  reader.join();
  close(fds[1]);
  const StreamForm expected = ChainStreamForm(GetParam(), kDeep / 10, false, true);
  EXPECT_EQ(sent, expected.bytes);
  EXPECT_EQ(received.Hash(), expected.hash);
  EXPECT_FALSE(chain.root->GetProcessing());
}

// A failure deep inside stops the walk there and every flag is cleared.
TEST_P(DeepWrite, ASinkFailureDeepInsideStopsTheWalk) {
  docjson_deep::FailingWriter writer({kDeep / 2});
  EXPECT_EQ(Doc().root->Write(writer, false, true, 0), -1);
  EXPECT_EQ(writer.Appends(), kDeep / 2);
  ExpectFlagsClear();
}

// The leaf refers back to the top: the reference is left out.
TEST_P(DeepWrite, ADeepCycleIsLeftOut) {
  Chain& doc = Doc();
  if (GetParam() == stObject) {
    doc.leaf->AsObject()->PutO(u"back", doc.root);
  } else {
    doc.leaf->AsArray()->Add(doc.root);
  }
  const std::u16string text = doc.root->AsJSon(false, false);
  if (GetParam() == stObject) {
    doc.leaf->AsObject()->Delete(u"back");
  } else {
    doc.leaf->AsArray()->Delete(0);
  }
  EXPECT_EQ(text, ChainString(GetParam(), kDeep, false));
  ExpectFlagsClear();
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeepWrite, ::testing::Values(stObject, stArray),
                         [](const auto& info) { return info.param == stObject ? "Objects" : "Arrays"; });

// The reference walk above agrees with the writer on small chains, where
// the two can be compared by eye too.
TEST(DeepWriteReference, SmallChainsReadAsExpected) {
  EXPECT_EQ(ChainString(stArray, 3, true), u"[\r\n [\r\n  []]]");
  EXPECT_EQ(ChainString(stObject, 3, false), u"{\"a\":{\"a\":{}}}");
  EXPECT_EQ(ChainString(stObject, 2, true), u"{\r\n \"a\": {}\r\n}");
  for (const TDocType kind : {stArray, stObject}) {
    for (const bool indent : {false, true}) {
      EXPECT_EQ(docjson_deep::BuildChain(kind, 300).root->AsJSon(indent, true), ChainString(kind, 300, indent));
    }
  }
}

}  // namespace
