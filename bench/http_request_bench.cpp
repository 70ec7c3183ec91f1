// The text-returning request routine against a bare libcurl loop doing the same work, over loopback:
// sequential GETs (a fresh handle and connection each, as the routine makes them) and a 100 MB body
// (time, and the peak memory the call adds).
//
//   ./build/http_request_bench            prints each benchmark, then the time ratios

#include "http/request_api.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <ctime>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Size of the "/big" body; the server fills it and the 100 MB benchmarks check the received length
// against it.
constexpr size_t kBigSize = 100u * 1024 * 1024;

// A minimal keep-alive server: "/big" answers 100 MB, anything else a small page.
class LoopbackServer {
 public:
  LoopbackServer() : big_(kBigSize, 'b') {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The zeroed address leaves the port at 0, so bind takes any free loopback port; getsockname
    // then reads back the port actually given.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listenFd_, 512);
    socklen_t n = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    // Started only after port_ is known, so Url() is usable as soon as the constructor returns.
    acceptThread_ = std::thread([this] { Accept(); });
  }
  // stop_ is set before the shutdown so that the accept woken by the shutdown returns an error and
  // the loop, seeing stop_, ends and can be joined.
  ~LoopbackServer() {
    stop_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    acceptThread_.join();
    ::close(listenFd_);
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  // A failed accept is simply retried; each connection gets its own detached thread, and
  // TCP_NODELAY keeps the small pages from waiting on Nagle's delay.
  void Accept() {
    while (!stop_) {
      int fd = ::accept(listenFd_, nullptr, nullptr);
      if (fd < 0) continue;
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::thread([this, fd] { Serve(fd); }).detach();
    }
  }
  // Serves requests one after another on one keep-alive connection: bytes pile up in pending until
  // a whole header block ending in a blank line is in, any request body is ignored, and the
  // connection is closed when the peer closes, a read fails, or a send fails.
  void Serve(int fd) {
    static const std::string page = "<html><body>" + std::string(2000, 'x') + "</body></html>";
    std::string pending;
    char buffer[16384];
    for (;;) {
      size_t end;
      while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          ::close(fd);
          return;
        }
        pending.append(buffer, static_cast<size_t>(n));
      }
      // Only the first 9 bytes decide: "GET /big HTTP/1.1" matches, while "GET /bigger" does not,
      // because of the space after "big".
      const bool big = pending.compare(0, 9, "GET /big ") == 0;
      // Only the header block is dropped, so bytes of a following request already read stay for
      // the next turn of the loop.
      pending.erase(0, end + 4);
      const std::string& body = big ? big_ : page;
      std::string head =
          "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
      if (!SendAll(fd, head) || !SendAll(fd, body)) {
        ::close(fd);
        return;
      }
    }
  }
  // Repeats send until every byte is out, since send may take only part; MSG_NOSIGNAL keeps a peer
  // that hung up from raising SIGPIPE, and an error or a zero return gives false.
  static bool SendAll(int fd, const std::string& data) {
    size_t at = 0;
    while (at < data.size()) {
      ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<size_t>(n);
    }
    return true;
  }

  std::string big_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptThread_;
};

// Built once, on the first call; main calls it before any benchmark, so the server setup is not
// timed.
LoopbackServer& Server() {
  static LoopbackServer server;
  return server;
}

// libcurl write callback; returning size * count tells libcurl every byte was taken, so the
// transfer goes on.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// What a plain libcurl program does for one GET: a handle, the body into a string, cleanup.
std::string BareCurlGet(const std::string& url) {
  std::string body;
  CURL* h = curl_easy_init();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  // Keeps libcurl from using signals, which matters with the server's threads in the same process.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_perform(h);
  curl_easy_cleanup(h);
  return body;
}

// Returns the kB figure of the first /proc/self/status line starting with field (rfind at 0 is a
// prefix test); atol skips the spaces after the name; 0 when the line is absent.
long ReadStatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return 0;
}

