// The UTF-8 writers' text of a double: the shortest text that reads back as
// the same double, in a form every reader of either model takes as that
// double. Not installed.
#pragma once

#include <charconv>
#include <cmath>
#include <cstring>

namespace zor_json::internal {

// Room PutShortestDouble needs.
inline constexpr int kShortestDoubleRoom = 32;

// Writes a finite double and returns the end of its text: std::to_chars'
// shortest round-trip form ("0.1", "1e+22", "5e-324",
// "1.7976931348623157e+308"), except that negative zero is "-0e0" (a reader
// takes "-0" and "-0.0" as the integer or the amount zero, which has no
// sign) and a whole number from 2^63 up has an exponent (its digits alone
// would be a 64-bit integer overflowing). REQUIRES: kShortestDoubleRoom
// writable bytes at `out`.
inline char* PutShortestDouble(char* out, double value) noexcept {
  if (value == 0) {
    if (!std::signbit(value)) {
      *out = '0';
      return out + 1;
    }
    std::memcpy(out, "-0e0", 4);
    return out + 4;
  }
  char* end = std::to_chars(out, out + kShortestDoubleRoom, value).ptr;
  if (std::fabs(value) >= 9223372036854775808.0) {
    const auto length = static_cast<size_t>(end - out);
    if (!std::memchr(out, '.', length) && !std::memchr(out, 'e', length)) {
      end = std::to_chars(out, out + kShortestDoubleRoom, value, std::chars_format::scientific).ptr;
    }
  }
  return end;
}

}  // namespace zor_json::internal
