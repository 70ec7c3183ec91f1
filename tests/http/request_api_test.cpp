// HttpRequestApi against servers on 127.0.0.1 that record every request byte for byte.

#include "http/request_api.h"
#include "text/codecs.h"
#include "support/scoped_environment.h"
#include "support/local_http_server.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>
#include <netinet/in.h>
#include <thread>
#include <unistd.h>

namespace {

// GBK form of a UTF-8 literal.
RuntimeText G(const char* utf8) { return Utf8ToGbk(utf8); }

// The header lines a plain GET sends after Host, in this order: the user agent, the three
// defaults, then cache control.
const char kUserAgent[] = "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n";
const char kDefaults[] =
    "Accept: text/html, application/xhtml+xml, */*\r\n"
    "Accept-Encoding: gbk, GB2312\r\n"
    "Accept-Language: zh-cn\r\n";
const char kCacheControl[] = "Cache-Control: no-cache\r\n";

// A port on 127.0.0.1 that nobody listens on: bound, never listened, so connecting is refused.
class ClosedPort {
 public:
  // Binding to port 0 lets the system pick a free port, which getsockname reads back. The socket
  // stays open but never listens until destruction, so the port stays taken and connections to it
  // are refused.
  ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
  }
  ~ClosedPort() { ::close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Each test gets its own local server, and Host() builds the Host line expected for that server's
// port.
class HttpRequestApiTest : public ::testing::Test {
 protected:
  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"; }
  LocalHttpServer server;
};

TEST_F(HttpRequestApiTest, PlainGetSendsTheDefaultHeaderBlockAndReturnsTheBody) {
  server.SetHandler([](const TestHttpRequest&) { return TestHttpResponse::Text("<p>hello</p>"); });
  HttpApiResult r = HttpRequestApi({.url = server.Url("/page?x=1&y=2")});

  EXPECT_EQ(r.text, "<p>hello</p>");
  EXPECT_EQ(r.responseBytes, "<p>hello</p>");
  EXPECT_EQ(r.status, "200 OK");
  // The response headers run from the status line through the blank line that ends them.
  EXPECT_EQ(r.responseHeaders.substr(0, 17), "HTTP/1.1 200 OK\r\n");
  EXPECT_EQ(r.responseHeaders.substr(r.responseHeaders.size() - 4), "\r\n\r\n");
  ASSERT_EQ(server.RequestCount(), 1u);
  // The whole request is compared raw: request line, Host, the default lines and a closing blank
  // line, with no body for a GET.
  EXPECT_EQ(server.LastRequest().raw,
            "GET /page?x=1&y=2 HTTP/1.1\r\n" + Host() + kUserAgent + kDefaults + kCacheControl + "\r\n");
}

// An address with no path asks for /, and its query is not sent.
TEST_F(HttpRequestApiTest, UrlWithoutPathAsksForTheRootAndDropsTheQuery) {
  HttpRequestApi({.url = server.BaseUrl() + "?q=1"});
  EXPECT_EQ(server.LastRequest().target, "/");
}

// The header block for the callers' parameter sets, as built and as it arrives at the server.
TEST_F(HttpRequestApiTest, HeaderBlockFollowsTheDefaultsProbesAndCookieRules) {
  struct Case {
    const char* name;
    HttpApiRequest request;
    // Exactly what BuildApiHeaderBlock returns, whether or not it ends in CR LF, while wire is the
    // lines the server receives after Host, each ending in CR LF, with Content-Length: 0 for a
    // POST with no body.
    std::string block;  // what BuildApiHeaderBlock gives
    std::string wire;   // the header lines after Host on the wire
  };
  const std::string ua = kUserAgent, defaults = kDefaults, cache = kCacheControl;
  const std::string uaLine = ua.substr(0, ua.size() - 2), cacheLine = "Cache-Control: no-cache";
  // A caller's header with the same name, in any case, keeps the matching default from being
  // added. With completeHeaders false no defaults are added, so only the caller's lines and the
  // cookie go out.
  const std::vector<Case> cases = {
      {"post adds the form type",
       {.method = 1},
       ua + defaults + "Content-Type: application/x-www-form-urlencoded\r\n" + cacheLine,
       ua + defaults + "Content-Type: application/x-www-form-urlencoded\r\n" + cache + "Content-Length: 0\r\n"},
      {"a lower-case content type is found, no second one",
       {.method = 1, .extraHeaders = "content-type: text/plain"},
       "Content-Type: text/plain\r\n" + ua + defaults + cacheLine,
       "Content-Type: text/plain\r\n" + ua + defaults + cache + "Content-Length: 0\r\n"},
      {"names get capital initials, a colon-less line is dropped",
       {.extraHeaders = "user-agent: x\r\njunk\r\nx-requested-with: a"},
       "User-Agent: x\r\nX-Requested-With: a\r\n" + defaults + cacheLine,
       "User-Agent: x\r\nX-Requested-With: a\r\n" + defaults + cache},
      {"cookie line appended", {.cookie = "a=1", .completeHeaders = false}, "\r\nCookie: a=1\r\n", "Cookie: a=1\r\n"},
      {"cookie with its own prefix is not doubled",
       {.cookie = "Cookie: a=1", .completeHeaders = false},
       "\r\nCookie: a=1\r\n",
       "Cookie: a=1\r\n"},
      {"a cookie line in the block wins over the cookie",
       {.cookie = "a=1", .extraHeaders = "cookie: b=2", .completeHeaders = false},
       "Cookie: b=2",
       "Cookie: b=2\r\n"},
      {"connection keep-alive removed, Keep-Alive kept",
       {.extraHeaders = "Connection: keep-alive\r\nKeep-Alive: 300\r\nX-A: 1", .completeHeaders = false},
       "Keep-Alive: 300\r\nX-A: 1",
       "Keep-Alive: 300\r\nX-A: 1\r\n"},
      {"another connection value stays",
       {.extraHeaders = "Connection: Keep-Alive\r\nX-A: 1", .completeHeaders = false},
       "Connection: Keep-Alive\r\nX-A: 1",
       "Connection: Keep-Alive\r\nX-A: 1\r\n"},
      {"without normalising the caller's names stay",
       {.extraHeaders = "x-a: 1", .completeHeaders = false, .normaliseHeaderNames = false},
       "x-a: 1\r\n",
       "x-a: 1\r\n"},
      {"a present default is not added again",
       {.extraHeaders = "ACCEPT: */*\r\nuser-agent: me"},
       "ACCEPT: */*\r\nUser-Agent: me\r\nAccept-Encoding: gbk, GB2312\r\nAccept-Language: zh-cn\r\n" + cacheLine,
       "ACCEPT: */*\r\nUser-Agent: me\r\nAccept-Encoding: gbk, GB2312\r\nAccept-Language: zh-cn\r\n" + cache},
  };
  // c is taken by copy so its url can be set to this server.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    c.request.url = server.Url("/h");
    EXPECT_EQ(BuildApiHeaderBlock(c.request), c.block);
    // Cleared so that LastRequest is this case's own request.
    server.ClearRequests();
    HttpApiResult r = HttpRequestApi(c.request);
    EXPECT_EQ(r.status, "200 OK");
    const std::string verb = c.request.method == 1 ? "POST" : "GET";
    EXPECT_EQ(server.LastRequest().raw, verb + " /h HTTP/1.1\r\n" + Host() + c.wire + "\r\n");
  }
}

// A line break inside the cookie, or one left inside a header line once the block is cut at CR LF,
// would reach the server as a header of its own: the request is refused before anything is sent.
TEST_F(HttpRequestApiTest, LineBreaksThatWouldAddHeadersAreRefusedUnsent) {
  struct Case {
    const char* cookie;
    const char* extraHeaders;
  };
  // A lone CR or LF anywhere, or a CR LF left at the end of the cookie or after the last header
  // line, is refused with the headers message and an empty text.
  const Case kRefused[] = {
      {"a=1\r\nEvil: 1", ""},  {"a=1\nEvil: 1", ""},    {"a=1\rEvil: 1", ""},       {"a=1\r\n", ""},
      {"", "X-A: 1\nEvil: 1"}, {"", "X-A: 1\rEvil: 1"}, {"", "X-A: 1\r\nX-B: 2\n"},
  };
  for (const Case& c : kRefused) {
    HttpApiResult r = HttpRequestApi({.url = server.Url("/"), .cookie = c.cookie, .extraHeaders = c.extraHeaders});
    EXPECT_EQ(r.status, HttpMessageText(HttpMessage::kHeaders)) << c.cookie << "|" << c.extraHeaders;
    EXPECT_TRUE(r.text.empty());
  }
  // None of the refused calls reached the server.
  EXPECT_EQ(server.RequestCount(), 0u);

  // CR LF still separates the lines of the block.
  HttpApiResult r = HttpRequestApi({.url = server.Url("/"), .cookie = "a=1", .extraHeaders = "X-A: 1\r\nX-B: 2"});
  EXPECT_EQ(r.status, "200 OK");
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.LastRequest().header("X-A"), "1");
  EXPECT_EQ(server.LastRequest().header("X-B"), "2");
  EXPECT_EQ(server.LastRequest().header("Cookie"), "a=1");
  EXPECT_FALSE(server.LastRequest().hasHeader("Evil"));
}

