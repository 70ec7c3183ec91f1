/*
 * Drives the update check end to end against a local HTTP server that stands in for the share
 * service. SetNote wraps a note's HTML in the service's JSON answer, and the server returns that
 * answer to every request. A message-box hook records each box instead of showing it, and answers
 * with boxAnswer_. Check runs CheckForUpdate synchronously with an opener that only records
 * addresses, so tests can read back the returned version, the boxes and the opened addresses. The
 * text-level tests call ReadUpdateNotice, IsNewerVersion and HtmlToText directly, and the start-up
 * tests run StartUpdateCheck through the event loop.
 */
#include "extras/update_notice.h"

#include "shell/message_boxes.h"
#include "extras/music_test_support.h"
#include "text/qt_codecs.h"
#include "platform/program_end.h"
#include "support/local_http_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// A JSON string literal of a UTF-8 text.
std::string JsonString(const std::string& text) {
  // Only quote, backslash and newline are escaped; other control characters go out raw, which is
  // enough for the HTML these tests build. For example, a"b becomes "a\"b" with its quotes.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// The share service's answer carrying the note's HTML.
std::string ShareAnswer(const std::string& html) {
  // A zero retcode and a single note whose html_content is the HTML, so the check has exactly one
  // note to read.
  return R"({"data":{"rsp_header":{"retcode":0},"rsp_body":{"RspMsg_body":{"share_name":"n","note_list":[{"note_id":"1","html_content":)" +
         JsonString(html) + R"(}]}}}})";
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// One recorded message box, keeping what the hook received so tests can check its title, text,
// style and timeout.
struct ShownBox {
  QString text;
  QString title;
  int style;
  int timeoutMs;
};

class UpdateNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler reads answer_ under mutex_, the same lock SetNote writes under, so the server
    // may answer from another thread; every request gets the answer that is current at that
    // moment.
    server_ = std::make_unique<LocalHttpServer>([this](const TestHttpRequest&) {
      std::lock_guard lock(mutex_);
      return TestHttpResponse::Text(answer_, "application/json; charset=utf-8");
    });
    ASSERT_TRUE(server_->listening());
    // Points the check at the local server for the fixture's lifetime; a test can shadow this with
    // its own ScopedEnvironment.
    env_ = std::make_unique<ScopedEnvironment>("KAVELIN_SHARE_URL", server_->BaseUrl());
    // Boxes are recorded, not shown, and answered with boxAnswer_. Its default is No, so no
    // download address is opened unless a test asks for it.
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      boxes_.push_back({request.text, request.title, request.style, request.timeoutMs});
      return boxAnswer_;
    });
  }
  // Clears the hook so later tests never call into this fixture after it is destroyed.
  void TearDown() override { SetMessageBoxHandlerForTesting({}); }

  void SetNote(const QString& html) {
    std::lock_guard lock(mutex_);
    answer_ = ShareAnswer(Utf8(html));
  }
  // The current version defaults to 0.7x; the opener only collects the addresses a Yes would open.
  RuntimeText Check(const char* version = "0.7x") {
    return CheckForUpdate("Kavelin", version, [this](const QString& address) { opened_ << address; });
  }

  std::mutex mutex_;
  std::string answer_;
  std::unique_ptr<LocalHttpServer> server_;
  std::unique_ptr<ScopedEnvironment> env_;
  std::vector<ShownBox> boxes_;
  int boxAnswer_ = kReminderNo;
  QStringList opened_;
};

// Each field is a label followed by its value up to ==, and all fields sit between the name label
// and the end label. tip is empty unless given, and an empty tip shows no tip box.
QString Block(const QString& name, const QString& version, const QString& tip = {}) {
  return QStringLiteral(
             "<div>软件名:%1</div><div>版本号:%2==</div><div>更新内容:修复了一些问题==</div>"
             "<div>下载地址:http://example.invalid/k.zip==</div><div>作者提示:%3==</div><div>结束</div>")
      .arg(name, version, tip);
}

