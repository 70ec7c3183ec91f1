/*
 * Drives the web request tool's window against a local HTTP server, with a temporary home for each
 * test so that remembered inputs start fresh. Most tests build a window through MakeWindow, whose
 * callback copies each delivered answer into answer_, then click send and wait for answerShown.
 * Other tests call the refusal and problem texts directly, check the language of failure messages,
 * check that inputs are remembered across closing, and check the escaping that keeps multi-line
 * inputs on one settings line.
 */
#include "extras/request_tool_window.h"
#include "http/request_api.h"
#include "http/tool_request.h"
#include "platform/program_end.h"
#include "support/local_http_server.h"
#include "shell/interface_language.h"
#include "shell/message_boxes.h"
#include "support/temp_home.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// The web request tool's window against a server on 127.0.0.1.
class RequestToolTest : public QObject {
  Q_OBJECT

 private:
  // Recreated in init and destroyed in cleanup, so settings written by one test never reach the
  // next.
  std::unique_ptr<TempHome> home_;
  std::unique_ptr<LocalHttpServer> server_;
  // The last answer the window handed back; tests preset its text to "old" where they must see it
  // cleared.
  RequestToolAnswer answer_;

  RequestToolWindow* MakeWindow() {
    // The callback still runs after the window is closed and deleted, as the closing tests show,
    // so it must capture nothing owned by the window.
    return new RequestToolWindow(nullptr, [this](const RequestToolAnswer& answer) { answer_ = answer; });
  }

