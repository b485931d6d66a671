// Small tables and tests that the JSON readers and writers of both models
// share: digit pairs, hex digits, powers of ten, the ASCII test and the
// line/column count of a position in a text. Not installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zor_json::internal {

// "00" to "99": the two digits of n at kDigitPairs.text[2 * n].
struct DigitPairTable {
  char text[200];
  constexpr DigitPairTable() : text{} {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
inline constexpr DigitPairTable kDigitPairs;

// The character a standard two-character escape stands for (\" \\ \/ \b \f
// \n \r \t, `letter` being what follows the backslash); false for any other
// letter, \u included.
inline constexpr bool StandardEscapeChar(char letter, char& out) noexcept {
  switch (letter) {
    case '"':
    case '\\':
    case '/': out = letter; return true;
    case 'b': out = '\b'; return true;
    case 'f': out = '\f'; return true;
    case 'n': out = '\n'; return true;
    case 'r': out = '\r'; return true;
    case 't': out = '\t'; return true;
    default: return false;
  }
}

inline constexpr char kHexDigitsLower[] = "0123456789abcdef";
inline constexpr char kHexDigitsUpper[] = "0123456789ABCDEF";

// 10^0 .. 10^19, the powers of ten below 2^64.
struct PowersOfTenTable {
  uint64_t value[20];
  constexpr PowersOfTenTable() : value{} {
    uint64_t p = 1;
    for (uint64_t& v : value) {
      v = p;
      p *= 10;
    }
  }
};
inline constexpr PowersOfTenTable kPowersOfTen;

// A code unit or code point below 80 hex.
constexpr bool IsAscii(char32_t unit) noexcept { return unit < 0x80; }

// Every byte of the text is ASCII (eight at a time).
inline bool IsAsciiText(std::string_view text) noexcept {
  const char* p = text.data();
  size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t word;
    __builtin_memcpy(&word, p, sizeof word);
    if ((word & 0x8080808080808080ull) != 0) return false;
  }
  for (; left > 0; ++p, --left) {
    if (!IsAscii(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

// The place of a character in a text, as the document model's reader
// reports it: line 1 first, the column counting every character before and
// including the one placed (a tab counts kTabColumns; a line feed starts the
// next line at column 0).
struct TextPosition {
  static constexpr int32_t kTabColumns = 4;

  int32_t line = 1;
  int32_t column = 0;

  // Counts one more character.
  constexpr void Count(char32_t c) noexcept {
    if (c > 0x0A) [[likely]] {
      ++column;
    } else if (c == 0x09) {
      column += kTabColumns;
    } else if (c == 0x0A) {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
};

}  // namespace zor_json::internal
