// The single-byte code page table against iconv itself, entry by entry, and
// the code page converters that use it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/internal/codepage.h"
#include "platform/strings.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

// One byte or one unit through a fresh iconv descriptor: the unit, or U+FFFD
// / '?' when iconv has no conversion for it.
class IconvReference {
 public:
  explicit IconvReference(const std::string& name)
      : decoder_(iconv_open("UTF-16LE", name.c_str())), encoder_(iconv_open(name.c_str(), "UTF-16LE")) {}
  ~IconvReference() {
    if (ok()) iconv_close(decoder_), iconv_close(encoder_);
  }
  bool ok() const { return decoder_ != reinterpret_cast<iconv_t>(-1) && encoder_ != reinterpret_cast<iconv_t>(-1); }

  char16_t Decode(unsigned char byte) {
    char in = static_cast<char>(byte);
    char16_t out = 0;
    if (!Convert(decoder_, &in, 1, reinterpret_cast<char*>(&out), 2)) return u'\uFFFD';
    return out;
  }
  std::string Encode(std::u16string_view units) {
    char out[8];
    const size_t written = Convert(encoder_, units.data(), units.size() * 2, out, sizeof out);
    return written ? std::string(out, written) : "?";
  }

 private:
  // Bytes written, or 0 when iconv refused the whole input.
  static size_t Convert(iconv_t cd, const void* input, size_t size, char* out, size_t room) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(static_cast<const char*>(input));
    char* dst = out;
    if (iconv(cd, &in, &size, &dst, &room) == static_cast<size_t>(-1) || size != 0) return 0;
    return static_cast<size_t>(dst - out);
  }
  iconv_t decoder_, encoder_;
};

TEST(CodePageTable, EveryByteAndEveryUnitAsIconvConvertsIt) {
  for (const char* name : {"WINDOWS-1252", "ISO-8859-1"}) {
    SCOPED_TRACE(name);
    IconvReference iconv(name);
    ASSERT_TRUE(iconv.ok());
    const auto table = internal::SingleByteTableFor(name);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->asciiSame);
    for (int b = 0; b < 256; ++b) ASSERT_EQ(table->toUnit[b], iconv.Decode(static_cast<unsigned char>(b))) << b;
    for (uint32_t u = 0; u < 0x10000; ++u) {
      if (u >= 0xD800 && u < 0xE000) continue;
      const char16_t unit = static_cast<char16_t>(u);
      const std::string expected = iconv.Encode(std::u16string_view(&unit, 1));
      ASSERT_EQ(expected.size(), 1u) << u;
      ASSERT_EQ(table->toByte[u], static_cast<unsigned char>(expected[0])) << u;
    }
  }
}

TEST(CodePageTable, CodePagesThatAreNotSingleByteHaveNone) {
  for (const char* name : {"SHIFT_JIS", "GBK", "UTF-16LE", "ISO-2022-JP", "WINDOWS-1252//IGNORE"})
    EXPECT_EQ(internal::SingleByteTableFor(name), nullptr) << name;
  EXPECT_EQ(internal::SingleByteTableFor("NO-SUCH-CODE-PAGE"), nullptr);
  EXPECT_NE(internal::SingleByteTableFor("KOI8-R"), nullptr);
}

// ToAnsi/FromAnsi on mixed texts give, character by character, what iconv
// gives; astral characters and unpaired surrogates become one '?' each.
TEST(CodePageTable, ConvertersFollowIconvAtEveryPosition) {
  for (const char* name : {"WINDOWS-1252", "ISO-8859-1", "KOI8-R"}) {
    SCOPED_TRACE(name);
    zortest::CodePageGuard guard(name);
    IconvReference iconv(name);
    const std::u16string pieces[] = {u"\u00E9", u"\u20AC", u"\u0416", u"\u00A0", u"\U0001F600", u"\xD800", u"\xDC00"};
    for (size_t length : {size_t{5}, size_t{16}, size_t{40}}) {
      const std::u16string ascii(length, u'x');
      for (size_t at = 0; at <= length; ++at) {
        for (const std::u16string& piece : pieces) {
          const std::u16string text = ascii.substr(0, at) + piece + ascii.substr(at);
          const bool pair = piece.size() == 2;
          const std::string expected = std::string(at, 'x') + (pair || piece[0] >= 0xD800 ? "?" : iconv.Encode(piece)) +
                                       std::string(length - at, 'x');
          ASSERT_EQ(ToAnsi(text), expected) << at;
        }
      }
      const std::string bytes(length, 'y');
      for (size_t at = 0; at <= length; ++at) {
        for (int b = 0x80; b < 0x100; b += 7) {
          const std::string text = bytes.substr(0, at) + static_cast<char>(b) + bytes.substr(at);
          const std::u16string expected = std::u16string(at, u'y') + iconv.Decode(static_cast<unsigned char>(b)) +
                                          std::u16string(length - at, u'y');
          ASSERT_EQ(FromAnsi(text), expected) << at << " byte " << b;
        }
      }
    }
  }
}

