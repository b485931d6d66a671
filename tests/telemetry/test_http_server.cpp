/*
 * Runs a one-thread HTTP server that a test posts to and questions afterwards. The constructor
 * opens a loopback port and starts a thread that takes one connection at a time, reads one
 * request, records it and then answers or stays silent. The test's thread steers it through
 * atomics and, for the body and the recorded requests, under lock_. A request is recorded before
 * its answer is sent, so a client that has its answer will find the request in the list. Waits
 * last at most 20 ms, so that stop_ is noticed and the destructor can join.
 */
#include "test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace zortest {

namespace {

uint16_t BoundPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  return ntohs(addr.sin_port);
}

// Port 0 lets the system pick a free port, which BoundPort then reads back. Once this returns,
// clients can connect, and they queue until the thread accepts them.
int ListenOnLoopback() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
    close(fd);
    throw std::runtime_error("bind/listen failed");
  }
  return fd;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// listen_fd_ is declared before port_, so it is set when BoundPort uses it. The thread starts in
// the body, after all members are ready.
TestHttpServer::TestHttpServer() : listen_fd_(ListenOnLoopback()), port_(BoundPort(listen_fd_)) {
  thread_ = std::thread([this] { AcceptLoop(); });
}

// The descriptor is closed only after the join, because the thread polls it until it ends.
TestHttpServer::~TestHttpServer() {
  stop_ = true;
  thread_.join();
  close(listen_fd_);
}

void TestHttpServer::AnswerWith(int status) { status_ = status; }
void TestHttpServer::Stall(bool stall) { stall_ = stall; }

void TestHttpServer::AnswerBody(std::string body) {
  std::lock_guard<std::mutex> guard(lock_);
  ok_body_ = std::move(body);
}

std::vector<RecordedRequest> TestHttpServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

uint16_t TestHttpServer::UnusedPort() {
  int fd = ListenOnLoopback();
  uint16_t port = BoundPort(fd);
  close(fd);  // nothing listens there any more
  return port;
}

void TestHttpServer::AcceptLoop() {
  while (!stop_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    int fd = accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    Serve(fd);  // one connection at a time is all the tests need
    close(fd);
  }
}

void TestHttpServer::Serve(int fd) {
  std::string data;
  size_t headerEnd = std::string::npos;
  size_t contentLength = 0;
  char buffer[4096];
  // Read the head, then the body announced by Content-Length.
  while (!stop_) {
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    // A client that leaves before its request is complete is not recorded.
    if (n <= 0) return;
    data.append(buffer, static_cast<size_t>(n));
    if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
      // The leading line break keeps the search from matching inside another header's name. The
      // searched text is 17 characters long, hence the offset, and lower-casing moves no position.
      size_t at = Lower(data.substr(0, headerEnd)).find("\r\ncontent-length:");
      if (at != std::string::npos)
        contentLength = std::stoul(data.substr(at + 17, data.find("\r\n", at + 2) - at - 17));
    }
  }
  if (stop_) return;
  RecordedRequest request;
  size_t lineEnd = data.find("\r\n");
  std::string requestLine = data.substr(0, lineEnd);
  // In "POST /v2/batch HTTP/1.1" the spaces are at 4 and 14, so the path is the 9 characters from
  // 5.
  size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
  request.method = requestLine.substr(0, sp1);
  request.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  for (size_t at = lineEnd + 2; at < headerEnd;) {
    size_t end = data.find("\r\n", at);
    std::string line = data.substr(at, end - at);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      size_t value = line.find_first_not_of(' ', colon + 1);
      request.headers[Lower(line.substr(0, colon))] = value == std::string::npos ? "" : line.substr(value);
    }
    at = end + 2;
  }
  request.body = data.substr(headerEnd + 4, contentLength);
  {
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(std::move(request));
  }
  // The request is already recorded; the connection now stays open until the client closes it or
  // the server stops.
  if (stall_) {
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && recv(fd, buffer, sizeof buffer, 0) <= 0) return;  // the client gave up
    }
    return;
  }
  int status = status_;
  std::string reason = status >= 200 && status < 300 ? "OK" : "Internal Server Error";
  std::string body = "failed";
  if (status >= 200 && status < 300) {
    std::lock_guard<std::mutex> guard(lock_);
    body = ok_body_;
  }
  std::string answer =
      "HTTP/1.1 " + std::to_string(status) + " " + reason +
      "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\n\r\n" + body;
  // send may take only part of the answer. MSG_NOSIGNAL turns a closed connection into an error
  // return instead of a signal that would end the process.
  for (size_t sent = 0; sent < answer.size();) {
    ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the client hung up
    sent += static_cast<size_t>(n);
  }
}

}  // namespace zortest
