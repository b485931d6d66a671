/*
 * Runs a private PostgreSQL cluster for tests by shelling out to the installed server tools. The
 * constructor goes step by step (binaries, temporary folder, user when root, port, initdb, pg_ctl)
 * and returns at the first failure with the reason in error_; running_ turns true only after the
 * last step. The folder holds the data, logs and socket, so the destructor has one place to
 * remove. SharedPgServer gives the whole process one instance.
 */
#include "db_bridge/pg_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace zortest {
namespace {

constexpr const char* kUser = "zor-pgtest";

// The newest /usr/lib/postgresql/N/bin that has initdb.
std::string FindBinaries() {
  std::vector<std::filesystem::path> found;
  // With an error code, a missing directory yields an empty loop instead of an exception, and the
  // result is "".
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    if (std::filesystem::exists(entry.path() / "bin" / "initdb")) found.push_back(entry.path() / "bin");
  }
  if (found.empty()) return "";
  // Compares the version folder above bin as a number: as text, "9" would sort after "16".
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
  });
  return found.back().string();
}

// Binding to port 0 makes the kernel pick a free port, which getsockname reads back. Returns 0 on
// failure.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// A file that cannot be opened gives "", so error paths can append logs that were never written.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

PgServer::PgServer() {
  bin_ = FindBinaries();
  if (bin_.empty()) {
    error_ = "no PostgreSQL server binaries under /usr/lib/postgresql/*/bin (install the postgresql package)";
    return;
  }
  char pattern[] = "/tmp/zor-pg-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    error_ = "cannot create a temporary folder";
    return;
  }
  folder_ = pattern;
  if (geteuid() == 0) {
    // initdb refuses to run as root: a dedicated system user owns the cluster.
    // Test programs run in parallel: the user is looked up and created
    // under a lock, so that no two create it at once and none reads the
    // user list while another rewrites it.
    const int lock = open("/tmp/zor-pgtest-user.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0) flock(lock, LOCK_EX);
    const bool made =
        getpwnam(kUser) != nullptr ||
        Run(std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") + kUser, "useradd");
    // Closing the descriptor releases the lock, on the failure path too.
    if (lock >= 0) close(lock);
    if (!made) return;
    // mkdtemp creates the folder with mode 0700, so the other user could not enter it without
    // owning it.
    if (!Run(std::string("chown ") + kUser + " " + folder_, "chown")) return;
    as_user_ = std::string("runuser -u ") + kUser + " -- ";
  }
  port_ = FreePort();
  if (port_ == 0) {
    error_ = "no free port on 127.0.0.1";
    return;
  }
  if (!Run(as_user_ + bin_ + "/initdb -D " + folder_ + "/data -A trust -U postgres -E UTF8 --locale=C --no-sync > " +
               folder_ + "/initdb.log 2>&1",
           "initdb")) {
    error_ += ": " + ReadFile(folder_ + "/initdb.log");
    return;
  }
  // Unix socket only (no TCP listener), in the folder; fsync off for speed.
  if (!Run(as_user_ + bin_ + "/pg_ctl -D " + folder_ + "/data -w -t 60 -l " + folder_ + "/server.log -o \"-p " +
               std::to_string(port_) + " -k " + folder_ + " -c listen_addresses='' -c fsync=off\" start > " + folder_ +
               "/pg_ctl.log 2>&1",
           "pg_ctl start")) {
    error_ += ": " + ReadFile(folder_ + "/pg_ctl.log") + ReadFile(folder_ + "/server.log");
    return;
  }
  running_ = true;
}

// Stops the server before deleting its files; an immediate stop skips the clean shutdown, which
// data about to be deleted does not need. The folder also goes when startup failed halfway.
PgServer::~PgServer() {
  if (running_) {
    Run(as_user_ + bin_ + "/pg_ctl -D " + folder_ + "/data -m immediate -w stop > /dev/null 2>&1", "pg_ctl stop");
  }
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

// The status is the raw wait status from std::system, not the exit code: on Linux, exit code 1
// shows as 256.
bool PgServer::Run(const std::string& command, const std::string& what) {
  const int status = std::system(command.c_str());
  if (status == 0) return true;
  error_ = what + " failed (status " + std::to_string(status) + ")";
  return false;
}

// The host is a folder path, which libpq takes as the directory of the Unix socket; the port is
// part of the socket's file name.
std::string PgServer::ConnectionString() const {
  return "postgresql:host=" + folder_ + " port=" + std::to_string(port_) + " user=postgres dbname=postgres";
}

// Built on the first call and destroyed at normal program exit. A failed start is not retried:
// later callers get the same instance with its error.
PgServer& SharedPgServer() {
  static PgServer server;
  return server;
}

}  // namespace zortest