  void Send(RequestToolWindow* window) {
    QSignalSpy shown(window, &RequestToolWindow::answerShown);
    window->sendButton()->click();
    // A timeout here fails the test instead of reading answer_ before it is set.
    QVERIFY(shown.wait(20000));
  }

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    server_ = std::make_unique<LocalHttpServer>([](const TestHttpRequest&) {
      return TestHttpResponse::Text("<meta charset=\"utf-8\"><p>答案</p>", "text/html");
    });
    // Cleared so that an answer left over from an earlier test cannot satisfy this test's checks.
    answer_ = {};
  }
  void cleanup() {
    server_.reset();
    home_.reset();
  }

  void firstOpeningShowsTheDefaults() {
    std::unique_ptr<RequestToolWindow> window(MakeWindow());
    QCOMPARE(window->windowTitle(), QString("网页设置"));
    // Get is the first item; the tests below pick index 1 for POST.
    QCOMPARE(window->methodList()->currentText(), QString("Get"));
    QVERIFY(window->urlBox()->text().startsWith("https://"));
    QVERIFY(window->headerBox()->toPlainText().startsWith("User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64)"));
    QVERIFY(window->bodyBox()->toPlainText().isEmpty());
  }

  void headerLinesFollowTheToolRules() {
    std::unique_ptr<RequestToolWindow> window(MakeWindow());
    window->urlBox()->setText(QString::fromStdString(server_->Url("/page")));
    // The empty line is skipped, and both lines that are dropped carry a second colon in their
    // value. "Accept:text/html", with no space after the colon, is kept.
    window->headerBox()->setPlainText("Accept:text/html\n\nReferer: http://x/\nX-Time: 10:30\nX-Ok: yes");
    Send(window.get());
    TestHttpRequest request = server_->LastRequest();
    QCOMPARE(request.method, std::string("GET"));
    QCOMPARE(request.header("Accept"), std::string("text/html"));
    QCOMPARE(request.header("X-Ok"), std::string("yes"));
    QVERIFY(!request.hasHeader("Referer"));
    QVERIFY(!request.hasHeader("X-Time"));
    QVERIFY(answer_.text.contains("答案"));
    QVERIFY(answer_.problem.isEmpty());
  }

  // Closing the tool window while its request runs does not lose the answer: it still reaches the
  // editor.
  void answerArrivesAfterTheWindowWasClosed() {
    RequestToolWindow* window = MakeWindow();
    window->urlBox()->setText(QString::fromStdString(server_->Url("/page")));
    window->sendButton()->click();
    // A closed tool window deletes itself; here at once, before the answer can be handed back.
    window->close();
    // Deleting at once means the request must finish with no window object left to report to.
    delete window;
    // The answer can only arrive through the callback set up in MakeWindow.
    QTRY_VERIFY_WITH_TIMEOUT(answer_.text.contains("答案"), 20000);
  }

  // A closed window's request that answers after the request of a window opened later is dropped:
  // it would replace the newer answer in the editor.
  void answerOvertakenByALaterRequestIsDropped() {
    // This replaces init's server, and with it the port, so every URL below is taken from this
    // server.
    server_ = std::make_unique<LocalHttpServer>([](const TestHttpRequest& request) {
      if (request.path == "/slow") {
        TestHttpResponse never;
        never.neverAnswer = true;  // until the server stops
        return never;
      }
      return TestHttpResponse::Text("<meta charset=\"utf-8\"><p>新的答案</p>", "text/html");
    });
    RequestToolWindow* first = MakeWindow();
    first->urlBox()->setText(QString::fromStdString(server_->Url("/slow")));
    first->sendButton()->click();
    // Waiting until the slow request has reached the server makes it truly older than the second
    // window's request.
    QTRY_COMPARE_WITH_TIMEOUT(server_->RequestCount(), size_t{1}, 20000);
    first->close();
    delete first;

    std::unique_ptr<RequestToolWindow> second(MakeWindow());
    second->urlBox()->setText(QString::fromStdString(server_->Url("/fast")));
    Send(second.get());
    QVERIFY(answer_.text.contains("新的答案"));

    server_->Stop();      // the slow request ends now, with a failure
    EndProgramWorkers();  // waits for it
    ResumeProgramWorkersForTesting();
    // Delivers the slow request's queued completion, so the checks below can see whether it
    // overwrote the newer answer.
    QCoreApplication::processEvents();
    QVERIFY(answer_.text.contains("新的答案"));
    // A failure from the dropped request would have set problem, so an empty problem proves it was
    // discarded.
    QVERIFY(answer_.problem.isEmpty());
  }

  // A line break in the cookie, or a stray CR or LF inside a header line, would send a header of its
  // own: the request is refused with a reason.
  void refusalNamesTheBoxHoldingALineBreak_data() {
    QTest::addColumn<QString>("cookie");
    QTest::addColumn<QString>("headers");
    QTest::addColumn<QString>("problem");
    const QString cookie = "Cookie含有换行符，请求未发送", header = "请求头含有多余的回车或换行符，请求未发送";
    QTest::newRow("cookie over two lines") << "a=1\r\nEvil: 1"
                                           << "" << cookie;
    QTest::newRow("cookie with CR") << "a=1\rEvil: 1"
                                    << "" << cookie;
    QTest::newRow("cookie ending in a line break") << "a=1\r\n"
                                                   << "" << cookie;
    QTest::newRow("stray CR in a header line") << ""
                                               << "X-A: 1\r\nX-B: 2\rEvil: 1" << header;
    QTest::newRow("bare LF in a header line") << ""
                                              << "X-A: 1\nEvil: 1" << header;
    // CR LF pairs, including an empty line and a trailing pair, count as line ends and not as
    // stray breaks.
    QTest::newRow("lines at CR LF are fine") << "a=1; b=2"
                                             << "X-A: 1\r\n\r\nX-B: 2\r\n"
                                             << "";
  }
  void refusalNamesTheBoxHoldingALineBreak() {
    QFETCH(QString, cookie);
    QFETCH(QString, headers);
    QFETCH(QString, problem);
    // An empty text means the request may be sent.
    QCOMPARE(RequestToolRefusal(cookie, headers), problem);
  }

  void cookieOverTwoLinesIsNotSent() {
    std::unique_ptr<RequestToolWindow> window(MakeWindow());
    window->urlBox()->setText(QString::fromStdString(server_->Url("/page")));
    window->cookieBox()->setPlainText("a=1\nEvil: 1");
    answer_.text = "old";
    QSignalSpy shown(window.get(), &RequestToolWindow::answerShown);
    window->sendButton()->click();
    // The refusal is delivered inside click itself, so the count is already 1 without waiting.
    QCOMPARE(shown.count(), 1);  // at once, without a request
    // The old answer is replaced rather than kept, so the refusal never shows next to a stale
    // page.
    QVERIFY(answer_.text.isEmpty());
    QCOMPARE(answer_.problem, QStringLiteral("Cookie含有换行符，请求未发送"));
    QCOMPARE(server_->RequestCount(), size_t(0));
    // The window never entered its busy state, so send stays usable for a corrected cookie.
    QVERIFY(!window->busy());
    QVERIFY(window->sendButton()->isEnabled());
  }

  void answerPastTheCapIsNotShown() {
    // One byte over kToolAnswerCap is refused with a message and an empty text; exactly the cap,
    // below, is loaded in full.
    server_->SetHandler(
        [](const TestHttpRequest&) { return TestHttpResponse::Text(std::string(kToolAnswerCap + 1, 'a')); });
    std::unique_ptr<RequestToolWindow> window(MakeWindow());
    window->urlBox()->setText(QString::fromStdString(server_->Url("/big")));
    answer_.text = "old";
    Send(window.get());
    QVERIFY(answer_.text.isEmpty());
    QCOMPARE(answer_.problem, QStringLiteral("网页内容超过32MB，未载入"));

    server_->SetHandler(
        [](const TestHttpRequest&) { return TestHttpResponse::Text(std::string(kToolAnswerCap, 'a')); });
    Send(window.get());
    QCOMPARE(answer_.text.size(), qsizetype(kToolAnswerCap));
    QVERIFY(answer_.problem.isEmpty());
  }

  void postWithAnEmptyBody() {
    std::unique_ptr<RequestToolWindow> window(MakeWindow());
    window->urlBox()->setText(QString::fromStdString(server_->Url("/form")));
    // Index 1 selects POST, as the server confirms below; an empty body box sends a POST with an
    // empty body.
    window->methodList()->setCurrentIndex(1);
    window->bodyBox()->clear();
    Send(window.get());
    QCOMPARE(server_->LastRequest().method, std::string("POST"));
    QCOMPARE(server_->LastRequest().body, std::string());
  }

  void failedRequestSaysWhyInsteadOfAnAnswer() {
    std::unique_ptr<RequestToolWindow> window(MakeWindow());
    // The text cannot be parsed as a URL, so the routine fails before connecting, and its message
    // follows the load-failed prefix.
    window->urlBox()->setText("not a url");
    answer_.text = "old";
    Send(window.get());
    QVERIFY(answer_.text.isEmpty());
    QCOMPARE(answer_.problem, QStringLiteral("网页载入失败：701 解析URL地址失败!"));
  }

  void problemTextTellsAFailedExchangeFromAnEmptyAnswer_data() {
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("problem");
    // A status line with a body counts as an answer, even for 404. An empty body gets a problem
    // that quotes the status line. A status that is one of the routine's own messages counts as a
    // failed exchange.
    QTest::newRow("answer") << QByteArray("200 OK") << QByteArray("x") << QString();
    QTest::newRow("error page with a body") << QByteArray("404 Not Found") << QByteArray("gone") << QString();
    QTest::newRow("empty body") << QByteArray("204 No Content") << QByteArray()
                                << QStringLiteral("网页没有返回内容（204 No Content）");
    QTest::newRow("send failed") << QByteArray(HttpMessageText(HttpMessage::kSend).c_str()) << QByteArray()
                                 << QStringLiteral("网页载入失败：711 发送请求失败!");
    QTest::newRow("certificate") << QByteArray(HttpMessageText(HttpMessage::kCertificate).c_str()) << QByteArray()
                                 << QStringLiteral("网页载入失败：忽略错误/证书错误  失败！");
  }
  void problemTextTellsAFailedExchangeFromAnEmptyAnswer() {
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, text);
    QFETCH(QString, problem);
    QCOMPARE(RequestToolProblem(status.toStdString(), text.toStdString()), problem);
  }

  // Every message of a failed exchange reads as the routine wrote it in Chinese, and in English as
  // the request command says it, with no Chinese left.
  void failedExchangesAreToldInTheInterfaceLanguage() {
    // Each message in kHttpMessages is checked in Chinese first, then under the English
    // translation.
    for (HttpMessage message : kHttpMessages) {
      const std::string status = HttpMessageText(message);
      QCOMPARE(RequestToolProblem(status, {}),
               QStringLiteral("网页载入失败：") + QString::fromUtf8(HttpMessageUtf8(message)));
      InstalledTranslations english = InstallInterfaceTranslation(QLocale(QStringLiteral("en_US")));
      const QString problem = RequestToolProblem(status, {});
      // Removed before comparing, so a failing QCOMPARE, which returns at once, cannot leave
      // English installed for later checks.
      RemoveInterfaceTranslation(english);
      QCOMPARE(problem, QStringLiteral("Loading the page failed: ") + QString::fromUtf8(HttpMessageInEnglish(message)));
    }
    // A server's own status line stays as it came.
    InstalledTranslations english = InstallInterfaceTranslation(QLocale(QStringLiteral("en_US")));
    // A real status line is not one of the routine's messages, so it is quoted unchanged inside
    // the English text.
    const QString problem = RequestToolProblem("204 No Content", {});
    RemoveInterfaceTranslation(english);
    QVERIFY2(problem.endsWith(QStringLiteral("(204 No Content)")), qPrintable(problem));
  }

  void inputsAreRememberedAcrossClosing() {
    {
      RequestToolWindow* window = MakeWindow();
      window->urlBox()->setText("http://127.0.0.1:1/x");
      window->methodList()->setCurrentIndex(1);
      window->bodyBox()->setPlainText("{\"a\":\"x\\ny\"}\nsecond line");
      window->cookieBox()->setPlainText("a=1; b=2");
      window->headerBox()->setPlainText("Accept: */*\nX-A: 1");
      // Closing alone is enough, since the window deletes itself and its inputs are saved by the
      // time the next window opens.
      window->close();  // deletes itself
    }
    std::unique_ptr<RequestToolWindow> again(MakeWindow());
    RequestToolInputs in = again->Inputs();
    QCOMPARE(in.url, QString("http://127.0.0.1:1/x"));
    QCOMPARE(in.method, 1);
    // The line breaks come back as CR LF, while the backslash-n inside the JSON stays as two
    // literal characters.
    QCOMPARE(in.body, QString("{\"a\":\"x\\ny\"}\r\nsecond line"));
    QCOMPARE(in.cookie, QString("a=1; b=2"));
    QCOMPARE(in.headers, QString("Accept: */*\r\nX-A: 1"));
  }

  // An input the settings file cannot hold is not lost without a word; the others are kept.
  void inputThatCannotBeRememberedIsTold() {
    QStringList told;
    // Returning kReminderOk answers each message box at once, so no dialog blocks the test.
    SetMessageBoxHandlerForTesting([&told](const MessageBoxRequest& request) {
      told << request.text;
      return kReminderOk;
    });
    {
      RequestToolWindow* window = MakeWindow();
      window->urlBox()->setText("http://127.0.0.1:1/kept");
      window->bodyBox()->setPlainText(QStringLiteral("first"));
      window->close();
    }
    // Inputs that can be saved produce no message.
    QCOMPARE(told, QStringList());
    {
      RequestToolWindow* window = MakeWindow();
      window->urlBox()->setText("http://127.0.0.1:1/new");
      // This body is not saved: the earlier body stays and one message is shown, while the new URL
      // is still stored.
      window->bodyBox()->setPlainText(QStringLiteral("smile \U0001F600"));
      window->close();
    }
    // The normal message boxes are restored before any check can return early.
    SetMessageBoxHandlerForTesting({});
    QCOMPARE(told.size(), 1);
    std::unique_ptr<RequestToolWindow> again(MakeWindow());
    QCOMPARE(again->urlBox()->text(), QString("http://127.0.0.1:1/new"));
    QCOMPARE(again->bodyBox()->toPlainText(), QString("first"));
  }

  void escapingRoundTrips() {
    for (const QString& text :
         {QString("plain"), QString("a\\b"), QString("x\r\ny\nz\r"), QString("\\n literal"), QString("end\\")}) {
      QCOMPARE(UnescapeLines(EscapeLines(text)), text);
      // The escaped form has no LF, so it fits on one settings line.
      QVERIFY(!EscapeLines(text).contains('\n'));
    }
  }
};

QTEST_MAIN(RequestToolTest)
#include "tst_request_tool.moc"
