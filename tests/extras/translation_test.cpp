/*
 * Checks the translation client against a local HTTP server, which the fixture makes the service
 * through KAVELIN_TRANSLATE_URL before each test. The fixture's handler replies with a body that
 * tests swap through SetAnswer. Tests then inspect the query the client built, the header block,
 * how the answer body is cut down to the result, and how StartTranslation drops an answer
 * overtaken by a newer one.
 */
#include "extras/translation.h"

#include "extras/music_test_support.h"
#include "text/qt_codecs.h"
#include "platform/latest_work.h"
#include "platform/program_end.h"
#include "support/local_http_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <mutex>

namespace {

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<LocalHttpServer>([this](const TestHttpRequest&) {
      // The lock pairs with SetAnswer, so a reply never reads answer_ while a test is replacing
      // it.
      std::lock_guard lock(mutex_);
      return TestHttpResponse::Text(answer_, "text/plain; charset=utf-8");
    });
    // If the server did not bind, the assertion ends SetUp before the environment is pointed at
    // it.
    ASSERT_TRUE(server_->listening());
    env_ = std::make_unique<ScopedEnvironment>("KAVELIN_TRANSLATE_URL", server_->BaseUrl());
  }

  void SetAnswer(std::string answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }

  std::mutex mutex_;
  // The reply for tests that never call SetAnswer: a result marker followed by hello.
  std::string answer_ = "errorCode=0\r\nresult=hello\r\n";
  std::unique_ptr<LocalHttpServer> server_;
  std::unique_ptr<ScopedEnvironment> env_;
};

TEST_F(TranslationTest, SelectionTravelsAsUtf8PercentEscapes) {
  // Every byte of the UTF-8 text is escaped, letters and digits included, while a space becomes
  // '+'. An empty selection still sends exactly one request, with an empty i=.
  const std::pair<QString, std::string> cases[] = {
      {QString(), ""},
      {QStringLiteral("a b&中"), "%61+%62%26%E4%B8%AD"},
      {QStringLiteral("x=1?"), "%78%3D%31%3F"},
  };
  for (const auto& [selection, encoded] : cases) {
    server_->ClearRequests();
    // The selection goes in as GBK, so the UTF-8 escapes expected below show that it is converted
    // before sending.
    Translate(QStringToGbk(selection));
    ASSERT_EQ(server_->RequestCount(), 1u);
    EXPECT_EQ(server_->LastRequest().target,
              "//translate?i=" + encoded + "&type=AUTO&doctype=text&xmlVersion=1.1&keyfrom=360se");
  }
}

TEST_F(TranslationTest, ResultIsTheTextAfterTheLastMarker) {
  // The result is everything after the last "result=", including a trailing CR LF. With no marker,
  // or with an empty body, the result is empty.
  const std::pair<std::string, QString> cases[] = {
      {"errorCode=0\r\nresult=hello\r\n", QStringLiteral("hello\r\n")},
      {"result=one\r\nresult=two", QStringLiteral("two")},
      {"errorCode=0\r\nresult=\xE4\xBD\xA0\xE5\xA5\xBD", QStringLiteral("你好")},
      {"errorCode=40\r\n", QString()},
      {"", QString()},
  };
  for (const auto& [answer, result] : cases) {
    SetAnswer(answer);
    EXPECT_EQ(GbkToQString(Translate("x")), result) << answer;
  }
}

TEST_F(TranslationTest, FailedRequestGivesOnlyThePrefix) {
  // This inner environment overrides the fixture's for this test only, so the connection fails.
  ScopedEnvironment nowhere("KAVELIN_TRANSLATE_URL", "http://127.0.0.1:1");
  const RuntimeText result = Translate("x");
  EXPECT_EQ(result, "");
  // Even with no translation, the output keeps its prefix and line break.
  EXPECT_EQ(TranslationOutput(result), QStringLiteral("翻译后的文本： \r\n"));
}