TEST_F(HttpRequestApiTest, BodyComesFromPostBytesWhenGivenElseFromPostText) {
  // postBytes wins over postText and may hold a zero byte; the length counts all three bytes.
  const std::string bytes("a\0b", 3);
  HttpRequestApi({.url = server.Url("/"), .method = 1, .postText = "text", .postBytes = bytes});
  EXPECT_EQ(server.LastRequest().body, bytes);
  EXPECT_EQ(server.LastRequest().header("Content-Length"), "3");

  // GBK text in postText is sent unchanged.
  HttpRequestApi({.url = server.Url("/"), .method = 1, .postText = G("中文=1")});
  EXPECT_EQ(server.LastRequest().body, G("中文=1"));

  // Without completed headers, a PUT carries only Host and its Content-Length.
  HttpRequestApi({.url = server.Url("/"), .method = 3, .postText = "put body", .completeHeaders = false});
  EXPECT_EQ(server.LastRequest().raw, "PUT / HTTP/1.1\r\n" + Host() + "Content-Length: 8\r\n\r\nput body");
}

TEST_F(HttpRequestApiTest, VerbTableAndOutOfRangeMethod) {
  // Methods 0 to 6 pick their verbs, while 8 and -1 fall back to GET.
  const std::vector<std::pair<int, std::string>> cases = {{0, "GET"},   {1, "POST"},    {2, "HEAD"},
                                                          {3, "PUT"},   {4, "OPTIONS"}, {5, "DELETE"},
                                                          {6, "TRACE"}, {8, "GET"},     {-1, "GET"}};
  for (const auto& [method, verb] : cases) {
    HttpApiResult r = HttpRequestApi({.url = server.Url("/v"), .method = method});
    EXPECT_EQ(r.status, "200 OK") << method;
    EXPECT_EQ(server.LastRequest().method, verb) << method;
  }
}

