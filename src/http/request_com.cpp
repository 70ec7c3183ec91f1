#include "http/request_com.h"

#include "http/curl_exchange.h"
#include "http/request_api.h"
#include "text/text_helpers.h"

#include <utility>
#include <vector>

using namespace http_detail;

struct HttpRequestObject::State {
  CURL* handle = nullptr;
  // The object's own timeouts until a call sets others: 60 s to connect, 30 s for each wait.
  long connectMs = 60000;
  long waitMs = 30000;
  RuntimeText proxy;
};

HttpRequestObject::HttpRequestObject() : state_(std::make_unique<State>()) {
  if (CurlReady()) state_->handle = Curl().easy_init();
}

HttpRequestObject::~HttpRequestObject() {
  if (state_->handle) Curl().easy_cleanup(state_->handle);
}

bool HttpRequestObject::valid() const { return state_->handle != nullptr; }

namespace {

// The request headers in the order they were first set; setting a name again (case ignored)
// replaces its value, and an empty value removes it.
class RequestHeaders {
 public:
  void Set(std::string name, std::string value) {
    for (auto it = headers_.begin(); it != headers_.end(); ++it) {
      if (!EqualsIgnoringCase(it->first, name)) continue;
      if (value.empty())
        headers_.erase(it);
      else
        it->second = std::move(value);
      return;
    }
    if (!name.empty() && !value.empty()) headers_.emplace_back(std::move(name), std::move(value));
  }
  // Sets the header from a "Name: value" line: both parts trimmed of blanks at the first colon.
  void SetLine(std::string_view line, bool skipKeepAlive) {
    size_t colon = line.find(':');
    std::string name = colon == std::string_view::npos ? std::string() : TrimBlanks(line.substr(0, colon));
    std::string value = colon == std::string_view::npos ? std::string() : TrimBlanks(line.substr(colon + 1));
    if (skipKeepAlive && name == "Connection" && value == "keep-alive") return;
    Set(std::move(name), std::move(value));
  }
  const std::vector<std::pair<std::string, std::string>>& all() const { return headers_; }

 private:
  std::vector<std::pair<std::string, std::string>> headers_;
};

RuntimeText RemoveCookiePrefixes(std::string_view cookie) {
  RuntimeText out;
  out.reserve(cookie.size());
  while (!cookie.empty()) {
    if (StartsWithIgnoringCase(cookie, "Cookie:")) {
      cookie.remove_prefix(7);
    } else {
      out += cookie.front();
      cookie.remove_prefix(1);
    }
  }
  return out;
}

RuntimeText ComHeaderBlock(const HttpComRequest& request) {
  RuntimeText block = request.extraHeaders;
  if (request.completeHeaders) {
    if (!ContainsIgnoringCase(block, "Accept:")) block += "\r\nAccept: */*";
    if (!ContainsIgnoringCase(block, "Referer:")) block += "\r\nReferer: " + request.url;
    if (!ContainsIgnoringCase(block, "Accept-Language:")) block += "\r\nAccept-Language: zh-cn";
    if (!ContainsIgnoringCase(block, "User-Agent:"))
      block += "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
    if (request.method == 1 && !ContainsIgnoringCase(block, "Content-Type:"))
      block += "\r\nContent-Type: application/x-www-form-urlencoded";
  }
  if (request.normaliseHeaderNames) block = NormaliseHeaderNames(block);
  return block;
}

}  // namespace

