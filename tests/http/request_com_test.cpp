// HttpRequestCom against servers on 127.0.0.1 that record every request byte for byte.

#include "http/request_com.h"
#include "text/codecs.h"
#include "support/local_http_server.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

// This is the expected User-Agent line. Every default-headers expectation includes it byte for
// byte, so a change to the agent the code sends must be made here too.
const char kUserAgent[] = "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)\r\n";

class HttpRequestComTest : public ::testing::Test {
 protected:
  // This is the expected Host line, built from the port the server reports, so the exact
  // comparisons hold whatever port it listens on.
  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"; }
  LocalHttpServer server;
};

// The defaults come in a fixed order: Accept, then Referer set to the requested URL itself, then
// Accept-Language, then User-Agent. Method 1 sends POST and adds the form Content-Type and a
// Content-Length of 3, the length of "a=1".
TEST_F(HttpRequestComTest, DefaultHeadersAreAcceptRefererLanguageAndAgentPlusFormTypeForPost) {
  const std::string url = server.Url("/api?x=1");
  HttpComResult get = HttpRequestCom({.url = url});
  EXPECT_EQ(get.statusCode, 200);
  EXPECT_EQ(server.LastRequest().raw, "GET /api?x=1 HTTP/1.1\r\n" + Host() + "Accept: */*\r\nReferer: " + url +
                                          "\r\nAccept-Language: zh-cn\r\n" + kUserAgent + "\r\n");

  HttpRequestCom({.url = url, .method = 1, .postText = "a=1"});
  EXPECT_EQ(server.LastRequest().raw, "POST /api?x=1 HTTP/1.1\r\n" + Host() + "Accept: */*\r\nReferer: " + url +
                                          "\r\nAccept-Language: zh-cn\r\n" + kUserAgent +
                                          "Content-Type: application/x-www-form-urlencoded\r\n"
                                          "Content-Length: 3\r\n\r\na=1");
}

TEST_F(HttpRequestComTest, HeaderLinesAreTrimmedNormalisedAndKeepAliveSkipped) {
  struct Case {
    const char* name;
    HttpComRequest request;
    std::string wire;  // header lines after Host
  };
  // With completeHeaders = false no defaults are added, so only the given lines reach the wire. A
  // later line of the same name replaces the earlier value ("X-A: 1" then "x-a: 2" gives "X-A:
  // 2"). In the last case only the two missing defaults follow the caller's lines.
  const std::vector<Case> cases = {
      {"keep-alive skipped, only X-A sent",
       {.extraHeaders = "Connection: keep-alive\r\nX-A: 1", .completeHeaders = false},
       "X-A: 1\r\n"},
      {"names normalised, values trimmed, blank lines dropped",
       {.extraHeaders = "x-a:   1  \r\n\r\naccept:text/html", .completeHeaders = false},
       "X-A: 1\r\nAccept: text/html\r\n"},
      {"a single line without CR LF", {.extraHeaders = "x-one :  v", .completeHeaders = false}, "X-One: v\r\n"},
      {"a later line replaces an earlier one of the same name",
       {.extraHeaders = "X-A: 1\r\nx-a: 2", .completeHeaders = false, .normaliseHeaderNames = false},
       "X-A: 2\r\n"},
      {"a present probe keeps the caller's value",
       {.extraHeaders = "user-agent: me\r\nreferer: r"},
       "User-Agent: me\r\nReferer: r\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"},
  };
  // Each case is taken by copy because its URL is set here before it is sent.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    c.request.url = server.Url("/h");
    HttpRequestCom(c.request);
    EXPECT_EQ(server.LastRequest().raw, "GET /h HTTP/1.1\r\n" + Host() + c.wire + "\r\n");
  }
}

