// `kavelin request` against a server on 127.0.0.1.

#include "support/local_http_server.h"
#include "support/run_kavelin.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

TEST(RequestCommand, SendsLikeTheRequestToolAndPrintsTheAnswerAsUtf8) {
  LocalHttpServer server([](const TestHttpRequest& req) {
    if (req.path == "/missing") return TestHttpResponse::Text("nothing", "text/plain", 404);
    // GBK for 中文, no charset declared: printed as UTF-8.
    return TestHttpResponse::Text("<p>\xD6\xD0\xCE\xC4</p>").Header("Set-Cookie", "s=1");
  });

  CommandRun get = RunKavelin({"request", Q(server.Url("/page")), "-H", "Accept: text/html", "-H", "Referer: http://x/",
                               "-H", "", "-b", "a=1", "-i"});
  EXPECT_EQ(get.exitCode, 0) << get.err.constData();
  EXPECT_TRUE(get.out.startsWith("HTTP/1.1 200 OK\r\n")) << get.out.constData();
  EXPECT_TRUE(get.out.endsWith("\r\n\r\n<p>中文</p>")) << get.out.constData();
  TestHttpRequest sent = server.LastRequest();
  EXPECT_EQ(sent.method, "GET");
  // The value keeps its leading space; the line with a second colon is skipped.
  EXPECT_NE(sent.head.find("\r\nAccept:  text/html\r\n"), std::string::npos) << sent.head;
  EXPECT_FALSE(sent.hasHeader("Referer"));
  EXPECT_EQ(sent.header("Cookie"), "a=1");

  CommandRun post = RunKavelin({"request", Q(server.Url("/form")), "-X", "post", "-d", "名=1"});
  EXPECT_EQ(post.exitCode, 0);
  EXPECT_EQ(post.out, "<p>中文</p>");
  EXPECT_EQ(server.LastRequest().method, "POST");
  EXPECT_EQ(server.LastRequest().body, "\xC3\xFB=1");  // the body's GBK bytes

  CommandRun byIndex = RunKavelin({"request", Q(server.Url("/")), "-X", "5"});
  EXPECT_EQ(byIndex.exitCode, 0);
  EXPECT_EQ(server.LastRequest().method, "DELETE");

  CommandRun missing = RunKavelin({"request", Q(server.Url("/missing"))});
  EXPECT_EQ(missing.exitCode, 0);  // any HTTP status is an answer
  EXPECT_EQ(missing.out, "nothing");
}

// The words of the command line are read as the program always read them: a method by name in any
// case or by its number with blanks around, a byte order mark in front of a word dropped.
TEST(RequestCommand, MethodsAndValuesAreReadAsBefore) {
  LocalHttpServer server([](const TestHttpRequest&) { return TestHttpResponse::Text("ok"); });
  const struct {
    QStringList extra;
    const char* method;
    std::string body;
  } cases[] = {
      {{"-X", "Options"}, "OPTIONS", ""},
      {{"-X", " 5 "}, "DELETE", ""},
      {{"-X", "+3", "-d", "x"}, "PUT", "x"},
      {{"-X", QStringLiteral(u"po\u017Ft")}, "POST", ""},  // the long s folds to "s"
      {{"-d", QStringLiteral(u"\uFEFF名")}, "GET", "\xC3\xFB"},
      {{"-d", QStringLiteral(u"a\U0001F600\uD55Cb")}, "GET", "a??b"},  // what GBK cannot hold
      {{"--max-time", " 30\t"}, "GET", ""},
  };
  for (const auto& c : cases) {
    CommandRun r = RunKavelin(QStringList{"request", Q(server.Url("/"))} + c.extra);
    EXPECT_EQ(r.exitCode, 0) << c.extra.join(' ').toStdString() << r.err.constData();
    EXPECT_EQ(server.LastRequest().method, c.method) << c.extra.join(' ').toStdString();
    EXPECT_EQ(server.LastRequest().body, c.body) << c.extra.join(' ').toStdString();
  }
  for (const char* method : {"8", "-1", "1x", "", "GETS", "0x1", "+-1"}) {
    CommandRun r = RunKavelin({"request", Q(server.Url("/")), "-X", method});
    EXPECT_EQ(r.exitCode, 2) << method;
    EXPECT_EQ(r.err.left(r.err.indexOf('\n')), QByteArray("kavelin request: unknown method '") + method + "'");
  }
}

TEST(RequestCommand, NoAnswerOrBadArguments) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);  // bound, never listening: refused
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  CommandRun refused = RunKavelin({"request", QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(a.sin_port))});
  ::close(fd);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "kavelin request: 711 the request could not be sent\n");
  EXPECT_TRUE(refused.out.isEmpty());

  CommandRun badUrl = RunKavelin({"request", "nonsense"});
  EXPECT_EQ(badUrl.exitCode, 1);
  EXPECT_EQ(badUrl.err, "kavelin request: 701 the URL cannot be parsed\n");

  for (const QStringList& args :
       {QStringList{"request"}, QStringList{"request", "http://x/", "-X", "FETCH"},
        QStringList{"request", "http://x/", "-d"}, QStringList{"request", "http://x/", "-z"},
        QStringList{"request", "http://x/", "--max-time", "0"},
        QStringList{"request", "http://x/", "--max-time", "soon"}, QStringList{"request", "http://x/", "--max-time"}}) {
    CommandRun r = RunKavelin(args);
    EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains("usage: kavelin request")) << args.join(' ').toStdString();
  }
}

// A server that stops sending half-way is cut off by --max-time (the wait for each piece alone would
// allow 30 s): what arrived is printed, and the exit code says the answer is not whole.
TEST(RequestCommand, MaxTimeCutsOffAnAnswerThatNeverEnds) {
  const std::string body(4000, 'b');
  LocalHttpServer server([&body](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::Text(body, "text/plain");
    r.stallAfterBytes = 2000;
    return r;
  });
  CommandRun cut = RunKavelin({"request", Q(server.Url("/")), "--max-time", "1"});
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_EQ(cut.err, "kavelin request: 713 the answer could not be read whole\n");
  EXPECT_FALSE(cut.out.isEmpty());
  EXPECT_LT(cut.out.size(), 2000);
  EXPECT_TRUE(QByteArray::fromStdString(body).startsWith(cut.out));
}

// A cookie or -H value holding CR or LF would reach the server as a header of its own: refused as a
// wrong argument, nothing sent.
TEST(RequestCommand, LineBreaksInCookieOrHeaderAreRefused) {
  LocalHttpServer server([](const TestHttpRequest&) { return TestHttpResponse::Text("ok"); });
  const QStringList kRefused[] = {
      {"-b", "a=1\r\nEvil: 1"},    {"-b", "a=1\nEvil: 1"},    {"-b", "a=1\r"},
      {"-H", "X-A: 1\r\nEvil: 1"}, {"-H", "X-A: 1\nEvil: 1"}, {"-H", "X-A: 1", "-H", "X-B: \r2"},
  };
  for (const QStringList& extra : kRefused) {
    CommandRun r = RunKavelin(QStringList{"request", Q(server.Url("/"))} + extra);
    EXPECT_EQ(r.exitCode, 2) << extra.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains("line break")) << r.err.constData();
    EXPECT_TRUE(r.out.isEmpty());
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
