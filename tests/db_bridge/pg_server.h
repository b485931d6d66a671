// A throwaway PostgreSQL server for the bridge tests: initdb into a temporary
// folder (as an unprivileged user when the tests run as root), a Unix socket
// in that folder on a free port, stopped and removed at the end.
#pragma once

#include <string>

namespace zortest {

class PgServer {
 public:
  // Starts the server; on failure Error() says why and Running() is false.
  PgServer();
  ~PgServer();
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  bool Running() const { return running_; }
  const std::string& Error() const { return error_; }
  // "postgresql:host=… port=… user=postgres dbname=postgres".
  std::string ConnectionString() const;

 private:
  bool Run(const std::string& command, const std::string& what);
  std::string folder_;
  std::string bin_;
  std::string as_user_;  // "runuser -u NAME -- " when root, else ""
  int port_ = 0;
  bool running_ = false;
  std::string error_;
};

// The one server of the test program, started on first use.
PgServer& SharedPgServer();

}  // namespace zortest
