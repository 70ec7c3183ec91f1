#include "http/curl_exchange.h"

#include "http/request_api.h"
#include "text/codecs.h"
#include "text/text_helpers.h"
#include "platform/program_ending.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>

namespace http_detail {

namespace {

// ASCII lower case by table: the probes run over every header block and page head.
struct LowerTable {
  char map[256];
  constexpr LowerTable() : map() {
    for (int i = 0; i < 256; ++i) map[i] = static_cast<char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
  }
};
constexpr LowerTable kLower;

inline char Lower(char c) { return kLower.map[static_cast<unsigned char>(c)]; }

// Bodies announced up to this size get their whole buffer at once; larger ones grow as they arrive.
constexpr curl_off_t kMaxReserve = 512LL * 1024 * 1024;

// The status code of a raw header block ("HTTP/1.1 302 Found..."); 0 when it has none.
int StatusOf(std::string_view headers) {
  if (headers.size() < 12) return 0;
  int code = 0;
  for (char c : headers.substr(9, 3)) code = code * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return code;
}

// A streamed answer: the headers once, then each piece, unless it is a redirect being followed.
size_t SinkBody(Exchange* exchange, std::string_view piece) {
  if (!exchange->sinkStarted) {
    const int status = StatusOf(exchange->headers);
    if (exchange->following && status / 100 == 3 && ContainsIgnoringCase(exchange->headers, "\nLocation:"))
      return piece.size();
    exchange->sinkStarted = true;
    if (!exchange->sink->Headers(exchange->headers)) {
      exchange->sinkStopped = true;
      return 0;
    }
  }
  if (!exchange->sink->Body(piece)) {
    exchange->sinkStopped = true;
    return 0;
  }
  return piece.size();
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  if (exchange->sink) return SinkBody(exchange, std::string_view(data, size * count));
  if (exchange->maxBody > 0 && exchange->body.size() + size * count > exchange->maxBody) {
    exchange->overCap = true;
    return 0;
  }
  try {
    if (exchange->body.empty()) {
      curl_off_t length = -1;
      if (Curl().easy_getinfo(exchange->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
          length > 0 && length <= kMaxReserve)
        exchange->body.reserve(static_cast<size_t>(length));
    }
    exchange->body.append(data, size * count);
  } catch (const std::bad_alloc&) {
    return 0;  // out of memory: the transfer ends with what fit
  }
  return size * count;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  exchange->lastActivity = std::chrono::steady_clock::now();
  std::string_view line(data, size * count);
  if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
    // A new answer begins: an interim one or a followed redirect is replaced by it.
    exchange->headers.clear();
    exchange->body = RuntimeBytes();
    exchange->headersDone = false;
    exchange->anyAnswer = true;
  }
  try {
    exchange->headers.append(line);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (line == "\r\n" || line == "\n") exchange->headersDone = true;
  return line.size();
}

// Called by curl at least once a second during a transfer.
int WatchStall(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  auto* exchange = static_cast<Exchange*>(user);
  // A program that is ending cuts its requests short instead of waiting out their time limits.
  if (ProgramEnding()) return 1;
  const auto now = std::chrono::steady_clock::now();
  if (downloaded != exchange->lastDown || uploaded != exchange->lastUp) {
    exchange->lastDown = downloaded;
    exchange->lastUp = uploaded;
    exchange->lastActivity = now;
    return 0;
  }
  // Connecting has its own limit; the wait for data starts once the request is on its way.
  CURL* handle = exchange->handle;
  curl_off_t pretransfer = 0;
  if (handle && Curl().easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) == CURLE_OK &&
      pretransfer == 0) {
    exchange->lastActivity = now;
    return 0;
  }
  if (now - exchange->lastActivity < std::chrono::milliseconds(exchange->waitMs)) return 0;
  exchange->stalled = true;
  return 1;
}

// The header name of a line ("" when it has no colon), and whether its value is blank.
std::string_view LineName(std::string_view line, bool* blankValue) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  std::string_view value = line.substr(colon + 1);
  *blankValue = value.find_first_not_of(" \t") == std::string_view::npos;
  std::string_view name = line.substr(0, colon);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return name;
}

}  // namespace

// A thread that made a request holds per-thread state of the TLS library, which the library frees
// when the thread ends, and the library cleans up after itself when the process exits: whatever runs
// requests on a thread pool ends its workers before that (platform/program_end.h), which cuts
// requests still under way short (see WatchStall).
bool CurlReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = LoadCurl() && Curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

CURLcode CollectInto(CURL* handle, Exchange* exchange) {
  exchange->handle = handle;
  CURLcode rc = Curl().easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
  if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_WRITEDATA, exchange);
  if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_HEADERFUNCTION, &WriteHeader);
  if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_HEADERDATA, exchange);
  // A proxy's answer to CONNECT is not the server's answer.
  if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  return rc;
}

