/*
 * Serves HTTP/1.1 on a loopback port for tests, either plain or over TLS, with one accept thread
 * and one worker thread per connection. Each worker reads requests from its connection, records
 * each one, and asks the test's handler for a response. It then writes the response with the
 * framing, delay, stall or close the response asks for. A pipe is shared by every wait: Stop
 * writes one byte that nobody reads, so every later poll on it sees input and returns. The
 * handler, keep-alive setting, recorded requests and connection count share one mutex, and a
 * condition variable wakes WaitForRequests.
 */
#include "support/local_http_server.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// Only ASCII letters are folded, so header-name comparison does not depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// Unlisted codes get the generic reason "Status".
const char* Reason(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 407:
      return "Proxy Authentication Required";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

bool HasHeader(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

// One connection's byte stream, plain or TLS. Every wait also ends when the server stops.
class Stream {
 public:
  explicit Stream(int wakeFd) : wakeFd_(wakeFd) {}
  virtual ~Stream() = default;
  // Appends what arrives to `out`; false when the peer closed, on error, or when the server stops.
  virtual bool Read(std::string& out) = 0;
  virtual bool Write(std::string_view data) = 0;

  // Polls with a zero timeout. The wake byte is never read, so once Stop has written it this stays
  // true.
  bool Stopped() const {
    pollfd p{wakeFd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
  // Sleeps ms milliseconds (-1: until the server stops); false when the server stopped.
  bool Sleep(int ms) const {
    pollfd p{wakeFd_, POLLIN, 0};
    // A timeout returns 0, meaning the server is still running. A wake, or a poll error, returns
    // false.
    return ::poll(&p, 1, ms) == 0;
  }

 protected:
  int wakeFd_;
};

class PlainStream : public Stream {
 public:
  PlainStream(int fd, int wakeFd) : Stream(wakeFd), fd_(fd) {}
  ~PlainStream() override { ::close(fd_); }

  bool Read(std::string& out) override {
    if (!WaitFor(POLLIN)) return false;
    char buffer[65536];
    // Returns after one recv with whatever arrived, up to 64 KiB. The caller loops until it has
    // enough.
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    out.append(buffer, static_cast<size_t>(n));
    return true;
  }

  bool Write(std::string_view data) override {
    while (!data.empty()) {
      if (!WaitFor(POLLOUT)) return false;
      // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. MSG_DONTWAIT keeps send
      // from blocking past a stop.
      ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        return false;
      }
      data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

 private:
  bool WaitFor(short events) {
    for (;;) {
      pollfd p[2] = {{fd_, events, 0}, {wakeFd_, POLLIN, 0}};
      int r = ::poll(p, 2, -1);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0 || (p[1].revents & POLLIN)) return false;
      // Hang-up and error also count as ready, so the following recv or send reports them.
      if (p[0].revents & (events | POLLHUP | POLLERR)) return true;
    }
  }
  int fd_;
};

// TLS through QSslSocket used in blocking mode on the connection's own thread.
class TlsStream : public Stream {
 public:
  TlsStream(int fd, int wakeFd, const TestTlsFiles& files) : Stream(wakeFd) {
    socket_ = std::make_unique<QSslSocket>();
    // On failure the descriptor is closed here. ready_ stays false, so Read and Write then return
    // false.
    if (!socket_->setSocketDescriptor(fd)) {
      ::close(fd);
      return;
    }
    QFile certFile(QString::fromStdString(files.certificateFile));
    QFile keyFile(QString::fromStdString(files.keyFile));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) return;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
    config.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket_->setSslConfiguration(config);
    socket_->startServerEncryption();
    // The handshake waits in 100 ms slices so that a stop is noticed between them.
    while (!Stopped() && socket_->state() == QAbstractSocket::ConnectedState) {
      if (socket_->isEncrypted() || socket_->waitForEncrypted(100)) {
        ready_ = true;
        return;
      }
    }
  }
  ~TlsStream() override {
    if (socket_) socket_->abort();
  }

  bool Read(std::string& out) override {
    // Waits in 100 ms slices and returns everything buffered at once.
    while (ready_ && !Stopped()) {
      if (socket_->bytesAvailable() > 0) {
        QByteArray bytes = socket_->readAll();
        out.append(bytes.constData(), static_cast<size_t>(bytes.size()));
        return true;
      }
      if (socket_->state() != QAbstractSocket::ConnectedState) return false;
      socket_->waitForReadyRead(100);
    }
    return false;
  }

  bool Write(std::string_view data) override {
    if (!ready_) return false;
    socket_->write(data.data(), static_cast<qint64>(data.size()));
    // Waits in 100 ms slices until the socket has flushed, failing on stop or disconnect.
    while (socket_->bytesToWrite() > 0) {
      if (Stopped() || socket_->state() != QAbstractSocket::ConnectedState) return false;
      socket_->waitForBytesWritten(100);
    }
    return true;
  }

 private:
  std::unique_ptr<QSslSocket> socket_;
  bool ready_ = false;
};

// Reads one request from `stream` (with `pending` holding bytes already received). Returns false
// when the connection ended before a whole request arrived.
bool ReadRequest(Stream& stream, std::string& pending, TestHttpRequest& request,
                 const std::function<bool()>& sendContinue) {
  size_t headEnd;
  // Keeps reading until the blank line that ends the head. Anything after it in pending is body or
  // the next request.
  while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos)
    if (!stream.Read(pending)) return false;
  request.head = pending.substr(0, headEnd + 4);

  std::string_view head(request.head);
  size_t lineEnd = head.find("\r\n");
  std::string_view requestLine = head.substr(0, lineEnd);
  // For "GET /a?b=1 HTTP/1.1", the method is GET, the target is "/a?b=1", the path is "/a" and the
  // query is "b=1".
  size_t s1 = requestLine.find(' ');
  size_t s2 = requestLine.rfind(' ');
  request.method = std::string(requestLine.substr(0, s1));
  if (s1 != std::string_view::npos && s2 > s1) request.target = std::string(requestLine.substr(s1 + 1, s2 - s1 - 1));
  size_t q = request.target.find('?');
  request.path = request.target.substr(0, q);
  if (q != std::string::npos) request.query = request.target.substr(q + 1);
  size_t pos = lineEnd + 2;
  while (pos < headEnd) {
    size_t end = head.find("\r\n", pos);
    std::string_view line = head.substr(pos, end - pos);
    size_t colon = line.find(':');
    // Lines without a colon are dropped. Values are trimmed; names are kept as sent.
    if (colon != std::string_view::npos)
      request.headers.emplace_back(std::string(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    pos = end + 2;
  }

  size_t consumed = headEnd + 4;
  // 100 Continue is sent only when no body bytes have arrived yet. If it cannot be written, the
  // request is abandoned.
  if (SameName(request.header("Expect"), "100-continue") && pending.size() == consumed && !sendContinue()) return false;

  if (SameName(request.header("Transfer-Encoding"), "chunked")) {
    for (;;) {
      size_t sizeEnd;
      while ((sizeEnd = pending.find("\r\n", consumed)) == std::string::npos)
        if (!stream.Read(pending)) return false;
      // The size is hex: "1a" is 26 bytes. strtoull stops at any ";extension".
      size_t size = std::strtoull(pending.c_str() + consumed, nullptr, 16);
      consumed = sizeEnd + 2;
      if (size == 0) {
        size_t trailerEnd;
        while ((trailerEnd = pending.find("\r\n", consumed)) == std::string::npos)
          if (!stream.Read(pending)) return false;
        while (trailerEnd != consumed) {  // skip trailer lines up to the empty one
          consumed = trailerEnd + 2;
          while ((trailerEnd = pending.find("\r\n", consumed)) == std::string::npos)
            if (!stream.Read(pending)) return false;
        }
        consumed += 2;
        break;
      }
      // Waits for the chunk's data plus its closing CRLF before taking it.
      while (pending.size() < consumed + size + 2)
        if (!stream.Read(pending)) return false;
      request.body.append(pending, consumed, size);
      consumed += size + 2;
    }
  } else {
    std::string lengthText = request.header("Content-Length");
    // A missing Content-Length means an empty body.
    size_t length = lengthText.empty() ? 0 : std::strtoull(lengthText.c_str(), nullptr, 10);
    while (pending.size() < consumed + length)
      if (!stream.Read(pending)) return false;
    request.body = pending.substr(consumed, length);
    consumed += length;
  }
  // raw is exactly this request's bytes. Anything after it stays in pending for the next request
  // on the same connection.
  request.raw = pending.substr(0, consumed);
  pending.erase(0, consumed);
  return true;
}

}  // namespace

// Returns the first match. An absent header and an empty value both read as "", and hasHeader
// tells them apart.
std::string TestHttpRequest::header(std::string_view name) const {
  for (const auto& h : headers)
    if (SameName(h.first, name)) return h.second;
  return {};
}

bool TestHttpRequest::hasHeader(std::string_view name) const { return HasHeader(headers, name); }

// Counts repeated headers of the same name, case-insensitively.
int TestHttpRequest::headerCount(std::string_view name) const {
  return static_cast<int>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); }));
}