// Resets the peak resident size, so the next reading shows the peak of what follows.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_SmallGet_HttpRequestApi(benchmark::State& state) {
  const std::string url = Server().Url("/page");
  for (auto _ : state) {
    HttpApiResult r = HttpRequestApi({.url = url});
    if (r.status != "200 OK") state.SkipWithError("request failed");
    benchmark::DoNotOptimize(r.text.data());
  }
}
// A fixed iteration count makes the run's name end in "/iterations:1000", the exact key main looks
// up for the ratio.
BENCHMARK(BM_SmallGet_HttpRequestApi)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_SmallGet_BareCurl(benchmark::State& state) {
  const std::string url = Server().Url("/page");
  for (auto _ : state) {
    std::string body = BareCurlGet(url);
    if (body.empty()) state.SkipWithError("request failed");
    benchmark::DoNotOptimize(body.data());
  }
}
BENCHMARK(BM_SmallGet_BareCurl)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_100MB_HttpRequestApi(benchmark::State& state) {
  const std::string url = Server().Url("/big");
  long peakAdded = 0;
  for (auto _ : state) {
    // The growth is the peak after the call less the resident size before it: say 40,000 kB before
    // and a peak of 245,000 kB gives 205,000 kB, about 200 MB; the largest over the iterations is
    // kept.
    const long before = ReadStatusKb("VmRSS:");
    ResetPeak();
    HttpApiResult r = HttpRequestApi({.url = url});
    if (r.responseBytes.size() != kBigSize) state.SkipWithError("short body");
    peakAdded = std::max(peakAdded, ReadStatusKb("VmHWM:") - before);
  }
  state.counters["peak_MB"] = static_cast<double>(peakAdded) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigSize));
}
BENCHMARK(BM_100MB_HttpRequestApi)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_100MB_BareCurl(benchmark::State& state) {
  const std::string url = Server().Url("/big");
  long peakAdded = 0;
  for (auto _ : state) {
    const long before = ReadStatusKb("VmRSS:");
    ResetPeak();
    std::string body = BareCurlGet(url);
    if (body.size() != kBigSize) state.SkipWithError("short body");
    peakAdded = std::max(peakAdded, ReadStatusKb("VmHWM:") - before);
  }
  state.counters["peak_MB"] = static_cast<double>(peakAdded) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigSize));
}
BENCHMARK(BM_100MB_BareCurl)->Iterations(3)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // real_accumulated_time is in seconds over all iterations, so this keeps seconds per iteration;
  // a later run with the same name replaces an earlier one.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.iterations > 0)
        times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
  }
  std::map<std::string, double> times;
};

// CPU time of the calling thread only, so the server threads answering on the same machine are not
// counted.
double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Both loops in alternating batches of 100, so a busy machine slows both alike; the median batch of
// each, in wall time and in the calling thread's CPU time (what the client side itself costs).
void PrintInterleavedGetRatio() {
  const std::string url = Server().Url("/page");
  std::vector<double> ours, bare, oursCpu, bareCpu;
  using Clock = std::chrono::steady_clock;
  // Times 100 calls and appends the mean per call, once in wall time and once in thread CPU time.
  auto batch = [](auto&& get, std::vector<double>& wall, std::vector<double>& cpu) {
    auto t0 = Clock::now();
    double c0 = ThreadCpuMicros();
    for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(get());
    wall.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 100);
    cpu.push_back((ThreadCpuMicros() - c0) / 100);
  };
  auto api = [&] { return HttpRequestApi({.url = url}).text.size(); };
  auto plain = [&] { return BareCurlGet(url).size(); };
  for (int round = 0; round < 10; ++round) {
    // Alternate which loop goes first, so neither always meets a warm or a cold machine.
    if (round % 2 == 0) {
      batch(api, ours, oursCpu);
      batch(plain, bare, bareCpu);
    } else {
      batch(plain, bare, bareCpu);
      batch(api, ours, oursCpu);
    }
  }
  // Ten rounds give ten entries per vector, so index 5 after sorting is the upper of the two
  // middle values.
  for (auto* v : {&ours, &bare, &oursCpu, &bareCpu}) std::sort(v->begin(), v->end());
  std::printf(
      "1,000 sequential GETs, interleaved, per GET: HttpRequestApi %.0f us, bare libcurl %.0f us: %.2fx "
      "(target <= 1.30x); client CPU %.0f us vs %.0f us: %.2fx\n",
      ours[5], bare[5], ours[5] / bare[5], oursCpu[5], bareCpu[5], oursCpu[5] / bareCpu[5]);
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  Server();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Prints nothing when either run is missing, as when a filter left it out, or when the bare time
  // is zero.
  auto ratio = [&](const char* ours, const char* bare) {
    auto a = reporter.times.find(ours), b = reporter.times.find(bare);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
    std::printf("%-28s %.2fx the bare libcurl loop (target <= 1.30x)\n", ours, a->second / b->second);
  };
  ratio("BM_SmallGet_HttpRequestApi/iterations:1000", "BM_SmallGet_BareCurl/iterations:1000");
  ratio("BM_100MB_HttpRequestApi/iterations:3", "BM_100MB_BareCurl/iterations:3");
  // Runs after the registered benchmarks, with the same server still up.
  PrintInterleavedGetRatio();
  benchmark::Shutdown();
  return 0;
}
