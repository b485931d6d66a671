// Texts of nested containers, for the readers' depth tests.
#pragma once

#include <string>

namespace zortest {

// `depth` containers, each opened with `open` and closed with `close`,
// around `inner`.
inline std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

}  // namespace zortest
