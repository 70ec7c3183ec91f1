#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests that stand in for an outside service.
//
//   LocalHttpServer server([](const TestHttpRequest& req) {
//     if (req.path == "/api/rand.music") return TestHttpResponse::Text("{\"code\":1}", "application/json");
//     return TestHttpResponse::Text("not here", "text/plain", 404);
//   });
//   qputenv("KAVELIN_MUSIC_URL", server.BaseUrl().c_str());   // "http://127.0.0.1:PORT"
//   ... run the feature ...
//   EXPECT_EQ(server.Requests().at(0).header("Cookie"), "sid=1");
//   EXPECT_EQ(server.Requests().at(0).raw, "GET /x HTTP/1.1\r\nHost: ...");  // exact bytes
//
// - It listens on an ephemeral port as soon as it is constructed and stops in its destructor.
// - Every request is recorded, byte for byte, in arrival order (Requests(), LastRequest()).
// - The handler runs on the server's own threads (one per connection, so several may run at once):
//   guard anything it shares with the test. With no handler every request gets "200 OK" and an
//   empty body.
// - Keep-alive is on by default (the connection stays open unless the client or the response asks
//   to close); SetKeepAlive(false) answers "Connection: close" and closes after every answer.
// - Content-Length is added to an answer unless the handler set Content-Length or
//   Transfer-Encoding itself or chose another framing. A HEAD request gets the headers only.
// - A client's "Expect: 100-continue" is answered with "100 Continue" before the body is read.
// - With TLS files (see TestTlsFiles) the server speaks HTTPS with a certificate for "localhost" and
//   127.0.0.1, signed by the test CA in TestCaFile(); point KAVELIN_CA_FILE there to trust it.
// Text is bytes: header names and values, bodies and targets are std::string exactly as on the wire.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct TestHttpRequest {
  std::string raw;     // every byte of this request: request line, headers, empty line, body
  std::string head;    // request line and headers, up to and including the empty line
  std::string method;  // "GET"
  std::string target;  // "/path?query" as sent (or the absolute form a proxy receives)
  std::string path;    // target before '?'
  std::string query;   // target after '?' (without it); empty when there is none
  std::vector<std::pair<std::string, std::string>> headers;  // in order; values without edge blanks
  std::string body;                                          // the body, de-chunked when it came chunked
  int connection = 0;  // 1-based number of the connection it came on (tells keep-alive from not)

  // Value of the first header with that name (case ignored); empty when there is none.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
  int headerCount(std::string_view name) const;
};

struct TestHttpResponse {
  int status = 200;
  std::string reason;  // empty: the usual phrase for the status ("OK", "Found", "Not Found", ...)
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order, as given
  std::string body;

  enum class Framing {
    kContentLength,  // Content-Length added (unless the handler set it)
    kChunked,        // Transfer-Encoding: chunked, the body in chunks of chunkSize bytes
    kClose,          // neither; the body ends when the server closes the connection
  };
  Framing framing = Framing::kContentLength;
  size_t chunkSize = 4096;

  int delayMs = 0;                 // wait this long before sending anything
  bool neverAnswer = false;        // send nothing and keep the connection open until the server stops
  long long stallAfterBytes = -1;  // >= 0: send that many bytes of the answer, then go silent
  bool closeAfter = false;         // close the connection after this answer
  std::string raw;                 // when not empty: sent exactly as is, instead of all of the above
                                   // (delayMs, neverAnswer and closeAfter still apply)

  TestHttpResponse& Header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  // A body with its Content-Type.
  static TestHttpResponse Text(std::string body, std::string contentType = "text/html", int status = 200);
  // A redirect with a Location header.
  static TestHttpResponse Redirect(std::string location, int status = 302);
};

// Certificate and key files for an HTTPS server (PEM).
struct TestTlsFiles {
  std::string certificateFile;
  std::string keyFile;
};
// The committed test certificate for "localhost" and 127.0.0.1 (valid for many decades).
TestTlsFiles TestServerTlsFiles();
// The test CA that signed it (PEM), for KAVELIN_CA_FILE.
std::string TestCaFile();

class LocalHttpServer {
 public:
  using Handler = std::function<TestHttpResponse(const TestHttpRequest&)>;

  explicit LocalHttpServer(Handler handler = {});
  // HTTPS with the given certificate and key.
  LocalHttpServer(Handler handler, TestTlsFiles tls);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // False when the server could not listen (then port() is 0).
  bool listening() const { return port_ != 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT" ("https://localhost:PORT" with TLS), without a trailing slash.
  std::string BaseUrl() const;
  // BaseUrl() + path; path should start with "/".
  std::string Url(std::string_view path = "/") const;

  void SetHandler(Handler handler);
  void SetKeepAlive(bool on);

  std::vector<TestHttpRequest> Requests() const;
  TestHttpRequest LastRequest() const;  // empty when none arrived
  size_t RequestCount() const;
  int ConnectionCount() const;  // connections accepted so far
  void ClearRequests();
  // Blocks until at least n requests have arrived or timeoutMs passed; true when they arrived.
  bool WaitForRequests(size_t n, int timeoutMs = 10000) const;

  // Stops listening, ends every open connection (also those that never answer) and joins the
  // threads. The destructor calls it.
  void Stop();

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void Start();
  void AcceptLoop();
  void Serve(int fd, int number);
  bool Stopping() const;

  Handler handler_;
  bool tls_ = false;
  TestTlsFiles tlsFiles_;
  bool keepAlive_ = true;
  int listenFd_ = -1;
  int wakeFd_[2] = {-1, -1};
  int port_ = 0;
  bool stopping_ = false;
  int connections_ = 0;
  std::vector<TestHttpRequest> requests_;
  std::vector<Worker> workers_;
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
};