// Set-Cookie attributes such as path are dropped and the pairs are joined with "; ". Merging keeps
// the server's value for a name the caller also sent (a=1 over a=0) and appends the caller's other
// names.
TEST_F(HttpRequestApiTest, SetCookieLinesAreCollectedAndMergedWithTheSentCookies) {
  server.SetHandler([](const TestHttpRequest&) {
    return TestHttpResponse::Text("ok").Header("Set-Cookie", "a=1; path=/").Header("Set-Cookie", "b=2");
  });
  HttpApiResult plain = HttpRequestApi({.url = server.Url("/")});
  EXPECT_EQ(plain.responseCookies, "a=1; b=2");

  HttpApiResult merged = HttpRequestApi({.url = server.Url("/"), .cookie = "a=0; c=3"});
  EXPECT_EQ(merged.responseCookies, "a=1; b=2; c=3");
  EXPECT_EQ(server.LastRequest().header("Cookie"), "a=0; c=3");

  HttpApiResult unmerged = HttpRequestApi({.url = server.Url("/"), .cookie = "a=0; c=3", .mergeCookies = false});
  EXPECT_EQ(unmerged.responseCookies, "a=1; b=2");

  // The merge rewrites the caller's cookie: a trailing ";" becomes "; ".
  HttpApiResult rewritten = HttpRequestApi({.url = server.Url("/"), .cookie = "z=9;"});
  // The cookie field reports the caller's cookie as the merge rewrote it.
  EXPECT_EQ(rewritten.cookie, "z=9; ");
  EXPECT_EQ(rewritten.responseCookies, "a=1; b=2; z=9");
}