TEST_F(HttpRequestComTest, CookieGivenOrNot) {
  // Given with a prefix: the prefix goes, the rest (with its space) is the header value.
  HttpComResult prefixed = HttpRequestCom({.url = server.Url("/"), .cookie = "Cookie: a=1", .mergeCookies = false});
  // Removing "Cookie:" keeps the space that followed it, so the header shows two spaces after the
  // colon, and the returned cookie keeps the leading space.
  EXPECT_EQ(server.LastRequest().head.find("\r\nCookie:  a=1\r\n") != std::string::npos, true)
      << server.LastRequest().head;
  ASSERT_TRUE(prefixed.cookie.has_value());
  EXPECT_EQ(*prefixed.cookie, " a=1");

  // Not given, or given empty: no Cookie header.
  HttpComResult none = HttpRequestCom({.url = server.Url("/")});
  EXPECT_FALSE(server.LastRequest().hasHeader("Cookie"));
  // With no cookie given, the result's cookie stays unset rather than empty.
  EXPECT_FALSE(none.cookie.has_value());
  HttpRequestCom({.url = server.Url("/"), .cookie = ""});
  EXPECT_FALSE(server.LastRequest().hasHeader("Cookie"));
}

// A cookie or header line holding a line break would send a header of its own: nothing is sent, also
// not through a kept request object, which stays usable.
TEST_F(HttpRequestComTest, LineBreaksThatWouldAddHeadersAreRefusedUnsent) {
  // The handler only serves the accepted request at the end; the refused ones must never reach it.
  server.SetHandler([](const TestHttpRequest&) { return TestHttpResponse::Text("ok"); });
  HttpRequestObject kept;
  struct Case {
    std::optional<RuntimeText> cookie;
    const char* extraHeaders;
  };
  // The breaks are CR LF, a bare LF and a bare CR. The last case hides its CR after an allowed CR
  // LF between two whole lines.
  const Case kRefused[] = {
      {"a=1\r\nEvil: 1", ""},
      {"a=1\nEvil: 1", ""},
      {std::nullopt, "X-A: 1\nEvil: 1"},
      {std::nullopt, "X-A: 1\r\nX-B: 2\rEvil: 1"},
  };
  // Every refusal is tried both without a request object and through the kept one, which must
  // still work afterwards.
  for (HttpRequestObject* object : {static_cast<HttpRequestObject*>(nullptr), &kept}) {
    for (const Case& c : kRefused) {
      HttpComResult r = HttpRequestCom(
          {.url = server.Url("/"), .cookie = c.cookie, .extraHeaders = c.extraHeaders, .requestObject = object});
      // Status 0 with an empty body is how a refused or failed exchange shows in the result.
      EXPECT_EQ(r.statusCode, 0) << c.extraHeaders;
      EXPECT_TRUE(r.body.empty());
    }
  }
  // The request count, not the status, proves that nothing was sent.
  EXPECT_EQ(server.RequestCount(), 0u);

  // CR LF between whole header lines is allowed, and the kept object still sends after its four
  // refusals.
  HttpComResult r = HttpRequestCom(
      {.url = server.Url("/"), .cookie = "a=1", .extraHeaders = "X-A: 1\r\nX-B: 2", .requestObject = &kept});
  EXPECT_EQ(r.body, "ok");
  EXPECT_EQ(server.LastRequest().header("X-B"), "2");
  EXPECT_EQ(server.LastRequest().header("Cookie"), "a=1");
}

TEST_F(HttpRequestComTest, SetCookieAnswersAreCollectedAndMergedWhenTheCookieIsGiven) {
  server.SetHandler([](const TestHttpRequest&) {
    return TestHttpResponse::Text("{}", "application/json").Header("Set-Cookie", "k=v; path=/");
  });
  // The Set-Cookie attributes, such as path, are dropped, leaving only "k=v".
  EXPECT_EQ(HttpRequestCom({.url = server.Url("/")}).responseCookies, "k=v");
  HttpComResult merged = HttpRequestCom({.url = server.Url("/"), .cookie = "j=1"});
  // Merging puts the answer's cookies first and the sent one after, joined by "; ". The Cookie
  // header that was sent is unchanged.
  EXPECT_EQ(merged.responseCookies, "k=v; j=1");
  EXPECT_EQ(server.LastRequest().header("Cookie"), "j=1");
  EXPECT_EQ(HttpRequestCom({.url = server.Url("/"), .cookie = "j=1", .mergeCookies = false}).responseCookies, "k=v");
}