TestHttpResponse TestHttpResponse::Text(std::string body, std::string contentType, int status) {
  TestHttpResponse r;
  r.status = status;
  r.body = std::move(body);
  r.Header("Content-Type", std::move(contentType));
  return r;
}

TestHttpResponse TestHttpResponse::Redirect(std::string location, int status) {
  TestHttpResponse r;
  r.status = status;
  r.Header("Location", std::move(location));
  return r;
}

// Both paths are built from the KAVELIN_TEST_DATA macro.
TestTlsFiles TestServerTlsFiles() {
  return {std::string(KAVELIN_TEST_DATA) + "/tls/server.pem", std::string(KAVELIN_TEST_DATA) + "/tls/server.key"};
}

std::string TestCaFile() { return std::string(KAVELIN_TEST_DATA) + "/tls/ca.pem"; }

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) { Start(); }

LocalHttpServer::LocalHttpServer(Handler handler, TestTlsFiles tls)
    : handler_(std::move(handler)), tls_(true), tlsFiles_(std::move(tls)) {
  Start();
}

LocalHttpServer::~LocalHttpServer() { Stop(); }

void LocalHttpServer::Start() {
  // The pipe is made first. If any later step fails, Start returns without an accept thread.
  if (::pipe2(wakeFd_, O_CLOEXEC) != 0) return;
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return;
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back.
  address.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd_, 128) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return;
  }
  socklen_t length = sizeof address;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void LocalHttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // A second call returns at once.
    if (stopping_) return;
    stopping_ = true;
  }
  if (wakeFd_[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_[1], &byte, 1);
  }
  // The accept thread is joined first, so no worker is added while the list is taken.
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    // Workers are joined outside the lock, because Serve locks mutex_ and joining under it could
    // deadlock.
    workers.swap(workers_);
  }
  for (auto& w : workers)
    if (w.thread.joinable()) w.thread.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  for (int& fd : wakeFd_)
    if (fd >= 0) ::close(fd), fd = -1;
  listenFd_ = -1;
}

