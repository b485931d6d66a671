// The UTF-8 <-> UTF-16 converters against plain one-unit-at-a-time reference
// converters: a non-ASCII or malformed piece placed at every offset of ASCII
// buffers of several lengths, so that every lane of the block-wise ASCII path
// and every block boundary meets it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

// ---- reference converters: one unit at a time, no fast path ----

std::string ReferenceToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Each malformed sequence (its maximal valid prefix) becomes one U+FFFD.
std::u16string ReferenceFromUtf8(std::string_view text, bool acceptEncodedSurrogates) {
  std::u16string out;
  size_t i = 0;
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  while (i < text.size()) {
    const uint8_t b = byte(i);
    size_t need = 0;
    uint32_t cp = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2, cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED && !acceptEncodedSurrogates) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3, cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    size_t k = i + 1, got = 0;
    for (; got < need && k < text.size(); ++got, ++k) {
      const uint8_t first = got == 0 ? lo : 0x80, last = got == 0 ? hi : 0xBF;
      if (byte(k) < first || byte(k) > last) break;
      cp = (cp << 6) | (byte(k) & 0x3F);
    }
    if (got < need) {
      out += u'\uFFFD';
    } else if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i = k;
  }
  return out;
}

const size_t kLengths[] = {1, 7, 8, 15, 16, 17, 31, 32, 33, 47, 64, 65, 80};

// Pieces of UTF-8 placed in ASCII: valid forms of each length and the
// malformed ones (truncated, overlong, out of range, encoded surrogates,
// stray continuation bytes), some cut off by the end of the buffer.
const std::vector<std::string> kUtf8Pieces = {
    "\xC3\xA9",
    "\xE2\x82\xAC",
    "\xF0\x9F\x98\x80",
    "\xC2\x80",
    "\xDF\xBF",
    "\xEF\xBF\xBF",
    "\xF4\x8F\xBF\xBF",
    "\x80",
    "\xBF",
    "\xC3",
    "\xE2\x82",
    "\xF0\x9F\x98",
    "\xC0\xAF",
    "\xC1\xBF",
    "\xE0\x80\xAF",
    "\xED\xA0\x80",
    "\xED\xBF\xBF",
    "\xF4\x90\x80\x80",
    "\xF5\x80",
    "\xFF",
    "\xFE",
    "\xC3\xA9\xC3",
    "\xE2\x82\xAC\x80",
    std::string("\0", 1),
};

// Pieces of UTF-16 placed in ASCII: the boundaries of each UTF-8 length,
// pairs and unpaired surrogates (a high one last in the buffer as well).
const std::vector<std::u16string> kUtf16Pieces = {
    u"\u0080", u"\u00E9",     u"\u07FF",       u"\u0800",       u"\u20AC",
    u"\uFFFF", u"\U0001F600", u"\U0010FFFF",   u"\xD800",       u"\xDBFF",
    u"\xDC00", u"\xDFFF",     u"\xDC00\xD800", u"\u00E9\u00E9", std::u16string(1, u'\0'),
};

std::string AsciiBuffer(size_t length) {
  std::string s(length, ' ');
  for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

TEST(Utf8Conversion, EveryPieceAtEveryOffsetMatchesTheReference) {
  for (size_t length : kLengths) {
    const std::string ascii = AsciiBuffer(length);
    for (size_t at = 0; at <= std::min<size_t>(64, length); ++at) {
      for (const std::string& piece : kUtf8Pieces) {
        // The piece replaces the bytes from `at` on, or ends the buffer.
        std::string text = ascii.substr(0, at) + piece + ascii.substr(std::min(length, at + piece.size()));
        ASSERT_EQ(FromUtf8(text), ReferenceFromUtf8(text, false)) << "length " << length << " at " << at;
        std::u16string appended = u"prefix";
        AppendUtf8AsUtf16(text, appended, true);
        ASSERT_EQ(appended, u"prefix" + ReferenceFromUtf8(text, true)) << "length " << length << " at " << at;
      }
    }
  }
}

TEST(Utf16Conversion, EveryPieceAtEveryOffsetMatchesTheReference) {
  for (size_t length : kLengths) {
    const std::string narrow = AsciiBuffer(length);
    const std::u16string ascii(narrow.begin(), narrow.end());
    for (size_t at = 0; at <= std::min<size_t>(64, length); ++at) {
      for (const std::u16string& piece : kUtf16Pieces) {
        std::u16string text = ascii.substr(0, at) + piece + ascii.substr(std::min(length, at + piece.size()));
        ASSERT_EQ(ToUtf8(text), ReferenceToUtf8(text)) << "length " << length << " at " << at;
      }
    }
  }
}

TEST(Utf8Conversion, PureAsciiOfEveryLengthPassesThrough) {
  for (size_t length = 0; length <= 70; ++length) {
    const std::string narrow = AsciiBuffer(length);
    const std::u16string wide(narrow.begin(), narrow.end());
    EXPECT_EQ(FromUtf8(narrow), wide);
    EXPECT_EQ(ToUtf8(wide), narrow);
    EXPECT_EQ(Widen(narrow), wide);
  }
}

// Mostly ASCII with runs of anything, the shape of real documents.
TEST(Utf8Conversion, RandomTextsMatchTheReference) {
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    const size_t length = random() % 200;
    std::string bytes(length, '\0');
    std::u16string units(length, u'\0');
    const unsigned density = 1 + random() % 20;  // 1 in `density` is not ASCII
    for (size_t i = 0; i < length; ++i) {
      const bool other = random() % density == 0;
      bytes[i] = static_cast<char>(other ? 0x80 + random() % 0x80 : random() % 0x80);
      units[i] = static_cast<char16_t>(other ? 0x80 + random() % 0xFF80 : random() % 0x80);
    }
    ASSERT_EQ(FromUtf8(bytes), ReferenceFromUtf8(bytes, false)) << round;
    ASSERT_EQ(ToUtf8(units), ReferenceToUtf8(units)) << round;
  }
}

TEST(Utf8Conversion, WidenTakesEveryByteAsItsUnit) {
  std::string bytes;
  for (int round = 0; round < 2; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const std::u16string wide = Widen(bytes);
  ASSERT_EQ(wide.size(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(wide[i], static_cast<uint8_t>(bytes[i])) << i;
}

// Under the UTF-8 code page the code page converters are the UTF-8 ones.
TEST(Utf8Conversion, Utf8CodePageConvertsAsTheReference) {
  zortest::CodePageGuard guard("UTF-8");
  for (size_t length : {size_t{16}, size_t{33}}) {
    const std::string narrow = AsciiBuffer(length);
    const std::u16string ascii(narrow.begin(), narrow.end());
    for (size_t at = 0; at <= length; ++at) {
      for (const std::string& piece : kUtf8Pieces) {
        const std::string text = narrow.substr(0, at) + piece + narrow.substr(at);
        ASSERT_EQ(FromAnsi(text), ReferenceFromUtf8(text, false)) << at;
      }
      for (const std::u16string& piece : kUtf16Pieces) {
        const std::u16string text = ascii.substr(0, at) + piece + ascii.substr(at);
        ASSERT_EQ(ToAnsi(text), ReferenceToUtf8(text)) << at;
      }
    }
  }
}

}  // namespace
