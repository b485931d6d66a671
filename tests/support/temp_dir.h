// A temporary directory for one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace zortest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // A path inside the directory, as text.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Restores the system code page when it goes out of scope.
class CodePageGuard {
 public:
  explicit CodePageGuard(const std::string& name);
  ~CodePageGuard();

 private:
  std::string saved_;
};

}  // namespace zortest
