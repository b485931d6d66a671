/*
 * Gives a test its own uniquely named directory, or another system code page, for the length of a
 * scope; the destructors delete the directory and restore the saved page.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <stdexcept>

#include "platform/strings.h"

namespace zortest {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zor-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

CodePageGuard::CodePageGuard(const std::string& name) : saved_(platform::GetSystemCodePage()) {
  platform::SetSystemCodePage(name);
}

CodePageGuard::~CodePageGuard() { platform::SetSystemCodePage(saved_); }

}  // namespace zortest