TEST(CodePageTable, ChangingTheCodePageChangesTheTable) {
  {
    zortest::CodePageGuard guard("ISO-8859-1");
    EXPECT_EQ(FromAnsi("\x80\xE9"), u"\u0080\u00E9");
    EXPECT_EQ(ToAnsi(u"\u20AC\u00E9"), "?\xE9");
  }
  EXPECT_EQ(FromAnsi("\x80\xE9"), u"\u20AC\u00E9");
  EXPECT_EQ(ToAnsi(u"\u20AC\u00E9"), "\x80\xE9");
  zortest::CodePageGuard guard("KOI8-R");
  EXPECT_EQ(FromAnsi("\xE1"), u"\u0410");
  EXPECT_EQ(ToAnsi(u"\u0410\u00E9"), "\xE1?");
}

// A multi-byte code page still goes through iconv.
TEST(CodePageTable, MultiByteCodePagesGoThroughIconv) {
  zortest::CodePageGuard guard("SHIFT_JIS");
  EXPECT_EQ(FromAnsi("a\x82\xA0"), u"a\u3042");
  EXPECT_EQ(ToAnsi(u"a\u3042\u00E9"), "a\x82\xA0?");
}

// Threads that convert at once share one table built once; each thread's
// own copy of the setting is released with the thread.
TEST(CodePageTable, ThreadsConvertAtOnce) {
  zortest::CodePageGuard guard("ISO-8859-15");
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t, &wrong] {
      for (int round = 0; round < 200; ++round) {
        if (FromAnsi("caf\xE9 \xA4") != u"caf\u00e9 \u20ac") ++wrong[t];
        if (ToAnsi(u"caf\u00e9 \u20ac \u00A4") != "caf\xE9 \xA4 ?") ++wrong[t];
      }
    });
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << t;
}

}  // namespace

namespace {

// iconv with //IGNORE reports the skipped characters only once the input is
// used up; the converters stop there instead of reading past the text.
TEST(CodePageTable, IgnoreSuffixDropsWhatTheCodePageLacks) {
  zortest::CodePageGuard guard("WINDOWS-1252//IGNORE");
  EXPECT_EQ(platform::ToAnsi(u"a\u03A9b\u00E9"), "ab\xE9");
  // The suffix is for the target only: reading still replaces.
  EXPECT_EQ(platform::FromAnsi("a\x81"
                               "b\xE9"),
            u"a\uFFFDb\u00E9");
}

}  // namespace

namespace {

// A code page that does not keep ASCII (EBCDIC): pure ASCII text still
// passes through unchanged, a mixed text is converted whole, as iconv does.
TEST(CodePageTable, CodePagesWithoutAsciiConvertMixedTextsWhole) {
  const auto table = platform::internal::SingleByteTableFor("IBM037");
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->asciiSame);
  zortest::CodePageGuard guard("IBM037");
  IconvReference iconv("IBM037");
  EXPECT_EQ(platform::ToAnsi(u"ab"), "ab");
  EXPECT_EQ(platform::ToAnsi(u"ab\u00E9"), iconv.Encode(u"a") + iconv.Encode(u"b") + iconv.Encode(u"\u00E9"));
  const std::string bytes = iconv.Encode(u"a") + "\xFF";
  EXPECT_EQ(platform::FromAnsi(bytes), std::u16string(1, u'a') + iconv.Decode(0xFF));
}

}  // namespace

namespace {

// iconv keeps state between characters in some code pages: a decoder that
// composes holds the last letter back, an encoder that shifts must shift
// back at the end. Both are flushed, so nothing is lost at the end of a text.
TEST(CodePageTable, StatefulCodePagesAreFlushedAtTheEnd) {
  {
    zortest::CodePageGuard guard("CP1255");
    EXPECT_EQ(platform::FromAnsi("a\xE0"), u"a\u05D0");
    EXPECT_EQ(platform::FromAnsi(platform::ToAnsi(u"a\u05D0b\u05D1")), u"a\u05D0b\u05D1");
  }
  zortest::CodePageGuard guard("ISO-2022-JP");
  EXPECT_EQ(platform::ToAnsi(u"a\u65E5"), "a\x1B$BF|\x1B(B");
}

}  // namespace