// Check returns the note's version whether or not it is newer. A box appears only when that
// version compares above 0.7x: 0.8 and 0.7y do, while 0.7 (a prefix) and 0.10 ('1' below '7') do
// not, and an empty version gives nothing.
TEST_F(UpdateNoticeTest, OnlyANewerVersionOffersTheUpdate) {
  const std::pair<const char*, bool> cases[] = {
      {"0.8", true}, {"0.7y", true}, {"0.7x", false}, {"0.7", false}, {"0.10", false}, {"", false},
  };
  for (const auto& [version, offered] : cases) {
    SCOPED_TRACE(version);
    boxes_.clear();
    SetNote(Block(QStringLiteral("Kavelin"), QString::fromLatin1(version)));
    EXPECT_EQ(Check(), version);
    ASSERT_EQ(boxes_.size(), offered ? 1u : 0u);
    if (offered) {
      // The update box's title carries the new version and its text is the content field without
      // the ==; it uses style 4 and a 20000 ms timeout.
      EXPECT_EQ(boxes_[0].title, QStringLiteral("更新提示：") + QString::fromLatin1(version));
      EXPECT_EQ(boxes_[0].text, QStringLiteral("修复了一些问题"));
      EXPECT_EQ(boxes_[0].style, 4);
      EXPECT_EQ(boxes_[0].timeoutMs, 20000);
    }
  }
  EXPECT_TRUE(opened_.isEmpty());  // every box was answered No
}

TEST_F(UpdateNoticeTest, YesOpensTheDownloadAddress) {
  // Yes opens the note's download address through the opener. A box that times out opens nothing,
  // just like No.
  boxAnswer_ = kReminderYes;
  SetNote(Block(QStringLiteral("Kavelin"), QStringLiteral("0.8")));
  Check();
  EXPECT_EQ(opened_, QStringList{QStringLiteral("http://example.invalid/k.zip")});

  opened_.clear();
  boxAnswer_ = kReminderTimedOut;
  Check();
  EXPECT_TRUE(opened_.isEmpty());
}

// The tip box appears even when the version is not newer, with style 0 and the same 20000 ms
// timeout.
TEST_F(UpdateNoticeTest, TipIsShownWithoutANewerVersion) {
  SetNote(Block(QStringLiteral("Kavelin"), QStringLiteral("0.7"), QStringLiteral("周末停服维护")));
  Check();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, QStringLiteral("作者提示："));
  EXPECT_EQ(boxes_[0].text, QStringLiteral("周末停服维护"));
  EXPECT_EQ(boxes_[0].style, 0);
  EXPECT_EQ(boxes_[0].timeoutMs, 20000);
}

// Only the block whose name matches the program's is read, even when another program's block comes
// first with a higher version and a tip. With no matching block, Check returns an empty version
// and shows nothing.
TEST_F(UpdateNoticeTest, OtherProgramsBlocksAreIgnored) {
  SetNote(Block(QStringLiteral("Other"), QStringLiteral("9.9"), QStringLiteral("not for us")) +
          Block(QStringLiteral("Kavelin"), QStringLiteral("0.8")));
  EXPECT_EQ(Check(), "0.8");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, QStringLiteral("更新提示：0.8"));

  boxes_.clear();
  SetNote(Block(QStringLiteral("Other"), QStringLiteral("9.9"), QStringLiteral("not for us")));
  EXPECT_EQ(Check(), "");
  EXPECT_TRUE(boxes_.empty());
}

TEST(UpdateNoticeTextTest, FieldsOfTheBlock) {
  // The block runs from the name label to the end label. Version 0.9 lies inside it; the second
  // version and the download address after the end label are never read.
  const RuntimeText text = QStringToGbk(
      QStringLiteral("软件名:Kavelin\r\n作者提示: keep \r\n spaces ==\r\n版本号:0.9==\r\n更新内容:no end\r\n结束\r\n"
                     "版本号:1.0==下载地址:outside==\r\n"));
  const UpdateNotice notice = ReadUpdateNotice(text, "Kavelin");
  EXPECT_EQ(notice.version, "0.9");
  EXPECT_EQ(notice.tip, " keep \r\n spaces ");  // taken exactly
  EXPECT_EQ(notice.content, "");                // label without "==" inside the block
  EXPECT_EQ(notice.downloadAddress, "");        // only outside the block
}

