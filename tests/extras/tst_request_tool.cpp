#include "extras/request_tool_window.h"
#include "http/request_api.h"
#include "support/local_http_server.h"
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
  std::unique_ptr<TempHome> home_;
  std::unique_ptr<LocalHttpServer> server_;
  RequestToolAnswer answer_;

  RequestToolWindow* MakeWindow() {
    return new RequestToolWindow(nullptr, [this](const RequestToolAnswer& answer) { answer_ = answer; });
  }

  void Send(RequestToolWindow* window) {
    QSignalSpy shown(window, &RequestToolWindow::answerShown);
    window->sendButton()->click();
    QVERIFY(shown.wait(20000));
  }

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    server_ = std::make_unique<LocalHttpServer>(
        [](const TestHttpRequest&) { return TestHttpResponse::Text("<meta charset=\"utf-8\"><p>答案</p>", "text/html"); });
    answer_ = {};
  }
  void cleanup() {
    server_.reset();
    home_.reset();
  }

  void firstOpeningShowsTheDefaults() {
    std::unique_ptr<RequestToolWindow> window(MakeWindow());
    QCOMPARE(window->windowTitle(), QString("网页设置"));
    QCOMPARE(window->methodList()->currentText(), QString("Get"));
    QVERIFY(window->urlBox()->text().startsWith("https://"));
    QVERIFY(window->headerBox()->toPlainText().startsWith("User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64)"));
    QVERIFY(window->bodyBox()->toPlainText().isEmpty());
  }

  void headerLinesFollowTheToolRules() {
    std::unique_ptr<RequestToolWindow> window(MakeWindow());
    window->urlBox()->setText(QString::fromStdString(server_->Url("/page")));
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

  void postWithAnEmptyBody() {
    std::unique_ptr<RequestToolWindow> window(MakeWindow());
    window->urlBox()->setText(QString::fromStdString(server_->Url("/form")));
    window->methodList()->setCurrentIndex(1);
    window->bodyBox()->clear();
    Send(window.get());
    QCOMPARE(server_->LastRequest().method, std::string("POST"));
    QCOMPARE(server_->LastRequest().body, std::string());
  }

  void failedRequestSaysWhyInsteadOfAnAnswer() {
    std::unique_ptr<RequestToolWindow> window(MakeWindow());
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
    QTest::newRow("answer") << QByteArray("200 OK") << QByteArray("x") << QString();
    QTest::newRow("error page with a body") << QByteArray("404 Not Found") << QByteArray("gone") << QString();
    QTest::newRow("empty body") << QByteArray("204 No Content") << QByteArray() << QStringLiteral("网页没有返回内容（204 No Content）");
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

  void inputsAreRememberedAcrossClosing() {
    {
      RequestToolWindow* window = MakeWindow();
      window->urlBox()->setText("http://127.0.0.1:1/x");
      window->methodList()->setCurrentIndex(1);
      window->bodyBox()->setPlainText("{\"a\":\"x\\ny\"}\nsecond line");
      window->cookieBox()->setPlainText("a=1; b=2");
      window->headerBox()->setPlainText("Accept: */*\nX-A: 1");
      window->close();  // deletes itself
    }
    std::unique_ptr<RequestToolWindow> again(MakeWindow());
    RequestToolInputs in = again->Inputs();
    QCOMPARE(in.url, QString("http://127.0.0.1:1/x"));
    QCOMPARE(in.method, 1);
    QCOMPARE(in.body, QString("{\"a\":\"x\\ny\"}\r\nsecond line"));
    QCOMPARE(in.cookie, QString("a=1; b=2"));
    QCOMPARE(in.headers, QString("Accept: */*\r\nX-A: 1"));
  }

  void escapingRoundTrips() {
    for (const QString& text : {QString("plain"), QString("a\\b"), QString("x\r\ny\nz\r"), QString("\\n literal"),
                                QString("end\\")}) {
      QCOMPARE(UnescapeLines(EscapeLines(text)), text);
      QVERIFY(!EscapeLines(text).contains('\n'));
    }
  }
};

QTEST_MAIN(RequestToolTest)
#include "tst_request_tool.moc"