TEST_F(HttpRequestComTest, AnswerBodyHeadersAndStatusCode) {
  // The explicit length keeps the zero byte in the five-byte body.
  const std::string body("\x7B\0\xE4\xB8\xAD", 5);
  server.SetHandler([&](const TestHttpRequest& req) {
    if (req.path == "/missing") return TestHttpResponse::Text("no", "text/plain", 404);
    return TestHttpResponse::Text(body, "application/octet-stream").Header("Date", "Mon, 01 Jan 2024 08:00:00 GMT");
  });
  HttpComResult r = HttpRequestCom({.url = server.Url("/")});
  EXPECT_EQ(r.body, body);  // bytes untouched, zero byte included
  EXPECT_EQ(r.statusCode, 200);
  // The header text has no status line, keeps the server's order and ends with the empty line.
  EXPECT_EQ(
      r.responseHeaders,
      "Content-Type: application/octet-stream\r\nDate: Mon, 01 Jan 2024 08:00:00 GMT\r\nContent-Length: 5\r\n\r\n");

  // Method 2 sends HEAD: no body comes back, but the headers still do.
  HttpComResult head = HttpRequestCom({.url = server.Url("/"), .method = 2});
  EXPECT_EQ(server.LastRequest().method, "HEAD");
  EXPECT_EQ(head.body, "");
  EXPECT_NE(head.responseHeaders.find("Date: Mon, 01 Jan 2024"), std::string::npos);

  // A 404 is a completed exchange, so its status and body are returned, unlike the 0 of a failure.
  HttpComResult missing = HttpRequestCom({.url = server.Url("/missing")});
  EXPECT_EQ(missing.statusCode, 404);
  EXPECT_EQ(missing.body, "no");
}

TEST_F(HttpRequestComTest, RedirectsFollowedUnlessSwitchedOff) {
  server.SetHandler([](const TestHttpRequest& req) {
    return req.path == "/old" ? TestHttpResponse::Redirect("/new", 301) : TestHttpResponse::Text("new place");
  });
  HttpComResult followed = HttpRequestCom({.url = server.Url("/old")});
  EXPECT_EQ(followed.statusCode, 200);
  EXPECT_EQ(followed.body, "new place");
  // With noRedirect the 301 itself is returned, with its Location header.
  HttpComResult stopped = HttpRequestCom({.url = server.Url("/old"), .noRedirect = true});
  EXPECT_EQ(stopped.statusCode, 301);
  EXPECT_NE(stopped.responseHeaders.find("Location: /new\r\n"), std::string::npos);
}

TEST_F(HttpRequestComTest, BodyFromPostBytesOverPostText) {
  HttpRequestCom({.url = server.Url("/"), .method = 1, .postText = "text", .postBytes = "bytes"});
  EXPECT_EQ(server.LastRequest().body, "bytes");
  HttpRequestCom({.url = server.Url("/"), .method = 3, .postText = "text"});
  EXPECT_EQ(server.LastRequest().method, "PUT");
  EXPECT_EQ(server.LastRequest().body, "text");
  // An unknown method number such as 42 falls back to GET.
  HttpRequestCom({.url = server.Url("/"), .method = 42});
  EXPECT_EQ(server.LastRequest().method, "GET");
}