// Versions compare as unsigned bytes from left to right, and a prefix is not newer. For example,
// 0.7\xB0 is newer than 0.7x because 0xB0 is above the 0x78 of 'x'.
TEST(UpdateNoticeTextTest, VersionsCompareByteByByte) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"0.7x", "0.8", true},   {"0.7x", "0.7x", false}, {"0.7x", "0.7", false},
      {"0.7x", "0.10", false}, {"0.7x", "", false},     {"0.7x", "0.7\xB0", true},
  };
  for (const auto& [current, version, newer] : cases)
    EXPECT_EQ(IsNewerVersion(current, version), newer) << current << " vs " << version;
}

// The ends of div elements and br tags become CR LF, entities are decoded, and tags vanish without
// leaving spaces. A label and a value held in separate tags therefore join into one field.
TEST(UpdateNoticeTextTest, HtmlBecomesVisibleText) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("<div>a</div><div>b<br>c</div>"), QStringLiteral("a\r\nb\r\nc")},
      {QStringLiteral("<p>x &amp; y</p>"), QStringLiteral("x & y")},
      {QStringLiteral("<span>版本号:</span><b>0.8</b>=="), QStringLiteral("版本号:0.8==")},
      {QStringLiteral("plain"), QStringLiteral("plain")},
  };
  for (const auto& [html, text] : cases)
    EXPECT_EQ(GbkToQString(HtmlToText(QStringToGbk(html))), text) << html.toStdString();
}

// Pins the request exactly except for seq: a POST with a fixed target, cookie, content type and
// user agent, and a JSON body whose fixed head and tail are compared separately.
TEST_F(UpdateNoticeTest, ShareRequestIsSentAsTheServiceExpects) {
  SetNote(QStringLiteral("nothing"));
  Check();
  ASSERT_EQ(server_->RequestCount(), 1u);
  const TestHttpRequest request = server_->LastRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/webapp/json/weiyunShareNoLogin/WeiyunShareView?refer=unknown_windows&g_tk=4817302965");
  EXPECT_EQ(request.header("Cookie"), "wyctoken=4817302965");
  EXPECT_EQ(request.header("Content-Type"), "application/json;charset=utf-8");
  EXPECT_EQ(request.header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; WOW64; Trident/7.0; rv:11.0) like Gecko");

  const std::string head = R"({"req_header":"{\"seq\":)";
  const std::string tail =
      R"(,\"type\":1,\"cmd\":12002,\"appid\":30113,\"version\":3,\"major_version\":3,\"minor_version\":3,\"fix_version\":3,\"wx_openid\":\"\",\"user_flag\":0}","req_body":"{\"ReqMsg_body\":{\"ext_req_head\":{\"token_info\":{\"token_type\":0,\"login_key_type\":1,\"login_key_value\":\"\"},\"language_info\":{\"language_type\":2052}},\".weiyun.WeiyunShareViewMsgReq_body\":{\"share_pwd\":\"vomel7\",\"share_key\":\"pLxW7qRd\"}}}"})";
  const std::string& body = request.body;
  // The body must be longer than head plus tail, so seq has at least one character.
  ASSERT_GT(body.size(), head.size() + tail.size());
  EXPECT_EQ(body.substr(0, head.size()), head);
  EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
  // seq: milliseconds since 1970 times 10000 plus 0..9998, written out in full.
  const std::string seq = body.substr(head.size(), body.size() - head.size() - tail.size());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^1[0-9]{16}$")).match(QString::fromStdString(seq)).hasMatch()) << seq;
}

// answer_ is set directly, bypassing ShareAnswer, so the body is a bare HTML page; the block is
// still found inside it.
TEST_F(UpdateNoticeTest, AnswerThatIsNotJsonIsSearchedWhole) {
  {
    std::lock_guard lock(mutex_);
    answer_ = Utf8(QStringLiteral("<html><body>") + Block(QStringLiteral("Kavelin"), QStringLiteral("0.8")) +
                   QStringLiteral("</body></html>"));
  }
  EXPECT_EQ(Check(), "0.8");
  EXPECT_EQ(boxes_.size(), 1u);
}