CURLcode SetVerbAndBody(CURL* handle, int method, std::string_view body) {
  if (method < 0 || method > 7) method = 0;
  CURLcode rc = CURLE_OK;
  if (method == 2) return Curl().easy_setopt(handle, CURLOPT_NOBODY, 1L);
  if (method == 1 || !body.empty()) {
    // POST without a custom verb, so a 301/302/303 is followed with a GET as browsers do.
    rc = Curl().easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
  }
  // GET with a body needs its verb named, or curl would send the body as a POST.
  if (rc == CURLE_OK && method != 1 && (method != 0 || !body.empty()))
    rc = Curl().easy_setopt(handle, CURLOPT_CUSTOMREQUEST, HttpVerb(method));
  return rc;
}

CURLcode SetCertificateChecks(CURL* handle, bool verify) {
  CURLcode rc = Curl().easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, verify ? 1L : 0L);
  if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
  if (rc == CURLE_OK && verify) {
    // CURLOPT_CAINFO replaces the bundle file; the system's CA folder stays in use beside it.
    const char* caFile = std::getenv("KAVELIN_CA_FILE");
    if (caFile && *caFile) rc = Curl().easy_setopt(handle, CURLOPT_CAINFO, caFile);
  }
  return rc;
}

CURLcode SetProxy(CURL* handle, std::string_view proxy) {
  std::string address = proxy.empty() ? std::string() : "http://" + std::string(proxy);
  return Curl().easy_setopt(handle, CURLOPT_PROXY, address.c_str());
}

CURLcode SetTimeouts(CURL* handle, Exchange* exchange, long connectMs, long waitMs) {
  exchange->waitMs = waitMs;
  exchange->lastActivity = std::chrono::steady_clock::now();
  CURLcode rc = Curl().easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
  if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &WatchStall);
  if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_XFERINFODATA, exchange);
  if (rc == CURLE_OK) rc = Curl().easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  return rc;
}

HeaderList::~HeaderList() {
  if (list_) Curl().slist_free_all(list_);  // a list only exists once libcurl is loaded
}

bool HeaderList::Append(const std::string& line) {
  curl_slist* next = Curl().slist_append(list_, line.c_str());
  if (!next) return false;
  list_ = next;
  return true;
}

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool HeaderList::Add(std::string_view line) {
  if (HoldsLineBreak(line)) return false;
  bool blankValue = false;
  std::string_view name = LineName(line, &blankValue);
  if (name.empty() || line.find('\0') != std::string_view::npos) return true;
  if (EqualsIgnoringCase(name, "Accept")) accept_ = true;
  if (EqualsIgnoringCase(name, "Content-Type")) contentType_ = true;
  if (EqualsIgnoringCase(name, "Expect")) expect_ = true;
  // curl reads "Name:" as "drop this header" and sends "Name;" as an empty "Name:".
  if (blankValue) return Append(std::string(name) + ";");
  return Append(std::string(line));
}

bool HeaderList::Finish(bool hasBody) {
  if (!accept_ && !Append("Accept:")) return false;
  if (!expect_ && !Append("Expect:")) return false;
  if (hasBody && !contentType_ && !Append("Content-Type:")) return false;
  return true;
}

RuntimeText SetCookieItems(std::string_view headers) {
  RuntimeText cookies;
  for (const std::string& line : SplitText(headers, "\r\n")) {
    if (TextLeftOf(line, ": ") != "Set-Cookie") continue;
    RuntimeText item;
    if (line.find(';') == std::string::npos) {
      // Every "Set-Cookie:" removed, whatever its case.
      std::string_view rest(line);
      while (!rest.empty()) {
        if (StartsWithIgnoringCase(rest, "Set-Cookie:")) {
          rest.remove_prefix(11);
        } else {
          item += rest.front();
          rest.remove_prefix(1);
        }
      }
    } else {
      item = TextBetween(line, "Set-Cookie:", ";");
    }
    cookies += TrimBlanks(item) + "; ";
  }
  if (cookies.size() >= 2 && cookies.compare(cookies.size() - 2, 2, "; ") == 0) cookies.resize(cookies.size() - 2);
  return cookies;
}

std::string UrlForTransport(std::string_view gbkUrl) {
  static const char kHex[] = "0123456789ABCDEF";
  const bool ascii =
      std::all_of(gbkUrl.begin(), gbkUrl.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::string utf8 = ascii ? std::string(gbkUrl) : GbkToUtf8(gbkUrl);
  std::string out;
  out.reserve(utf8.size());
  for (unsigned char c : utf8) {
    if (c <= 0x20 || c >= 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  if (text.size() < part.size()) return false;
  const char first = Lower(part[0]);
  const char* data = text.data();
  for (size_t i = 0, last = text.size() - part.size(); i <= last; ++i) {
    if (Lower(data[i]) != first) continue;
    size_t k = 1;
    while (k < part.size() && Lower(data[i + k]) == Lower(part[k])) ++k;
    if (k == part.size()) return true;
  }
  return false;
}

}  // namespace http_detail
