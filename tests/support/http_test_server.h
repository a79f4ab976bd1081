// A one-reply HTTP/1.1 server on 127.0.0.1 (ephemeral port), served from its own thread, for the
// remote configuration tests (platform and game). It can also take a request and never answer (for
// time-outs).
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ink::testing {

// The constructor opens the listening socket and starts the thread, which handles one connection
// at a time until the destructor sets `stop_`. The test's thread and the server's share only the
// two atomics while both run; `held_` belongs to the server thread until it has been joined.
class HttpTestServer {
 public:
  struct Reply {
    Reply(int status = 200, std::string body = {}, bool hang = false, std::string extraHeaders = {})
        : status(status), body(std::move(body)), hang(hang), extraHeaders(std::move(extraHeaders)) {}
    int status;
    std::string body;
    bool hang;                 // read the request, never answer
    std::string extraHeaders;  // e.g. "Location: ...\r\n"
  };

  explicit HttpTestServer(Reply reply) : reply_(std::move(reply)) {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listen_, 8);
    socklen_t len = sizeof addr;
    // The address was bound with port 0, which lets the system choose a free port; this call reads
    // back which one it was.
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because Serve() uses `listen_` as soon as it runs.
    thread_ = std::thread([this] { Serve(); });
  }
  ~HttpTestServer() {
    stop_ = true;
    // Joined before any descriptor is closed, since Serve() may still be polling `listen_` or
    // adding to `held_`.
    thread_.join();
    for (int fd : held_) close(fd);
    close(listen_);
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::string Url(const std::string& path = "/config.json") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int Requests() const { return requests_; }

  // A port nothing listens on: bound once, then released.
  static int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // The 20 ms limit brings the loop back to check `stop_` even when no client connects.
      if (poll(&p, 1, 20) <= 0) continue;
      int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ReadRequest(fd);
      // Counted before the reply goes out, so a client that has its answer already finds its
      // request in Requests().
      ++requests_;
      if (reply_.hang) {
        // Kept open, because closing it would tell the client that the connection ended instead of
        // letting it run into its time-out.
        held_.push_back(fd);
        continue;
      }
      // The blank line follows `extraHeaders` directly, so each extra header has to bring its own
      // "\r\n".
      std::string out = "HTTP/1.1 " + std::to_string(reply_.status) +
                        " Scripted\r\nContent-Type: application/json\r\n" +
                        "Content-Length: " + std::to_string(reply_.body.size()) +
                        "\r\nConnection: close\r\n" + reply_.extraHeaders + "\r\n" + reply_.body;
      for (size_t sent = 0; sent < out.size();) {
        // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up into an error return, where SIGPIPE would end the test program.
        ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
      }
      close(fd);
    }
  }
  static void ReadRequest(int fd) {
    std::string request;
    char buf[1024];
    // Searches everything received so far, so the blank line ending the headers is found even when
    // it is split between two reads.
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) return;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, size_t(n));
    }
  }

  Reply reply_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::vector<int> held_;
  std::thread thread_;
};

}  // namespace ink::testing