TEST_F(HttpRequestApiTest, LocationHeaderIsReportedWhateverItsCase) {
  for (const char* name : {"Location", "location", "LOCATION"}) {
    // The handler is replaced on each round; noRedirect keeps the 302 so its Location can be read.
    server.SetHandler([name](const TestHttpRequest&) {
      TestHttpResponse r;
      r.status = 302;
      r.Header(name, "/next");
      return r;
    });
    HttpApiResult r = HttpRequestApi({.url = server.Url("/"), .noRedirect = true});
    EXPECT_EQ(r.location, "/next") << name;
    EXPECT_EQ(r.status, "302 Found") << name;
  }
}

// A login-style chain: the first answer sets a cookie and redirects; the next hop must carry it.
TEST_F(HttpRequestApiTest, RedirectsAreFollowedWithCookiesSetOnTheWayUnlessSwitchedOff) {
  server.SetHandler([](const TestHttpRequest& req) {
    // /start answers with a redirect that sets hop=1, and any other path answers with the final
    // page and final=2.
    if (req.path == "/start") return TestHttpResponse::Redirect("/next").Header("Set-Cookie", "hop=1; path=/");
    return TestHttpResponse::Text("arrived").Header("Set-Cookie", "final=2");
  });

  HttpApiResult followed = HttpRequestApi({.url = server.Url("/start"), .cookie = "a=1"});
  EXPECT_EQ(followed.text, "arrived");
  EXPECT_EQ(followed.status, "200 OK");
  EXPECT_EQ(followed.responseHeaders.find("302"), std::string::npos);  // only the final answer
  // After following, responseCookies hold only the final answer's cookie merged with the caller's,
  // without hop=1, even though hop=1 was sent on the second hop.
  EXPECT_EQ(followed.responseCookies, "final=2; a=1");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].path, "/next");
  std::string cookies;
  // Cookies may arrive on more than one Cookie line, so all of them are joined before searching.
  for (const auto& [name, value] : requests[1].headers)
    if (name == "Cookie") cookies += value + ";";
  EXPECT_NE(cookies.find("hop=1"), std::string::npos) << cookies;
  EXPECT_NE(cookies.find("a=1"), std::string::npos) << cookies;

  server.ClearRequests();
  // With redirects off, the first answer is the result: its status, its Location and hop=1.
  HttpApiResult stopped = HttpRequestApi({.url = server.Url("/start"), .noRedirect = true});
  EXPECT_EQ(stopped.status, "302 Found");
  EXPECT_EQ(stopped.location, "/next");
  EXPECT_EQ(stopped.responseCookies, "hop=1");
  EXPECT_EQ(server.RequestCount(), 1u);

  // Without a cookie no cookie engine runs: nothing set on the way is sent.
  server.ClearRequests();
  HttpRequestApi({.url = server.Url("/start")});
  ASSERT_EQ(server.RequestCount(), 2u);
  EXPECT_FALSE(server.Requests()[1].hasHeader("Cookie"));
}

