// A small HTTP/1.1 listener on 127.0.0.1 for the telemetry tests. It records
// every request (method, path, headers, body) and answers as told: a status,
// or no answer at all (stall) until it is stopped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zortest {

struct RecordedRequest {
  std::string method, path, body;
  std::map<std::string, std::string> headers;  // names in lower case
};

class TestHttpServer {
 public:
  TestHttpServer();  // listens on an ephemeral port at once
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  uint16_t port() const { return port_; }
  // The status of the following answers (200 at first).
  void AnswerWith(int status);
  // The body of the following 2xx answers ("accepted" at first).
  void AnswerBody(std::string body);
  // Whether to hold each connection open without answering.
  void Stall(bool stall);
  std::vector<RecordedRequest> Requests() const;

  // A local port with nothing listening on it (connections are refused).
  static uint16_t UnusedPort();

 private:
  void AcceptLoop();
  void Serve(int fd);

  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> status_{200};
  std::atomic<bool> stall_{false};
  mutable std::mutex lock_;
  std::string ok_body_ = "accepted";
  std::vector<RecordedRequest> requests_;
  std::thread thread_;
};

}  // namespace zortest
