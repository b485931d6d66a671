// A file system of a few KiB, for tests of what a full disk does: a tmpfs
// mounted on a temporary folder and unmounted at the end. Mounting needs
// root; where it cannot be done, Mounted() is false and WhyNot() says why.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/temp_dir.h"

namespace zortest {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& size = "64k") {
    if (geteuid() != 0) {
      why_not_ = "mounting a small file system needs root";
      return;
    }
    const std::string options = "size=" + size;
    if (mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      why_not_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& WhyNot() const { return why_not_; }
  std::string File(const std::string& name) const { return dir_.File(name); }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace zortest
