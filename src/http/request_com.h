#pragma once

// HttpRequestCom: one blocking HTTP exchange that returns the answer body as raw bytes, without any
// charset handling (callers decode it themselves, usually with Utf8ToGbk or ConvertCharset).
//
// Used by the cloud note upload and update, the network time check, the music player, the
// translation and the update notice. It reports no error of its own: an exchange that fails (an
// unreachable host, a timeout) gives an empty body, empty headers and status code 0. Safe on any
// thread; the call blocks its thread. Never throws.
//
//   HttpComResult r = HttpRequestCom({.url = base + "/api/rand.music?sort=x", .extraHeaders = h});
//   QString json = GbkToQString(Utf8ToGbk(r.body));
//
// All texts are GBK (RuntimeText); bodies are RuntimeBytes and may hold zero bytes.

#include "text/runtime_text.h"

#include <memory>
#include <optional>

// A reusable request object. Passing one to several calls keeps its settings (the timeouts and the
// proxy of the last call that set them) and its open connections, so sequential requests to one
// host reuse the connection. Use it from one thread at a time. Most callers never need one: each
// call without it makes and frees its own.
class HttpRequestObject {
 public:
  HttpRequestObject();
  ~HttpRequestObject();
  HttpRequestObject(const HttpRequestObject&) = delete;
  HttpRequestObject& operator=(const HttpRequestObject&) = delete;

  // False when no transport handle could be made (the call then returns an empty body).
  bool valid() const;

  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

struct HttpComRequest {
  RuntimeText url{};                    // full URL
  int method = 0;                       // verb index (see HttpVerb); outside 0..7 means GET
  RuntimeText postText{};               // body as text
  std::optional<RuntimeText> cookie{};  // cookies to send; "given" (even empty) matters, see below
  RuntimeText extraHeaders{};           // caller's "Name: value" lines separated by CR LF
  bool noRedirect = false;              // true: redirects are not followed
  RuntimeBytes postBytes{};             // body as bytes; when not empty it is sent instead of postText
  RuntimeText proxy{};                  // "host:port"; empty: direct connection
  int timeoutSeconds = 0;               // 0 or less: 15 s; -1: the request object's own timeouts
                                        // (60 s to connect, 30 s for each wait for data)
  RuntimeText proxyUser{};              // credentials, used when proxy and proxyUser are both set
  RuntimeText proxyPassword{};
  int credentialTarget = 1;                    // 1: the credentials are for the proxy; 0: for the server
  HttpRequestObject* requestObject = nullptr;  // an existing object to use instead of a new one
  bool mergeCookies = true;                    // merge the given cookie into responseCookies
  bool completeHeaders = true;                 // add Accept, Referer, Accept-Language, User-Agent (and
                                               // Content-Type for POST) when the caller's block lacks them
  bool normaliseHeaderNames = true;            // "content-type" -> "Content-Type", empty lines dropped
  // Server certificates are verified against the system's CAs plus the bundle named by
  // KAVELIN_CA_FILE.
  bool verifyCertificate = true;
};

struct HttpComResult {
  RuntimeBytes body{};            // the answer body; empty when nothing arrived
  RuntimeText responseHeaders{};  // the answer's header lines without the status line, each ending
                                  // in CR LF, then the empty line that ends them
  int statusCode = 0;             // numeric HTTP status; 0 when no answer arrived
  RuntimeText responseCookies{};  // "name=value; ..." from Set-Cookie lines, merged with the cookie
  // The cookie as the call left it: every "Cookie:" removed (case ignored) and, with merging on,
  // trimmed as the cookie merge does it. Empty (not given) when the request gave no cookie.
  std::optional<RuntimeText> cookie{};
  // True when the answer arrived whole; false when nothing arrived or the transfer was cut short
  // (the body then holds only what came before the break).
  bool complete = false;
};

// A cookie holding a CR or an LF, or a header line left holding one once the block is split at
// CR LF, would send headers of its own: such a request is not sent and the result stays empty.
HttpComResult HttpRequestCom(const HttpComRequest& request);
