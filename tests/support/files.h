// Whole-file reads and writes for tests, in binary mode (no line-end
// translation). ReadFile gives "" for a file that cannot be opened.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace zortest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace zortest