TEST_F(HttpRequestApiTest, PostRedirectedWith302IsFollowedAsGet) {
  server.SetHandler([](const TestHttpRequest& req) {
    return req.path == "/form" ? TestHttpResponse::Redirect("/done") : TestHttpResponse::Text("done");
  });
  HttpApiResult r = HttpRequestApi({.url = server.Url("/form"), .method = 1, .postText = "a=1"});
  EXPECT_EQ(r.text, "done");
  ASSERT_EQ(server.RequestCount(), 2u);
  // The redirected hop is sent as a GET and carries no body.
  EXPECT_EQ(server.Requests()[1].method, "GET");
  EXPECT_EQ(server.Requests()[1].body, "");
}

// Only a declared utf-8, in any case, is converted to GBK, and a leading byte order mark is
// dropped. Other, unknown or missing declarations, and any declaration past the first 1024 bytes,
// leave the text as received; responseBytes always holds the bytes as they came.
TEST_F(HttpRequestApiTest, DeclaredCharsetDecidesWhetherTheBodyIsDecoded) {
  const std::string utf8Page = "<html><head><meta charset=\"utf-8\"></head><body>中文</body></html>";
  const std::string gbkPage = G("<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">中文");
  const std::string plainPage = G("<p>中文</p>");
  struct Case {
    const char* name;
    std::string body;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"utf-8 decoded into GBK", utf8Page, G("<html><head><meta charset=\"utf-8\"></head><body>中文</body></html>")},
      {"upper-case UTF-8 with a byte order mark", "\xEF\xBB\xBF<META CHARSET=UTF-8>中", G("<META CHARSET=UTF-8>中")},
      {"gb2312 kept byte for byte", gbkPage, gbkPage},
      {"no declaration kept byte for byte", plainPage, plainPage},
      {"an unknown charset leaves the text alone", "<meta charset=no-such-charset>abc",
       "<meta charset=no-such-charset>abc"},
      {"a declaration past the first 1024 bytes is not seen", std::string(1100, ' ') + utf8Page,
       std::string(1100, ' ') + utf8Page},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetHandler([&c](const TestHttpRequest&) { return TestHttpResponse::Text(c.body); });
    HttpApiResult r = HttpRequestApi({.url = server.Url("/")});
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.responseBytes, c.body);
  }
}

// text stops at the first zero byte, so ab\0cd gives ab, while responseBytes keeps all five bytes.
TEST_F(HttpRequestApiTest, TextEndsAtTheFirstZeroByteWhileTheBytesKeepEverything) {
  const std::string body("ab\0cd", 5);
  server.SetHandler([&](const TestHttpRequest&) { return TestHttpResponse::Text(body, "application/octet-stream"); });
  HttpApiResult r = HttpRequestApi({.url = server.Url("/")});
  EXPECT_EQ(r.text, "ab");
  EXPECT_EQ(r.responseBytes, body);
}

// Error statuses still return their body as text. The second answer is sent in chunks of five
// bytes and must come back whole.
TEST_F(HttpRequestApiTest, AnyHttpStatusIsAnAnswer) {
  server.SetHandler([](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::Text("gone", "text/plain", 404);
    return r;
  });
  HttpApiResult r = HttpRequestApi({.url = server.Url("/missing")});
  EXPECT_EQ(r.status, "404 Not Found");
  EXPECT_EQ(r.text, "gone");

  server.SetHandler([](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::Text("chunked body", "text/plain", 500);
    r.framing = TestHttpResponse::Framing::kChunked;
    r.chunkSize = 5;
    return r;
  });
  r = HttpRequestApi({.url = server.Url("/")});
  EXPECT_EQ(r.status, "500 Internal Server Error");
  EXPECT_EQ(r.text, "chunked body");
}