TEST_F(TranslationTest, HeaderListKeepsOrderAndLeadingSpaces) {
  const std::string base = server_->BaseUrl();
  // Each line has a doubled space after the colon, the last line has no CR LF, and the Referer
  // follows the service base URL.
  EXPECT_EQ(TranslationHeaders(),
            "Connection:  keep-alive\r\n"
            "Referer:  " +
                base +
                "/translate\r\n"
                "User-Agent:  Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                "Chrome/55.0.2883.87 Safari/537.36\r\n"
                "Accept-Language:  zh-CN,zh;q=0.8");
}

TEST_F(TranslationTest, ServiceReceivesTheHeaderBlock) {
  Translate("x");
  ASSERT_EQ(server_->RequestCount(), 1u);
  const TestHttpRequest request = server_->LastRequest();
  EXPECT_EQ(request.method, "GET");
  // The request routine trims the values, drops "Connection: keep-alive" and adds its Accept.
  std::vector<std::pair<std::string, std::string>> ours;
  // Host and Content-Length are skipped, so only the list's headers and the added Accept are
  // compared, in arrival order.
  for (const auto& [name, value] : request.headers)
    if (name != "Host" && name != "Content-Length") ours.emplace_back(name, value);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Referer", server_->BaseUrl() + "/translate"},
      {"User-Agent",
       "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/55.0.2883.87 "
       "Safari/537.36"},
      {"Accept-Language", "zh-CN,zh;q=0.8"},
      {"Accept", "*/*"},
  };
  EXPECT_EQ(ours, expected) << request.head;
}

// Runs the GUI thread's queued calls until `done` holds or ten seconds pass.
template <typename Done>
bool PumpUntil(Done done) {
  // Ten seconds; each pass processes events for at most 20 ms, so the deadline is checked often.
  QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Checked once more, so a condition that became true just at the deadline still counts.
  return done();
}

TEST_F(TranslationTest, StartTranslationWaitsForNoAnswerAndTheLatestSelectionWins) {
  // "slow" is never answered (until the server stops); anything else at once.
  LocalHttpServer server([](const TestHttpRequest& request) {
    // The query holds "slow" escaped byte by byte, and the trailing '&' limits the match to that
    // exact value.
    if (request.query.find("i=%73%6C%6F%77&") != std::string::npos) {
      TestHttpResponse never;
      never.neverAnswer = true;
      return never;
    }
    return TestHttpResponse::Text("result=hello", "text/plain; charset=utf-8");
  });
  auto environment = std::make_unique<ScopedEnvironment>("KAVELIN_TRANSLATE_URL", server.BaseUrl());
  QObject window;
  LatestWork work(&window);
  QStringList shown;
  auto show = [&shown](const QString& text) { shown << text; };

  StartTranslation("slow", work, show);
  // This call is started second, so its answer is the one that must show, even while the first is
  // still outstanding.
  StartTranslation("fast", work, show);
  ASSERT_TRUE(PumpUntil([&] { return !shown.isEmpty(); }));
  EXPECT_EQ(shown, QStringList{QStringLiteral("翻译后的文本： \r\nhello")});

  // The older request ends now (with nothing); what it brings back comes after the newer answer and
  // is dropped.
  server.Stop();
  EndProgramWorkers();
  ResumeProgramWorkersForTesting();
  // Waiting until nothing is pending ensures the late, empty answer has reached the GUI thread and
  // was discarded, rather than still sitting in the queue.
  ASSERT_TRUE(PumpUntil([&] { return work.pending() == 0; }));
  EXPECT_EQ(shown.size(), 1);
}

TEST(TranslationOutputTest, PrefixThenTranslation) {
  // The prefix comes first; the translated text keeps its own trailing CR LF.
  EXPECT_EQ(TranslationOutput(QStringToGbk(QStringLiteral("你好\r\n"))), QStringLiteral("翻译后的文本： \r\n你好\r\n"));
}

}  // namespace