bool LocalHttpServer::Stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

void LocalHttpServer::AcceptLoop() {
  for (;;) {
    pollfd p[2] = {{listenFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
    int r = ::poll(p, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || (p[1].revents & POLLIN)) return;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept is skipped, and the loop keeps listening.
    if (fd < 0) continue;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(mutex_);
    // Join the connections that have ended, so a long run does not pile up finished threads.
    std::erase_if(workers_, [](Worker& w) {
      if (!w.done->load()) return false;
      w.thread.join();
      return true;
    });
    // Connections are numbered from 1 in accept order. That number is the connection field of
    // every request read on the connection.
    int number = ++connections_;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The shared done flag is set after Serve returns, which lets a later accept join this thread
    // without blocking.
    workers_.push_back({std::thread([this, fd, number, done] {
                          Serve(fd, number);
                          done->store(true);
                        }),
                        done});
  }
}

void LocalHttpServer::Serve(int fd, int number) {
  std::unique_ptr<Stream> stream;
  if (tls_)
    stream = std::make_unique<TlsStream>(fd, wakeFd_[0], tlsFiles_);
  else
    stream = std::make_unique<PlainStream>(fd, wakeFd_[0]);

  std::string pending;
  for (;;) {
    TestHttpRequest request;
    request.connection = number;
    auto sendContinue = [&] { return stream->Write("HTTP/1.1 100 Continue\r\n\r\n"); };
    if (!ReadRequest(*stream, pending, request, sendContinue)) return;

    Handler handler;
    bool keepAlive;
    {
      std::lock_guard lock(mutex_);
      // The request is recorded, and waiters are woken, before the handler runs. The handler is
      // copied under the lock, so SetHandler can run concurrently.
      requests_.push_back(request);
      handler = handler_;
      keepAlive = keepAlive_;
    }
    arrived_.notify_all();

    TestHttpResponse response = handler ? handler(request) : TestHttpResponse{};
    if (response.delayMs > 0 && !stream->Sleep(response.delayMs)) return;
    if (response.neverAnswer) {
      // Holds the connection open, unanswered, until the server stops.
      stream->Sleep(-1);
      return;
    }

    // For example, an HTTP/1.0 request without "Connection: keep-alive" is closed after its
    // answer.
    bool close = !keepAlive || response.closeAfter || SameName(request.header("Connection"), "close") ||
                 (request.head.find(" HTTP/1.0\r\n") != std::string::npos &&
                  !SameName(request.header("Connection"), "keep-alive"));
    std::string answer;
    if (!response.raw.empty()) {
      // A raw answer is sent as-is, with no status line, headers or framing added.
      answer = response.raw;
    } else {
      // With kClose framing the body ends when the connection closes, so the connection is always
      // closed.
      if (response.framing == TestHttpResponse::Framing::kClose) close = true;
      answer = "HTTP/1.1 " + std::to_string(response.status) + " " +
               (response.reason.empty() ? Reason(response.status) : response.reason) + "\r\n";
      for (const auto& [name, value] : response.headers) answer += name + ": " + value + "\r\n";
      // Headers set by the handler win, and no second Content-Length or Transfer-Encoding is
      // added.
      bool framed = HasHeader(response.headers, "Content-Length") || HasHeader(response.headers, "Transfer-Encoding");
      if (!framed && response.framing == TestHttpResponse::Framing::kContentLength)
        answer += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
      if (!framed && response.framing == TestHttpResponse::Framing::kChunked)
        answer += "Transfer-Encoding: chunked\r\n";
      if (close && !HasHeader(response.headers, "Connection")) answer += "Connection: close\r\n";
      answer += "\r\n";
      // A HEAD answer has no body, but an automatic Content-Length still gives the body's size.
      if (request.method != "HEAD") {
        if (response.framing == TestHttpResponse::Framing::kChunked) {
          // A chunkSize of 0 means 1-byte chunks. Body "hello" with chunkSize 2 becomes chunks of
          // 2, 2 and 1, then "0\r\n\r\n".
          size_t step = std::max<size_t>(1, response.chunkSize);
          char size[32];
          for (size_t at = 0; at < response.body.size(); at += step) {
            size_t n = std::min(step, response.body.size() - at);
            std::snprintf(size, sizeof size, "%zx\r\n", n);
            answer += size;
            answer.append(response.body, at, n);
            answer += "\r\n";
          }
          answer += "0\r\n\r\n";
        } else {
          answer += response.body;
        }
      }
    }
    // With stallAfterBytes 10, only the first 10 bytes go out and the connection then hangs until
    // stop. A value at or beyond the answer's size sends the whole answer normally.
    if (response.stallAfterBytes >= 0 && static_cast<size_t>(response.stallAfterBytes) < answer.size()) {
      stream->Write(std::string_view(answer).substr(0, static_cast<size_t>(response.stallAfterBytes)));
      stream->Sleep(-1);
      return;
    }
    // Free the copy of a large body before writing the answer.
    response = TestHttpResponse{};
    if (!stream->Write(answer) || close) return;
  }
}

std::string LocalHttpServer::BaseUrl() const {
  // TLS URLs use the name localhost; plain URLs use the address 127.0.0.1.
  return (tls_ ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port_);
}

std::string LocalHttpServer::Url(std::string_view path) const { return BaseUrl() + std::string(path); }

void LocalHttpServer::SetHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void LocalHttpServer::SetKeepAlive(bool on) {
  std::lock_guard lock(mutex_);
  keepAlive_ = on;
}

std::vector<TestHttpRequest> LocalHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

TestHttpRequest LocalHttpServer::LastRequest() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? TestHttpRequest{} : requests_.back();
}

size_t LocalHttpServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

int LocalHttpServer::ConnectionCount() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

void LocalHttpServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

// Counts every request since the last ClearRequests, including requests whose answers are still
// pending. Returns false when the timeout passes first.
bool LocalHttpServer::WaitForRequests(size_t n, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= n; });
}