TEST_F(HttpRequestApiTest, FailuresGiveTheirNumberedMessageAndLeaveTheOutputsEmpty) {
  ClosedPort closed;
  // A refused connection gives the 711 message and leaves every output empty, while the cookie
  // field still echoes the caller's cookie.
  HttpApiResult unreachable = HttpRequestApi({.url = closed.Url(), .cookie = "a=1"});
  EXPECT_EQ(unreachable.status, G("711 发送请求失败!"));
  EXPECT_EQ(unreachable.text, "");
  EXPECT_EQ(unreachable.responseHeaders, "");
  EXPECT_EQ(unreachable.responseCookies, "");
  EXPECT_EQ(unreachable.cookie, "a=1");

  // Empty, unparsable, non-HTTP, host-less and space-containing addresses all fail with 701.
  for (const char* url : {"", "not a url", "ftp://127.0.0.1/file", "http://", "http://exa mple.com/"}) {
    EXPECT_EQ(HttpRequestApi({.url = url}).status, G("701 解析URL地址失败!")) << url;
  }
}

TEST_F(HttpRequestApiTest, ServerThatNeverAnswersEndsAtTheTimeoutWith712) {
  server.SetHandler([](const TestHttpRequest&) {
    TestHttpResponse r;
    r.neverAnswer = true;
    return r;
  });
  HttpApiResult r = HttpRequestApi({.url = server.Url("/"), .timeoutSeconds = 1});
  EXPECT_EQ(r.status, G("712 服务器未响应!"));
  EXPECT_EQ(r.text, "");
  // The request did reach the server; the one-second timeout ends the wait with 712 and no text.
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(HttpRequestApiTest, BodyThatStallsKeepsWhatArrivedAndTheStatusLine) {
  server.SetHandler([](const TestHttpRequest&) {
    // Forty of the hundred bytes announced, then silence.
    TestHttpResponse r;
    r.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(40, 'x');
    return r;
  });
  // A body cut short by a stall keeps the 200 status and the 40 bytes that arrived.
  HttpApiResult r = HttpRequestApi({.url = server.Url("/"), .timeoutSeconds = 1});
  EXPECT_EQ(r.status, "200 OK");
  EXPECT_EQ(r.responseBytes, std::string(40, 'x'));
}

TEST_F(HttpRequestApiTest, BasicCredentialsForTheServer) {
  HttpRequestApi({.url = server.Url("/"), .userName = "user", .password = "pass"});
  // The Authorization line carries the Basic credential built from this user and password.
  EXPECT_EQ(server.LastRequest().header("Authorization"), "Basic dXNlcjpwYXNz");
  // Only when both are given.
  HttpRequestApi({.url = server.Url("/"), .userName = "user"});
  EXPECT_FALSE(server.LastRequest().hasHeader("Authorization"));
}

// The local server plays the proxy: a proxied request arrives with the absolute address.
TEST_F(HttpRequestApiTest, NamedProxyWithBasicCredentials) {
  // A .invalid host cannot be resolved, so the answer can only come through the proxy. The proxy
  // sees the absolute address, the service's Host and a Basic Proxy-Authorization.
  const std::string proxy = "127.0.0.1:" + std::to_string(server.port());
  HttpApiResult r = HttpRequestApi(
      {.url = "http://service.invalid/path?q=1", .proxy = proxy, .proxyUser = "pu", .proxyPassword = "pp"});
  EXPECT_EQ(r.status, "200 OK");
  EXPECT_EQ(server.LastRequest().target, "http://service.invalid/path?q=1");
  EXPECT_EQ(server.LastRequest().header("Host"), "service.invalid");
  EXPECT_EQ(server.LastRequest().header("Proxy-Authorization"), "Basic cHU6cHA=");
}

TEST_F(HttpRequestApiTest, DirectConnectionIgnoresProxyVariables) {
  // http_proxy points at port 1, yet the call still reaches the server, so a call without a named
  // proxy does not use the variable.
  ScopedEnvironment proxy("http_proxy", "http://127.0.0.1:1");
  HttpApiResult r = HttpRequestApi({.url = server.Url("/")});
  EXPECT_EQ(r.status, "200 OK");
}

TEST_F(HttpRequestApiTest, HundredMegabyteBodiesBothWays) {
  // 100 MiB is 104,857,600 bytes; the last byte is z, so a truncated transfer would be caught.
  const size_t size = 100u * 1024 * 1024;
  server.SetHandler([&](const TestHttpRequest& req) {
    // A POST is answered with the length of the body received, which the upload check compares
    // against.
    if (req.method == "POST") return TestHttpResponse::Text(std::to_string(req.body.size()), "text/plain");
    TestHttpResponse r;
    r.body.assign(size, 'k');
    r.body[size - 1] = 'z';
    return r;
  });
  HttpApiResult down = HttpRequestApi({.url = server.Url("/big")});
  EXPECT_EQ(down.status, "200 OK");
  ASSERT_EQ(down.responseBytes.size(), size);
  EXPECT_EQ(down.responseBytes.back(), 'z');
  // The body has no zero byte, so text is as long as the bytes.
  EXPECT_EQ(down.text.size(), size);
  // Frees the downloaded copy before the upload starts.
  down = {};

  RuntimeBytes upload(size, 'u');
  HttpApiResult up = HttpRequestApi({.url = server.Url("/up"), .method = 1, .postBytes = upload});
  EXPECT_EQ(up.text, std::to_string(size));
  server.ClearRequests();
}

// Eight threads make ten calls each, 80 in all, each with its own query and cookie. A call counts
// only if both come back as its own, so answers and cookies must not cross between threads.
TEST_F(HttpRequestApiTest, CallsRunSideBySideOnManyThreads) {
  server.SetHandler([](const TestHttpRequest& req) { return TestHttpResponse::Text("echo " + req.query); });
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        std::string q = std::to_string(t) + "-" + std::to_string(i);
        HttpApiResult r = HttpRequestApi({.url = server.Url("/e?" + q), .cookie = "t=" + q});
        if (r.text == "echo " + q && r.responseCookies == "t=" + q) ++good;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 80);
}