namespace {

HttpComResult RunExchange(const HttpComRequest& request) {
  HttpComResult result;
  if (!CurlReady()) return result;
  const int method = request.method >= 0 && request.method <= 7 ? request.method : 0;

  // The request object: the caller's, or one of this call's own.
  HttpRequestObject::State ownState;
  HttpRequestObject::State* state = &ownState;
  if (request.requestObject) {
    if (!request.requestObject->valid()) return result;
    state = &request.requestObject->state();
    Curl().easy_reset(state->handle);  // keeps its open connections
  } else {
    ownState.handle = Curl().easy_init();
    if (!ownState.handle) return result;
  }
  struct Release {
    HttpRequestObject::State* own;
    ~Release() {
      if (own->handle) Curl().easy_cleanup(own->handle);
    }
  } release{&ownState};
  CURL* h = state->handle;

  // The outcome of each setting is not checked: a refused one shows in the answer.
  Exchange exchange;
  CollectInto(h, &exchange);
  if (request.timeoutSeconds != -1) {
    state->connectMs = state->waitMs = request.timeoutSeconds > 0 ? request.timeoutSeconds * 1000L : 15000L;
  }
  SetTimeouts(h, &exchange, state->connectMs, state->waitMs);
  if (!request.proxy.empty()) state->proxy = request.proxy;
  SetProxy(h, state->proxy);

  const std::string url = UrlForTransport(request.url);
  Curl().easy_setopt(h, CURLOPT_URL, url.c_str());
  Curl().easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.noRedirect ? 0L : 1L);
  Curl().easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  Curl().easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  SetCertificateChecks(h, request.verifyCertificate);

  const RuntimeText block = ComHeaderBlock(request);

  // Credentials with a proxy: for the proxy (sent to it alone as Basic Proxy-Authorization), or
  // for the server.
  if (!request.proxy.empty() && !request.proxyUser.empty()) {
    if (request.credentialTarget == 1) {
      Curl().easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
      Curl().easy_setopt(h, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
      Curl().easy_setopt(h, CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
    } else if (request.credentialTarget == 0) {
      Curl().easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
      Curl().easy_setopt(h, CURLOPT_USERNAME, request.proxyUser.c_str());
      Curl().easy_setopt(h, CURLOPT_PASSWORD, request.proxyPassword.c_str());
    }
  }

  // A cookie or a header line holding a line break would send headers of its own: nothing is sent.
  // A kept object must not point at this call's buffers and callbacks once it returns.
  auto refuse = [&request, h] {
    if (request.requestObject) Curl().easy_reset(h);
    return HttpComResult{};
  };
  if (request.cookie && HoldsLineBreak(*request.cookie)) return refuse();
  RequestHeaders headers;
  if (request.cookie) {
    RuntimeText cookie = *request.cookie;
    if (!cookie.empty() && ContainsIgnoringCase(cookie, "Cookie:")) cookie = RemoveCookiePrefixes(cookie);
    headers.Set("Cookie", cookie);
    result.cookie = std::move(cookie);
  }
  if (block.find("\r\n") == std::string::npos) {
    headers.SetLine(block, false);
  } else {
    for (const std::string& line : SplitText(block, "\r\n"))
      if (!line.empty()) headers.SetLine(line, true);
  }

  const std::string_view body =
      !request.postBytes.empty() ? std::string_view(request.postBytes) : std::string_view(request.postText);
  HeaderList list;
  for (const auto& [name, value] : headers.all())
    if (!list.Add(name + ": " + value)) return refuse();
  list.Finish(!body.empty() || method == 1);
  Curl().easy_setopt(h, CURLOPT_HTTPHEADER, list.get());
  SetVerbAndBody(h, method, body);

  const CURLcode rc = Curl().easy_perform(h);
  long status = 0;
  Curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // A redirect whose next hop failed is no answer.
  const bool redirecting = rc != CURLE_OK && !request.noRedirect && exchange.headersDone && status / 100 == 3 &&
                           ContainsIgnoringCase(exchange.headers, "\nLocation:");
  if (exchange.anyAnswer && !redirecting) {
    result.statusCode = static_cast<int>(status);
    size_t firstLine = exchange.headers.find("\r\n");
    result.responseHeaders = firstLine == std::string::npos ? std::string() : exchange.headers.substr(firstLine + 2);
    result.body = std::move(exchange.body);
    result.complete = rc == CURLE_OK;
  }
  // A kept object must not point at this call's buffers and callbacks once it returns.
  if (request.requestObject) Curl().easy_reset(h);
  result.responseCookies = SetCookieItems(result.responseHeaders);
  if (request.mergeCookies && result.cookie)
    result.responseCookies = MergeCookies(*result.cookie, result.responseCookies);
  return result;
}

}  // namespace

HttpComResult HttpRequestCom(const HttpComRequest& request) {
  try {
    return RunExchange(request);
  } catch (const std::exception&) {
    return {};  // out of memory on a huge answer: nothing usable arrived
  }
}
