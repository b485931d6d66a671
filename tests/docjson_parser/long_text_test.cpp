// A NUL-terminated text of 2^31 units or more, which a 32-bit length cannot
// count. The text (over 4 GiB) is mostly whitespace: a few megabytes of it
// mapped again and again, so that the test needs little memory.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "docjson.h"
#include "parser_test_util.h"

namespace {

using namespace docjson;

constexpr size_t kChunkUnits = size_t{1} << 20;  // 2 MiB of UTF-16
constexpr size_t kChunkBytes = kChunkUnits * sizeof(char16_t);

// `first`, then `middle` repeated, then `last`, each one chunk, mapped one
// after the other from one memory file of three chunks.
class RepeatedText {
 public:
  RepeatedText(const std::u16string& first, const std::u16string& middle, const std::u16string& last,
               size_t middleCount)
      : chunks_(middleCount + 2) {
    const int fd = memfd_create("long_text", 0);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(3 * kChunkBytes)) != 0) return;
    void* base = mmap(nullptr, chunks_ * kChunkBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
      close(fd);
      return;
    }
    base_ = static_cast<char*>(base);
    bool mapped = true;
    for (size_t i = 0; i < chunks_ && mapped; ++i) {
      const size_t which = i == 0 ? 0 : i + 1 == chunks_ ? 2 : 1;
      mapped = mmap(base_ + i * kChunkBytes, kChunkBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd,
                    static_cast<off_t>(which * kChunkBytes)) != MAP_FAILED;
    }
    close(fd);
    if (!mapped) return;
    // Written once through the first three mappings: every middle chunk shows the same units.
    Fill(0, first);
    Fill(1, middle);
    Fill(chunks_ - 1, last);
    ok_ = true;
  }
  ~RepeatedText() {
    if (base_) munmap(base_, chunks_ * kChunkBytes);
  }
  bool ok() const { return ok_; }
  const char16_t* text() const { return reinterpret_cast<const char16_t*>(base_); }
  size_t units() const { return chunks_ * kChunkUnits; }

 private:
  void Fill(size_t chunk, const std::u16string& units) {
    char16_t* at = reinterpret_cast<char16_t*>(base_ + chunk * kChunkBytes);
    for (size_t i = 0; i < kChunkUnits; ++i) at[i] = units[i % units.size()];
  }

  size_t chunks_;
  char* base_ = nullptr;
  bool ok_ = false;
};

// Whitespace that keeps the tokenizer's line and column counts small.
std::u16string Blank(const std::u16string& head, const std::u16string& tail) {
  std::u16string chunk(kChunkUnits, u' ');
  for (size_t i = 1023; i < kChunkUnits; i += 1024) chunk[i] = u'\n';
  chunk.replace(0, head.size(), head);
  chunk.replace(kChunkUnits - tail.size(), tail.size(), tail);
  return chunk;
}

TEST(LongText, TextOf2To31UnitsOrMoreIsFedInPiecesNotMiscounted) {
  // [ … 7 ] with 2^31 + 2^21 units of whitespace around the 7.
  RepeatedText doc(Blank(u"[", u""), Blank(u"", u""), Blank(u"", std::u16string(u"7 ]\0", 4)), 2048);
  ASSERT_TRUE(doc.ok()) << "cannot map the text";
  ASSERT_GT(doc.units(), size_t{1} << 31);
  for (bool partial : {true, false}) {
    const IDocValue value = TDocValue::ParseString(doc.text(), false, partial);
    ASSERT_TRUE(value) << "partial " << partial;
    EXPECT_EQ(parsertest::Json(value), u"[7]");
  }
  // One call with length -1 reads the first piece it can count and asks for more.
  TDocTokenizer tok;
  EXPECT_FALSE(TDocValue::ParseEx(tok, doc.text(), -1, false, nullptr, {}, nullptr, stNull));
  EXPECT_EQ(tok.Error, teContinue);
  EXPECT_EQ(tok.Consumed, INT32_MAX);
  const IDocValue rest = TDocValue::ParseEx(tok, doc.text() + tok.Consumed, -1, false, nullptr, {}, nullptr, stNull);
  EXPECT_EQ(tok.Error, teSuccess);
  EXPECT_EQ(parsertest::Json(rest), u"[7]");
}

TEST(LongText, TrailingDataAfterTheFirstPieceStillRefusedWithPartialOff) {
  RepeatedText doc(Blank(u"[7]", u""), Blank(u"", u""), Blank(u"", std::u16string(u"x\0", 2)), 2048);
  ASSERT_TRUE(doc.ok()) << "cannot map the text";
  EXPECT_FALSE(TDocValue::ParseString(doc.text(), false, false));
  EXPECT_EQ(parsertest::Json(TDocValue::ParseString(doc.text(), false, true)), u"[7]");
}

}  // namespace
