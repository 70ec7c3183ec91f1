#include "http/request_api.h"

#include "http/curl_exchange.h"
#include "http/declared_charset.h"
#include "text/codecs.h"
#include "text/text_helpers.h"

#include <memory>

const char* HttpVerb(int method) {
  static const char* const kVerbs[] = {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
  return method >= 0 && method <= 7 ? kVerbs[method] : kVerbs[0];
}

// Marks the messages for the interface's translation (lupdate reads the mark) without Qt's headers,
// which would make the request command load Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace {

struct HttpMessageTexts {
  HttpMessage message;
  const char* utf8;
  const char* english;
};

constexpr HttpMessageTexts kHttpMessageTexts[] = {
    {HttpMessage::kNoService, QT_TRANSLATE_NOOP("HttpMessages", "700 当前系统不支持WinHttp服务!"),
     "700 the system offers no HTTP service (libcurl cannot be loaded)"},
    {HttpMessage::kBadUrl, QT_TRANSLATE_NOOP("HttpMessages", "701 解析URL地址失败!"), "701 the URL cannot be parsed"},
    {HttpMessage::kNoSession, QT_TRANSLATE_NOOP("HttpMessages", "702 创建WinHttp会话失败!"),
     "702 the HTTP session cannot be made"},
    {HttpMessage::kNoConnection, QT_TRANSLATE_NOOP("HttpMessages", "703 创建WinHttp连接失败!"),
     "703 the connection cannot be made"},
    {HttpMessage::kNoRequest, QT_TRANSLATE_NOOP("HttpMessages", "704 创建WinHttp请求失败!"),
     "704 the request cannot be made"},
    {HttpMessage::kTimeouts, QT_TRANSLATE_NOOP("HttpMessages", "705 设置超时时间失败!"),
     "705 the time limits cannot be set"},
    {HttpMessage::kCredentials, QT_TRANSLATE_NOOP("HttpMessages", "707 设置代理凭证失败!"),
     "707 the proxy credentials cannot be set"},
    {HttpMessage::kCookies, QT_TRANSLATE_NOOP("HttpMessages", "708 禁止自动设置Cookies失败!"),
     "708 automatic cookies cannot be turned off"},
    {HttpMessage::kRedirect, QT_TRANSLATE_NOOP("HttpMessages", "709 重定向设置失败!"),
     "709 redirects cannot be set up"},
    {HttpMessage::kHeaders, QT_TRANSLATE_NOOP("HttpMessages", "710 设置协议头失败!"),
     "710 the request headers cannot be set"},
    {HttpMessage::kSend, QT_TRANSLATE_NOOP("HttpMessages", "711 发送请求失败!"), "711 the request could not be sent"},
    {HttpMessage::kNoAnswer, QT_TRANSLATE_NOOP("HttpMessages", "712 服务器未响应!"), "712 the server did not answer"},
    {HttpMessage::kRead, QT_TRANSLATE_NOOP("HttpMessages", "713 读取数据失败!"),
     "713 the answer could not be read whole"},
    {HttpMessage::kCertificate, QT_TRANSLATE_NOOP("HttpMessages", "忽略错误/证书错误  失败！"),
     "the certificate checks cannot be set"},
};

const HttpMessageTexts& TextsOf(HttpMessage message) {
  for (const HttpMessageTexts& texts : kHttpMessageTexts)
    if (texts.message == message) return texts;
  return kHttpMessageTexts[0];  // every value of the enumeration is in the table
}

}  // namespace

const char* HttpMessageUtf8(HttpMessage message) { return TextsOf(message).utf8; }

const char* HttpMessageInEnglish(HttpMessage message) { return TextsOf(message).english; }

RuntimeText HttpMessageText(HttpMessage message) { return Utf8ToGbk(HttpMessageUtf8(message)); }

