// The conversion table of a single-byte code page, built once from iconv.
// Not installed; the public entry points are ToAnsi/FromAnsi in strings.h.
#pragma once

#include <memory>
#include <string>

namespace platform::internal {

// Both directions of a stateless single-byte code page, exactly as iconv
// converts it: each byte to its unit (U+FFFD where iconv has no character),
// each UTF-16 unit outside the surrogates to its byte ('?' where the code
// page lacks it). Surrogate pairs are not in the table: they go through iconv.
struct SingleByteTable {
  char16_t toUnit[256];
  unsigned char toByte[0x10000];
  bool asciiSame = false;  // bytes and units below 0x80 map to themselves
};

// The table of code page `name`, built from iconv on first use and kept for
// later calls (the few most recent names). nullptr when the code page is not
// single-byte, or converts a byte or a unit differently in context, or iconv
// does not know it: such code pages keep going through iconv. Thread-safe.
std::shared_ptr<const SingleByteTable> SingleByteTableFor(const std::string& name);

}  // namespace platform::internal
