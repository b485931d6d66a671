// Texts for the fast paths' reference tests: a document holding every kind
// of token and the edges a fast path decides itself, and that document
// broken at every byte position (cut there, a byte replaced, a text put in).
#pragma once

#include <string>

namespace zortest {

inline const std::string kEveryToken =
    "\xEF\xBB\xBF{\"a\": [1, -0, 0.5, -12.25, 1.2345, 1.23456, 123456789012345678, 1234567890123456789, "
    "-9223372036854775808, 18446744073709551615, 922337203685477.5807, 1000000000000000.5, 1e5, 1E-5, 1e+5, "
    "4.9406564584124654e-324, 1.7976931348623157e308, 1e400, 0.1e1, 12345e-99999, 0.000000000000000000000001],\n"
    "\t\"s\": \"plain \\\" \\\\ \\/ \\b\\f\\n\\r\\t \\u00e9\\u65e5 \\ud83d\\ude00 caf\xC3\xA9 \xE6\x97\xA5 "
    "\xF0\x9F\x98\x80 a long run of ascii text that is longer than sixteen bytes\",\r\n"
    "\"\": {}, \"e\": [], \"n\": [null, true, false, [[[]]], {\"x\": {\"y\": \"z\"}}], \"a\": \"again\"}";

// Calls check(text) for every broken form of `text`.
template <class Check>
void ForEachBrokenText(const std::string& text, Check&& check) {
  static const std::string kPut[] = {"",   "\"", "\\", ",", ":", "]",    "}",    "[",    "{",    "0",
                                     "-",  ".",  "e",  "x", " ", "\x01", "\x80", "\xFF", "\xC3", "\xED\xA0\x80",
                                     "\\u"};
  for (size_t at = 0; at <= text.size(); ++at) {
    check(text.substr(0, at));
    for (const std::string& with : kPut) {
      std::string broken = text;
      broken.replace(at, at < broken.size() ? 1 : 0, with);
      check(broken);
      broken = text;
      broken.insert(at, with);
      check(broken);
    }
  }
}

}  // namespace zortest
