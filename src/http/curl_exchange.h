#pragma once

// The libcurl plumbing both request routines share (not for use outside this folder).

#include "http/curl_library.h"
#include "text/runtime_text.h"

#include <curl/curl.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

class HttpAnswerSink;

namespace http_detail {

// Loads and initialises libcurl once for the process; false when it cannot be loaded or initialised.
bool CurlReady();

// Collects one exchange's answer: the body and the raw headers of the latest answer (an interim
// "100 Continue" or a followed redirect is replaced by the answer after it).
struct Exchange {
  RuntimeBytes body;
  RuntimeText headers;       // status line first, CR LF lines, ending with the empty line
  bool headersDone = false;  // the latest answer's empty line arrived
  bool anyAnswer = false;    // a status line arrived at all
  bool stalled = false;      // ended because no byte moved for waitMs

  // When set, the final answer's body goes here as it arrives instead of into `body`; the body of
  // a redirect that is being followed is dropped.
  HttpAnswerSink* sink = nullptr;
  bool following = false;    // redirects are followed
  bool sinkStarted = false;  // the sink has the headers of the answer
  bool sinkStopped = false;  // the sink refused a piece
  size_t maxBody = 0;        // 0: no cap on `body`
  bool overCap = false;      // ended because the body grew past maxBody

  // Stall watch (see SetTimeouts).
  CURL* handle = nullptr;
  long waitMs = 30000;
  std::chrono::steady_clock::time_point lastActivity{};
  curl_off_t lastDown = -1;
  curl_off_t lastUp = -1;
};

// Points the handle's write and header callbacks at `exchange`.
CURLcode CollectInto(CURL* handle, Exchange* exchange);

// Sets the verb and the body: GET (no body unless one is given), POST (form body, also empty),
// HEAD (no body is read or sent), others as a custom verb. `body` must outlive the transfer.
CURLcode SetVerbAndBody(CURL* handle, int method, std::string_view body);

// Certificate checks: on, with the system's CAs plus KAVELIN_CA_FILE when it is set.
CURLcode SetCertificateChecks(CURL* handle, bool verify);

// The proxy: "" switches proxies off (also those of the environment); otherwise an HTTP proxy.
CURLcode SetProxy(CURL* handle, std::string_view proxy);

// Timeouts: `connectMs` to resolve and connect (TLS handshake included), `waitMs` for every wait for
// data once the request is on its way: a transfer that moves no byte for that long ends (with
// CURLE_ABORTED_BY_CALLBACK and exchange->stalled set). A limit on the whole transfer would cut off
// large bodies, so there is none.
CURLcode SetTimeouts(CURL* handle, Exchange* exchange, long connectMs, long waitMs);

// True when `text` holds a CR or an LF: such a text put into a header line would end the line early
// and start a header of its own.
bool HoldsLineBreak(std::string_view text);

// Owns a curl header list built from header lines. Each "Name: value" line is sent as written;
// a line with an empty value is still sent ("Name:"), blank lines and lines without a colon are left
// out. curl's own Accept, Expect and Content-Type defaults are switched off unless a line sets them,
// so the request carries exactly these lines plus Host and the body's Content-Length.
class HeaderList {
 public:
  HeaderList() = default;
  ~HeaderList();
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;

  // False when memory ran out, or when the line holds a CR or an LF (a line break left inside a
  // header line would send a header of its own, so the whole request is refused).
  bool Add(std::string_view line);
  // Adds the switches for curl's defaults; call after the last Add.
  bool Finish(bool hasBody);
  curl_slist* get() const { return list_; }

 private:
  bool Append(const std::string& line);
  curl_slist* list_ = nullptr;
  bool accept_ = false;
  bool contentType_ = false;
  bool expect_ = false;
};

// Cookie items from the Set-Cookie lines of a CR LF header text, "name=value; name=value".
RuntimeText SetCookieItems(std::string_view headers);

// GBK URL to what curl takes (UTF-8, spaces and other bytes curl refuses escaped).
std::string UrlForTransport(std::string_view gbkUrl);

bool ContainsIgnoringCase(std::string_view text, std::string_view part);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace http_detail