class HttpsRequestApiTest : public ::testing::Test {
 protected:
  // The server speaks TLS with the test certificate files.
  LocalHttpServer server{[](const TestHttpRequest&) { return TestHttpResponse::Text("secret page"); },
                         TestServerTlsFiles()};
};

// With KAVELIN_CA_FILE naming the test CA the page is read. With it empty the certificate is not
// trusted and the call fails with 711, unless verifyCertificate is false.
TEST_F(HttpsRequestApiTest, TrustedThroughTheCaFileAndRefusedWithoutIt) {
  ASSERT_TRUE(server.listening());
  {
    ScopedEnvironment ca("KAVELIN_CA_FILE", TestCaFile());
    HttpApiResult r = HttpRequestApi({.url = server.Url("/")});
    EXPECT_EQ(r.status, "200 OK");
    EXPECT_EQ(r.text, "secret page");
  }
  {
    ScopedEnvironment ca("KAVELIN_CA_FILE", "");
    HttpApiResult r = HttpRequestApi({.url = server.Url("/")});
    EXPECT_EQ(r.status, G("711 发送请求失败!"));
    EXPECT_EQ(r.text, "");
    // Only an explicit switch skips the check.
    HttpApiResult unchecked = HttpRequestApi({.url = server.Url("/"), .verifyCertificate = false});
    EXPECT_EQ(unchecked.text, "secret page");
  }
}

}  // namespace
