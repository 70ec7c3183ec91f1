#pragma once

// HttpRequestApi: one complete, blocking HTTP exchange that returns the answer body as text.
//
// Used by the cloud note listing, the cloud note deletion and the web request tool. Every call opens
// its own transport handle and frees it before returning; nothing survives between calls, so the
// routine may run on any thread (it blocks that thread until the exchange ends or times out).
// It never throws: failures come back as a numbered message in `status` and an empty `text`.
//
// Call it with designated initialisers; every field left out keeps the default shown:
//
//   HttpApiResult r = HttpRequestApi({.url = "https://host/page", .method = 1,
//                                     .postText = "a=1", .cookie = sessionCookie});
//   if (r.text.empty()) ... r.status holds "711 发送请求失败!" or the server's status text
//
// All texts are GBK (RuntimeText); bodies are RuntimeBytes and may hold zero bytes.

#include "text/runtime_text.h"

#include <optional>

// Verb table shared by both request routines: 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE,
// 6 TRACE, 7 CONNECT. Any other index means GET.
const char* HttpVerb(int method);

struct HttpApiRequest {
  RuntimeText url{};           // full "http://" or "https://" address
  int method = 0;              // index into the verb table
  RuntimeText postText{};      // body as text (its GBK bytes, no terminator)
  RuntimeText cookie{};        // cookies to send; see HttpApiResult::cookie for the rewritten form
  RuntimeText extraHeaders{};  // caller's "Name: value" lines separated by CR LF
  bool noRedirect = false;     // true: redirects are not followed
  RuntimeText userName{};      // Basic credentials at the server (used when both are non-empty)
  RuntimeText password{};
  RuntimeText proxy{};      // "host:port"; empty: direct connection (proxy variables ignored)
  RuntimeText proxyUser{};  // Basic credentials at the proxy (used when both are non-empty)
  RuntimeText proxyPassword{};
  int timeoutSeconds = 0;            // resolve, connect, send and each wait for data; 0 or less: 30 s
  int maxTimeSeconds = 0;            // the whole exchange, body included; 0 or less: no limit
  size_t maxBodyBytes = 0;           // a body growing past this ends the transfer (bodyTooLarge); 0: no cap
  bool mergeCookies = true;          // merge the sent cookies into responseCookies
  bool completeHeaders = true;       // add the default headers the caller's block lacks
  RuntimeBytes postBytes{};          // body as bytes; when not empty it is sent instead of postText
  bool normaliseHeaderNames = true;  // "content-type" -> "Content-Type", colon-less lines dropped
  // Server certificates are verified against the system's CAs plus the bundle named by
  // KAVELIN_CA_FILE. Only a tool that offers an explicit, default-off switch may clear this.
  bool verifyCertificate = true;
};

struct HttpApiResult {
  RuntimeText text{};             // body as text after the charset step; empty when the exchange failed
  RuntimeText status{};           // "200 OK", or one of the numbered messages 700-713
  RuntimeText responseHeaders{};  // raw headers of the final answer, status line first, CR LF lines
  RuntimeText responseCookies{};  // "name=value; name=value" set by the server (merged, see above)
  RuntimeText location{};         // value of the answer's "Location: " header (any case)
  RuntimeBytes responseBytes{};   // body exactly as received
  bool bodyCut = false;           // the answer came but its body broke off (a stall, the time
                                  // limit, a streamed piece refused): the body is what arrived
  bool bodyTooLarge = false;      // the body grew past maxBodyBytes: it is cut there
  RuntimeText cookie{};           // the request's cookie as the cookie merge left it (trimmed, and
                                  // "; " appended when it ended with ";"); otherwise unchanged
  // responseHeaders, responseCookies, location and responseBytes stay empty when the exchange failed
  // before the answer arrived.
};

// The status messages written into `status` when an exchange fails. The number is the message's
// own number (706 is not used; the certificate message has none).
enum class HttpMessage : int {
  kNoService = 700,     // "700 当前系统不支持WinHttp服务!"
  kBadUrl = 701,        // "701 解析URL地址失败!"
  kNoSession = 702,     // "702 创建WinHttp会话失败!"
  kNoConnection = 703,  // "703 创建WinHttp连接失败!"
  kNoRequest = 704,     // "704 创建WinHttp请求失败!"
  kTimeouts = 705,      // "705 设置超时时间失败!"
  kCredentials = 707,   // "707 设置代理凭证失败!"
  kCookies = 708,       // "708 禁止自动设置Cookies失败!"
  kRedirect = 709,      // "709 重定向设置失败!"
  kHeaders = 710,       // "710 设置协议头失败!"
  kSend = 711,          // "711 发送请求失败!"
  kNoAnswer = 712,      // "712 服务器未响应!"
  kRead = 713,          // "713 读取数据失败!"
  kCertificate = 0,     // "忽略错误/证书错误  失败！"
};
inline constexpr HttpMessage kHttpMessages[] = {
    HttpMessage::kNoService, HttpMessage::kBadUrl,      HttpMessage::kNoSession,   HttpMessage::kNoConnection,
    HttpMessage::kNoRequest, HttpMessage::kTimeouts,    HttpMessage::kCredentials, HttpMessage::kCookies,
    HttpMessage::kRedirect,  HttpMessage::kHeaders,     HttpMessage::kSend,        HttpMessage::kNoAnswer,
    HttpMessage::kRead,      HttpMessage::kCertificate,
};
// The exact message text, as GBK (the form `status` holds).
RuntimeText HttpMessageText(HttpMessage message);
// The same text as UTF-8; it is also the message's source text for the interface's translation
// (context "HttpMessages"), so a window can show it in the interface language.
const char* HttpMessageUtf8(HttpMessage message);
// The message in the command line's English, with its number.
const char* HttpMessageInEnglish(HttpMessage message);
// The message `status` holds, or nullopt when it is a server's status line (or empty).
std::optional<HttpMessage> FindHttpMessage(const RuntimeText& status);

// A cookie holding a CR or an LF, or a header line left holding one once the block is split at
// CR LF, would send headers of its own: such a request is not sent, and `status` holds
// "710 设置协议头失败!".
HttpApiResult HttpRequestApi(const HttpApiRequest& request);

// Receives an answer as it arrives (see HttpRequestApiStreamed).
class HttpAnswerSink {
 public:
  virtual ~HttpAnswerSink() = default;
  // The final answer's raw headers (status line first, CR LF lines, the empty line), once, before
  // its body. False stops the transfer.
  virtual bool Headers(std::string_view rawHeaders) = 0;
  // The next piece of the body as it arrived. False stops the transfer.
  virtual bool Body(std::string_view piece) = 0;
};

// HttpRequestApi with the final answer handed to `sink` as it arrives instead of being kept, so an
// answer of any size takes little memory: `text` and `responseBytes` stay empty, the other outputs
// are filled as usual. The body of a redirect that is followed is dropped.
HttpApiResult HttpRequestApiStreamed(const HttpApiRequest& request, HttpAnswerSink& sink);

// The header block the routine sends for `request` (defaults, normalisation, keep-alive rule and the
// Cookie line), CR LF separated, exactly as it is handed to the transport.
RuntimeText BuildApiHeaderBlock(const HttpApiRequest& request);