TEST_F(HttpRequestComTest, FailedExchangeGivesEmptyOutputs) {
  server.SetHandler([](const TestHttpRequest&) {
    TestHttpResponse r;
    r.neverAnswer = true;
    return r;
  });
  // timeoutSeconds = 1 bounds the wait for a server that never answers. The cookie still comes
  // back in responseCookies.
  HttpComResult silent = HttpRequestCom({.url = server.Url("/"), .cookie = "a=1", .timeoutSeconds = 1});
  EXPECT_EQ(silent.body, "");
  EXPECT_EQ(silent.statusCode, 0);
  EXPECT_EQ(silent.responseHeaders, "");
  EXPECT_EQ(silent.responseCookies, "a=1");  // the sent cookie, merged with nothing

  // A string that is not a URL fails the same way.
  HttpComResult bad = HttpRequestCom({.url = "no address"});
  EXPECT_EQ(bad.statusCode, 0);
  EXPECT_EQ(bad.body, "");
}

TEST_F(HttpRequestComTest, ProxyCredentialsGoToTheProxyAsBasicAuthorisation) {
  // The test server acts as the proxy, so it records what the proxy receives, including the
  // absolute target.
  const std::string proxy = "127.0.0.1:" + std::to_string(server.port());
  HttpRequestCom(
      {.url = "http://time.invalid/", .proxy = proxy, .proxyUser = Utf8ToGbk("用户"), .proxyPassword = "pw"});
  const TestHttpRequest req = server.LastRequest();
  EXPECT_EQ(req.target, "http://time.invalid/");
  // User and password are joined with a colon as GBK bytes before the Base64 encoding, so a
  // Chinese user name is sent in its GBK form.
  EXPECT_EQ(req.header("Proxy-Authorization"), "Basic " + Base64Encode(Utf8ToGbk("用户:pw")));
  EXPECT_FALSE(req.hasHeader("Authorization"));

  // credentialTarget = 0 sends the same Basic credentials to the server as Authorization instead.
  HttpRequestCom(
      {.url = "http://time.invalid/", .proxy = proxy, .proxyUser = "u", .proxyPassword = "p", .credentialTarget = 0});
  EXPECT_EQ(server.LastRequest().header("Authorization"), "Basic dTpw");
  EXPECT_FALSE(server.LastRequest().hasHeader("Proxy-Authorization"));
}

TEST_F(HttpRequestComTest, RequestObjectKeepsItsConnectionAndSettings) {
  HttpRequestObject object;
  ASSERT_TRUE(object.valid());
  HttpRequestCom({.url = server.Url("/1"), .requestObject = &object});
  // timeoutSeconds = -1 does not stop the object from reusing its connection.
  HttpRequestCom({.url = server.Url("/2"), .timeoutSeconds = -1, .requestObject = &object});
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].connection, requests[1].connection);

  // Without one every call has a connection of its own.
  HttpRequestCom({.url = server.Url("/3")});
  EXPECT_NE(server.LastRequest().connection, requests[1].connection);
}

TEST(HttpsRequestComTest, VerifiesTheServerAgainstTheCaFile) {
  LocalHttpServer server([](const TestHttpRequest&) { return TestHttpResponse::Text("{\"ok\":1}"); },
                         TestServerTlsFiles());
  // The earlier value is saved so that a non-empty one can be put back.
  const QByteArray old = qgetenv("KAVELIN_CA_FILE");
  qputenv("KAVELIN_CA_FILE", QByteArray::fromStdString(TestCaFile()));
  // With KAVELIN_CA_FILE naming the test CA, the certificate verifies. Once the variable is unset,
  // the same request fails with status 0 and no body.
  HttpComResult trusted = HttpRequestCom({.url = server.Url("/")});
  qunsetenv("KAVELIN_CA_FILE");
  HttpComResult refused = HttpRequestCom({.url = server.Url("/")});
  if (!old.isEmpty()) qputenv("KAVELIN_CA_FILE", old);
  EXPECT_EQ(trusted.body, "{\"ok\":1}");
  EXPECT_EQ(trusted.statusCode, 200);
  EXPECT_EQ(refused.body, "");
  EXPECT_EQ(refused.statusCode, 0);
}

}  // namespace