// 2 << 20 is 2,097,152 filler characters, which is over the size at which the answer is dropped;
// 100 << 10 is 102,400, which is under it.
TEST_F(UpdateNoticeTest, HugeAnswerIsNoNotice) {
  // A valid block buried in megabytes of page: not the author's note, and not laid out or shown.
  SetNote(Block(QStringLiteral("Kavelin"), QStringLiteral("0.8"), QStringLiteral("tip")) +
          QStringLiteral("<p>%1</p>").arg(QString(2 << 20, QLatin1Char('x'))));
  EXPECT_EQ(Check(), "");
  EXPECT_TRUE(boxes_.empty());

  // Below the limit the same notice is read.
  SetNote(Block(QStringLiteral("Kavelin"), QStringLiteral("0.8"), QStringLiteral("tip")) +
          QStringLiteral("<p>%1</p>").arg(QString(100 << 10, QLatin1Char('x'))));
  EXPECT_EQ(Check(), "0.8");
  // boxes_ was not cleared, but the huge answer added no box, so these two are the update box and
  // the tip box.
  EXPECT_EQ(boxes_.size(), 2u);
}

TEST_F(UpdateNoticeTest, UnreachableServiceShowsNothing) {
  // Assumes nothing listens on port 1 of the loopback, so the request fails and no version or box
  // results.
  ScopedEnvironment nowhere("KAVELIN_SHARE_URL", "http://127.0.0.1:1");
  EXPECT_EQ(Check(), "");
  EXPECT_TRUE(boxes_.empty());
}

// Unsetting the switch-off variable lets the check run. The answer is handed to the context's
// thread through the event loop, so the loop is pumped for up to 60 seconds until the callback
// runs; the update box comes before the tip box.
TEST_F(UpdateNoticeTest, StartUpCheckAsksOffTheGuiThreadAndShowsBoxesWhenDone) {
  SetNote(Block(QStringLiteral("Kavelin"), QStringLiteral("0.8"), QStringLiteral("tip")));
  ScopedEnvironment check("KAVELIN_NO_UPDATE_CHECK", nullptr);
  QObject context;
  bool done = false;
  RuntimeText found;
  StartUpdateCheck("Kavelin", "0.7x", &context, {}, [&](const RuntimeText& version) {
    done = true;
    found = version;
  });
  EXPECT_FALSE(done);  // nothing is shown before the event loop hands the answer over
  QDeadlineTimer limit(60000);
  while (!done && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  ASSERT_TRUE(done);
  EXPECT_EQ(found, "0.8");
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].title, QStringLiteral("更新提示：0.8"));
  EXPECT_EQ(boxes_[1].title, QStringLiteral("作者提示："));
}

// The context is destroyed before the answer can arrive. Once the request has reached the server
// and the workers are ended, processing events must neither call the callback nor show a box.
TEST_F(UpdateNoticeTest, StartUpCheckWhoseWindowIsGoneShowsNothing) {
  SetNote(Block(QStringLiteral("Kavelin"), QStringLiteral("0.8"), QStringLiteral("tip")));
  ScopedEnvironment check("KAVELIN_NO_UPDATE_CHECK", nullptr);
  bool done = false;
  {
    QObject context;
    StartUpdateCheck("Kavelin", "0.7x", &context, {}, [&](const RuntimeText&) { done = true; });
  }
  QDeadlineTimer limit(60000);
  while (server_->RequestCount() == 0 && !limit.hasExpired()) QThread::msleep(10);
  EXPECT_EQ(server_->RequestCount(), 1u);
  // The worker ends (its answer handed over, or dropped); then what it handed over gets its turn.
  EndProgramWorkers();
  ResumeProgramWorkersForTesting();
  QCoreApplication::processEvents();
  EXPECT_FALSE(done);
  EXPECT_TRUE(boxes_.empty());
}

// With the variable set to 1, no request object is created under the context and no request
// reaches the server.
TEST_F(UpdateNoticeTest, StartUpCheckCanBeSwitchedOff) {
  ScopedEnvironment off("KAVELIN_NO_UPDATE_CHECK", "1");
  QObject context;
  StartUpdateCheck("Kavelin", "0.7x", &context);
  EXPECT_TRUE(context.children().isEmpty());  // no request under way
  QCoreApplication::processEvents();
  EXPECT_EQ(server_->RequestCount(), 0u);
}

}  // namespace
