// String contents read by the event reader (well-formed UTF-8) as UTF-16,
// for the models that keep UTF-16: ASCII runs widened sixteen bytes at a
// time into a buffer that is reused from string to string.
//
// Private to the JSON libraries.
#pragma once

#include <string>
#include <string_view>

#include "platform/internal/ascii.h"
#include "platform/strings.h"

namespace zor_json::internal {

// The UTF-16 form of `utf8`, in `buffer` (grown, never shrunk, so that
// after the longest string no call allocates). Valid until the next call
// with the same buffer.
inline std::u16string_view Utf8AsUtf16(std::string_view utf8, std::u16string& buffer) {
  if (buffer.size() < utf8.size()) buffer.resize(utf8.size());
  const size_t ascii = platform::internal::WidenAsciiPrefix(utf8.data(), utf8.size(), buffer.data());
  if (ascii == utf8.size()) return {buffer.data(), ascii};
  // Outside ASCII: the platform's decoder, after the units widened so far.
  buffer.resize(ascii);
  platform::AppendUtf8AsUtf16(utf8.substr(ascii), buffer, /*acceptEncodedSurrogates=*/false);
  return buffer;
}

}  // namespace zor_json::internal