std::optional<HttpMessage> FindHttpMessage(const RuntimeText& status) {
  for (const HttpMessageTexts& texts : kHttpMessageTexts)
    if (status == Utf8ToGbk(texts.utf8)) return texts.message;
  return std::nullopt;
}

namespace {

using namespace http_detail;

constexpr std::string_view kCrLf = "\r\n";

struct CurlDeleter {
  void operator()(CURL* handle) const { Curl().easy_cleanup(handle); }
  void operator()(CURLU* url) const { Curl().url_cleanup(url); }
};

// The object name requested is the path followed by the query; a URL without a path asks for "/"
// and drops its query.
bool UrlHasPath(std::string_view url) {
  size_t scheme = url.find("://");
  size_t end = url.find_first_of("/?#", scheme == std::string_view::npos ? 0 : scheme + 3);
  return end != std::string_view::npos && url[end] == '/';
}

// Status text: from the 10th character of the raw headers up to the next CR LF.
RuntimeText StatusText(std::string_view headers) {
  if (headers.size() < 10) return {};
  size_t end = headers.find(kCrLf, 9);
  return std::string(headers.substr(9, end == std::string_view::npos ? std::string_view::npos : end - 9));
}

int StatusCode(std::string_view headers) {
  RuntimeText status = StatusText(headers);
  return status.size() >= 3 ? std::atoi(status.substr(0, 3).c_str()) : 0;
}

// The text up to its first zero byte.
RuntimeText UpToZero(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

// A page that declares a charset other than GBK is decoded into GBK text; a charset the converter
// does not know leaves the text as it is.
void ApplyDeclaredCharset(HttpApiResult& result) {
  RuntimeText charset = DeclaredCharset(result.text);
  if (charset.empty() || charset == "gbk" || charset == "gb2312") return;
  std::string_view bytes(result.responseBytes);
  const bool utf8 = EqualsIgnoringCase(charset, "utf-8") || EqualsIgnoringCase(charset, "utf8");
  if (utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    bytes.remove_prefix(3);  // the decoder of a UTF-8 page does not keep its byte order mark
  if (bytes.empty()) {
    result.text.clear();
    return;
  }
  RuntimeBytes decoded = ConvertCharset(bytes, charset, "GBK");
  if (decoded.empty()) return;  // no decoder for that charset
  result.text = UpToZero(decoded);
}

// Failures before any answer arrived: the request could not be sent, or nothing came back.
HttpMessage FailureBeforeAnswer(CURL* handle, CURLcode rc, bool stalled) {
  if (stalled) return HttpMessage::kNoAnswer;
  switch (rc) {
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
      return HttpMessage::kNoAnswer;
    case CURLE_OPERATION_TIMEDOUT: {
      // Timed out waiting for the answer once the request was on its way, or earlier.
      curl_off_t pretransfer = 0;
      Curl().easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
      return pretransfer > 0 ? HttpMessage::kNoAnswer : HttpMessage::kSend;
    }
    default:
      return HttpMessage::kSend;
  }
}

}  // namespace

RuntimeText BuildApiHeaderBlock(const HttpApiRequest& request) {
  RuntimeText block;
  if (!request.extraHeaders.empty()) block = request.extraHeaders + "\r\n";
  if (request.completeHeaders) {
    struct Default {
      const char* probe;
      const char* line;
      bool postOnly;
    };
    static const Default kDefaults[] = {
        {"User-Agent: ", "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)", false},
        {"Accept: ", "Accept: text/html, application/xhtml+xml, */*", false},
        {"Accept-Encoding: ", "Accept-Encoding: gbk, GB2312", false},
        {"Accept-Language: ", "Accept-Language: zh-cn", false},
        {"Content-Type:", "Content-Type: application/x-www-form-urlencoded", true},
        {"Cache-Control: ", "Cache-Control: no-cache", false},
    };
    for (const Default& d : kDefaults) {
      if (d.postOnly && request.method != 1) continue;
      if (!ContainsIgnoringCase(block, d.probe)) block += std::string(d.line) + "\r\n";
    }
  }
  if (request.normaliseHeaderNames) block = NormaliseHeaderNames(block);
  // The transport keeps connections alive by itself; a caller's own "Connection: keep-alive" goes.
  if (block.find("Connection") != std::string::npos && HeaderValue(block, "Connection") == "keep-alive") {
    const std::string line = "Connection: keep-alive\r\n";
    for (size_t at; (at = block.find(line)) != std::string::npos;) block.erase(at, line.size());
  }
  if (!ContainsIgnoringCase(block, "Cookie:") && !request.cookie.empty()) {
    if (ContainsIgnoringCase(request.cookie, "Cookie:"))
      block += "\r\n" + request.cookie + "\r\n";
    else
      block += "\r\nCookie: " + request.cookie + "\r\n";
  }
  return block;
}

namespace {

HttpApiResult RunExchange(const HttpApiRequest& request, HttpAnswerSink* sink) {
  HttpApiResult result;
  result.cookie = request.cookie;
  auto fail = [&result](HttpMessage message) {
    result.status = HttpMessageText(message);
    return result;
  };

  if (!CurlReady()) return fail(HttpMessage::kNoService);

  // Split the URL.
  const std::string url = UrlForTransport(request.url);
  std::unique_ptr<CURLU, CurlDeleter> parts(Curl().url());
  if (!parts || Curl().url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return fail(HttpMessage::kBadUrl);
  char* scheme = nullptr;
  char* host = nullptr;
  bool usable = Curl().url_get(parts.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                Curl().url_get(parts.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host &&
                (std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
  Curl().free(scheme);
  Curl().free(host);
  if (!usable) return fail(HttpMessage::kBadUrl);
  if (!UrlHasPath(url) && Curl().url_set(parts.get(), CURLUPART_QUERY, nullptr, 0) != CURLUE_OK)
    return fail(HttpMessage::kBadUrl);

  // The session: no agent name of its own, a direct connection or the named proxy.
  std::unique_ptr<CURL, CurlDeleter> handle(Curl().easy_init());
  if (!handle) return fail(HttpMessage::kNoSession);
  CURL* h = handle.get();
  Exchange exchange;
  exchange.sink = sink;
  exchange.following = !request.noRedirect;
  exchange.maxBody = request.maxBodyBytes;
  if (CollectInto(h, &exchange) != CURLE_OK || SetProxy(h, request.proxy) != CURLE_OK)
    return fail(HttpMessage::kNoSession);

  const long timeoutMs = request.timeoutSeconds > 0 ? request.timeoutSeconds * 1000L : 30000L;
  if (SetTimeouts(h, &exchange, timeoutMs, timeoutMs) != CURLE_OK) return fail(HttpMessage::kTimeouts);
  if (request.maxTimeSeconds > 0 &&
      Curl().easy_setopt(h, CURLOPT_TIMEOUT_MS, request.maxTimeSeconds * 1000L) != CURLE_OK)
    return fail(HttpMessage::kTimeouts);

  if (Curl().easy_setopt(h, CURLOPT_CURLU, parts.get()) != CURLE_OK) return fail(HttpMessage::kNoConnection);

  const std::string_view body =
      !request.postBytes.empty() ? std::string_view(request.postBytes) : std::string_view(request.postText);
  if (SetVerbAndBody(h, request.method, body) != CURLE_OK) return fail(HttpMessage::kNoRequest);

  CURLcode rc = CURLE_OK;
  if (!request.userName.empty() && !request.password.empty()) {
    rc = Curl().easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    if (rc == CURLE_OK) rc = Curl().easy_setopt(h, CURLOPT_USERNAME, request.userName.c_str());
    if (rc == CURLE_OK) rc = Curl().easy_setopt(h, CURLOPT_PASSWORD, request.password.c_str());
  }
  if (rc == CURLE_OK && !request.proxyUser.empty() && !request.proxyPassword.empty()) {
    rc = Curl().easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    if (rc == CURLE_OK) rc = Curl().easy_setopt(h, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
    if (rc == CURLE_OK) rc = Curl().easy_setopt(h, CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
  }
  if (rc != CURLE_OK) return fail(HttpMessage::kCredentials);

  if (SetCertificateChecks(h, request.verifyCertificate) != CURLE_OK) return fail(HttpMessage::kCertificate);

  // With a cookie given, the cookie engine carries cookies set during redirects to the next hop;
  // without one no cookie is kept at all.
  if (!request.cookie.empty() && Curl().easy_setopt(h, CURLOPT_COOKIEFILE, "") != CURLE_OK)
    return fail(HttpMessage::kCookies);

  rc = Curl().easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.noRedirect ? 0L : 1L);
  if (rc == CURLE_OK) rc = Curl().easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  if (rc == CURLE_OK) rc = Curl().easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  if (rc != CURLE_OK) return fail(HttpMessage::kRedirect);

  // A cookie holding a line break would end its Cookie line and send what follows as headers.
  if (HoldsLineBreak(request.cookie)) return fail(HttpMessage::kHeaders);
  HeaderList headers;
  bool listed = true;
  for (const std::string& line : SplitText(BuildApiHeaderBlock(request), kCrLf)) listed = listed && headers.Add(line);
  listed = listed && headers.Finish(!body.empty() || request.method == 1);
  if (!listed || Curl().easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()) != CURLE_OK)
    return fail(HttpMessage::kHeaders);

  rc = Curl().easy_perform(h);
  if (rc != CURLE_OK) {
    // A redirect whose next hop failed is no answer.
    const bool redirecting = !request.noRedirect && exchange.headersDone && StatusCode(exchange.headers) / 100 == 3 &&
                             ContainsIgnoringCase(exchange.headers, "\nLocation:");
    if (!exchange.anyAnswer || redirecting) return fail(FailureBeforeAnswer(h, rc, exchange.stalled));
    // The answer arrived but its body broke off: keep what was read.
    result.status = HttpMessageText(HttpMessage::kRead);
    result.bodyCut = true;
    result.bodyTooLarge = exchange.overCap;
  }

  if (exchange.headers.empty()) return result;
  // An answer without a body still reaches the sink.
  if (sink && rc == CURLE_OK && !exchange.sinkStarted) sink->Headers(exchange.headers);
  result.responseHeaders = std::move(exchange.headers);
  result.status = StatusText(result.responseHeaders);
  result.responseCookies = SetCookieItems(result.responseHeaders);
  for (const std::string& line : SplitText(result.responseHeaders, kCrLf))
    if (StartsWithIgnoringCase(line, "Location: ")) result.location = line.substr(10);
  if (request.mergeCookies && !result.cookie.empty())
    result.responseCookies = MergeCookies(result.cookie, result.responseCookies);

  result.responseBytes = std::move(exchange.body);
  result.text = UpToZero(result.responseBytes);
  ApplyDeclaredCharset(result);
  return result;
}

}  // namespace

namespace {

HttpApiResult GuardedExchange(const HttpApiRequest& request, HttpAnswerSink* sink) {
  try {
    return RunExchange(request, sink);
  } catch (const std::exception&) {
    // Out of memory on a huge answer: reported like a body that could not be read.
    HttpApiResult result;
    result.cookie = request.cookie;
    result.status = HttpMessageText(HttpMessage::kRead);
    return result;
  }
}

}  // namespace

HttpApiResult HttpRequestApi(const HttpApiRequest& request) { return GuardedExchange(request, nullptr); }

HttpApiResult HttpRequestApiStreamed(const HttpApiRequest& request, HttpAnswerSink& sink) {
  return GuardedExchange(request, &sink);
}
