// The requests the cloud commands and the list refresh put on the wire, checked at a stand-in service.
#include "cloud/cloud_commands.h"
#include "cloud/cloud_listing.h"
#include "cloud/cloud_session.h"
#include "cloud/cloud_test_support.h"
#include "cloud/notes_service_stand_in.h"
#include "shell/note_list_rows.h"
#include "support/temp_home.h"

#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

using cloudtest::CloudUrl;
using cloudtest::RecordedBoxes;
using cloudtest::WaitUntil;

namespace {

const std::string kSid = "S";
const std::string kCookie = "skey=K1; uin=o1";
// GBK bytes of the fixed plain-text field "测试内容".
const std::string kFixedText = "\xB2\xE2\xCA\xD4\xC4\xDA\xC8\xDD";
const std::string kTail = "&s=comm&cginame=note_edit&ef=js&t=compose_send.json&resp_charset=UTF8";

// A signed-in program (session loaded from the settings file) in front of a stand-in service.
class CloudRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    cloudtest::StoreSession(QString::fromStdString(kSid), QString::fromStdString(kCookie));
    ASSERT_TRUE(LoadCloudSession(nullptr, {}));
  }

  // Session texts as the program holds them, to check no request rewrote them.
  void ExpectSessionUnchanged() {
    EXPECT_EQ(CurrentCloudSession().sid, kSid);
    EXPECT_EQ(CurrentCloudSession().cookie, kCookie);
    EXPECT_EQ(ReadSetting(keys::kCookie).toStdString(), kCookie);
  }

  TempHome home_;
  RecordedBoxes boxes_;
  standin::NotesService service_{kSid, "skey=K1"};
  CloudUrl url_{service_.baseUrl()};
  int refreshes_ = 0;
  std::function<void()> refresh_ = [this] { ++refreshes_; };
};

// Header names in the order they arrived.
std::vector<std::string> HeaderNames(const TestHttpRequest& r) {
  std::vector<std::string> names;
  for (const auto& h : r.headers) names.push_back(h.first);
  return names;
}

}  // namespace

TEST_F(CloudRequests, UploadPostsTheNoteFormWithoutANoteId) {
  EXPECT_TRUE(UploadNote(QStringLiteral("ab c"), nullptr, refresh_));
  std::vector<TestHttpRequest> posts = service_.requestsTo("/cgi-bin/note_edit");
  ASSERT_EQ(posts.size(), 1u);
  const TestHttpRequest& r = posts[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.query, "sid=S");
  EXPECT_EQ(r.body,
            "sid=S&editormode=0&subject=&content__html=%61%62+%63<div></div>&catid=1&actiontype=send"
            "&contenttext=" +
                kFixedText + kTail);
  EXPECT_EQ(r.header("User-Agent"),
            "Mozilla/5.0 (Windows NT 6.1; WOgW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/47.0.2526.80 "
            "Safari/537.36 Core/1.47.277.400 QQBrowser/9.4.7658.400");
  EXPECT_EQ(r.headerCount("User-Agent"), 1);
  EXPECT_EQ(r.header("Cookie"), kCookie);
  EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.header("Referer"), service_.baseUrl() + "/cgi-bin/note_edit?sid=S");
  EXPECT_EQ(refreshes_, 1);

  ASSERT_EQ(service_.notes().size(), 1u);
  EXPECT_EQ(service_.notes()[0].text, "ab c");
  ExpectSessionUnchanged();
}

TEST_F(CloudRequests, UpdateAddsTheSelectedIdAfterTheFixedTextField) {
  service_.setNotes({{"X1", "t", "old", "1"}});
  EXPECT_TRUE(UpdateCurrentNote(QStringLiteral("新\r\n内容"), QStringLiteral("X1"), nullptr, refresh_));
  // No row selected: sent anyway, and the service finds no note to overwrite.
  EXPECT_FALSE(UpdateCurrentNote(QStringLiteral("x"), QString(), nullptr, refresh_));
  std::vector<TestHttpRequest> posts = service_.requestsTo("/cgi-bin/note_edit");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].body,
            "sid=S&editormode=0&subject=&content__html=%D0%C2%0D%0A%C4%DA%C8%DD<div></div>&catid=1"
            "&actiontype=send&contenttext=" +
                kFixedText + "&noteid=_X1" + kTail);
  EXPECT_EQ(posts[1].body,
            "sid=S&editormode=0&subject=&content__html=%78<div></div>&catid=1&actiontype=send"
            "&contenttext=" +
                kFixedText + "&noteid=_" + kTail);
  EXPECT_EQ(refreshes_, 1);
  EXPECT_EQ(boxes_.boxes.size(), 1u);
  ASSERT_EQ(service_.notes().size(), 1u);
  EXPECT_EQ(service_.notes()[0].text, QStringLiteral("新\r\n内容"));
  ExpectSessionUnchanged();
}

TEST_F(CloudRequests, DeletePostsTheDeleteFormWithItsOwnHeaderBlock) {
  service_.setNotes({{"X1", "t", "a", "1"}, {"X2", "u", "b", "2"}});
  DeleteCloudNote(QStringLiteral("X1"), refresh_);
  std::vector<TestHttpRequest> posts = service_.requestsTo("/cgi-bin/note_mgr");
  ASSERT_EQ(posts.size(), 1u);
  const TestHttpRequest& r = posts[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.query, "sid=S");
  EXPECT_EQ(r.body, "noteid=_X1&opr=del&sid=S");
  const std::vector<std::pair<std::string, std::string>> block = {
      {"Accept",
       "image/gif, image/jpeg, image/pjpeg, application/x-ms-application, application/xaml+xml, "
       "application/x-ms-xbap, */*"},
      {"Referer", service_.baseUrl() + "/cgi-bin/note_list?&catid=1&sid=S"},
      {"Accept-Language", "zh-Hans-CN,zh-Hans;q=0.8,en-US;q=0.5,en;q=0.2"},
      {"Content-Type", "application/x-www-form-urlencoded"},
      {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; WOW64; Trident/7.0; rv:11.0) like Gecko"},
      {"Host", service_.hostHeader()},
      {"Connection", "Keep-Alive"},
      {"Cache-Control", "no-cache"},
  };
  // The block's lines arrive once each and in its order (the transport always puts Host first);
  // the routine adds only what the block lacks.
  std::vector<std::string> names = HeaderNames(r);
  size_t previous = 0;
  for (const auto& [name, value] : block) {
    EXPECT_EQ(r.headerCount(name), 1) << name;
    EXPECT_EQ(r.header(name), value) << name;
    if (name == "Host") continue;
    size_t at = std::find(names.begin(), names.end(), name) - names.begin();
    EXPECT_GE(at, previous) << name;
    previous = at;
  }
  EXPECT_EQ(r.header("Accept-Encoding"), "gbk, GB2312");
  EXPECT_EQ(r.header("Cookie"), kCookie);
  EXPECT_EQ(refreshes_, 1);

  ASSERT_EQ(service_.notes().size(), 1u);
  EXPECT_EQ(service_.notes()[0].id, "X2");
  ExpectSessionUnchanged();
}

TEST_F(CloudRequests, DeleteAgainstAnUnreachableServiceFailsQuietlyAndStillRefreshes) {
  CloudUrl nowhere("http://127.0.0.1:1");
  DeleteCloudNote(QStringLiteral("X1"), refresh_);
  EXPECT_EQ(refreshes_, 1);
  EXPECT_TRUE(boxes_.boxes.empty());
  ExpectSessionUnchanged();
}

// Only an answer that says the note was kept counts: an error page or a login page that comes back
// with status 200 must not let the editor drop the text.
TEST(NoteFormReply, OnlyAnAnswerWithErrorCodeZeroMeansSaved) {
  const struct {
    int status;
    const char* answer;
    NoteFormOutcome outcome;
  } cases[] = {
      {200, R"({"errcode":"0","noteid":"N1"})", NoteFormOutcome::Saved},
      {200, "({ errcode : 0, msg : '' })", NoteFormOutcome::Saved},
      {201, "{'errcode': '00'}", NoteFormOutcome::Saved},
      {200, R"({"errcode":"-3","msg":"session timeout"})", NoteFormOutcome::Refused},
      {200, "{errcode:5}", NoteFormOutcome::Refused},
      {200, "<html><body>please sign in</body></html>", NoteFormOutcome::Unexpected},
      {200, "<a href=\"/login?errcode=0\">", NoteFormOutcome::Unexpected},
      {200, "", NoteFormOutcome::Unexpected},
      {403, R"({"errcode":"0"})", NoteFormOutcome::HttpError},
      {500, "", NoteFormOutcome::HttpError},
      {302, "", NoteFormOutcome::HttpError},
      {0, "", NoteFormOutcome::NoAnswer},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JudgeNoteFormReply({c.status, c.answer}), c.outcome) << c.status << " " << c.answer;
  EXPECT_EQ(NoteFormErrorCode(R"({"errcode":"-3"})"), "-3");
}

// An edit the service did not keep is reported, returns false so the caller keeps the text, and
// leaves the list (and its selected row) as it was instead of refreshing it.
TEST_F(CloudRequests, AnEditTheServiceDidNotKeepIsReportedAndNotRefreshed) {
  const struct {
    const char* name;
    TestHttpResponse answer;
    const char* told;  // a piece of the message
  } cases[] = {
      {"expired session (error code)", TestHttpResponse::Text(R"({"errcode":"-3"})", "text/html"), "-3"},
      {"HTTP error", TestHttpResponse::Text("<html>-4</html>", "text/html", 403), "403"},
      {"login page", TestHttpResponse::Text("<html>sign in</html>", "text/html"), "没有说明"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalHttpServer server([&](const TestHttpRequest&) { return c.answer; });
    CloudUrl url(server.BaseUrl());
    boxes_.boxes.clear();
    QWidget owner;
    EXPECT_FALSE(UploadNote(QStringLiteral("a"), &owner, refresh_));
    EXPECT_FALSE(UpdateCurrentNote(QStringLiteral("a"), QStringLiteral("X1"), &owner, refresh_));
    EXPECT_EQ(server.RequestCount(), 2u);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[0].title, QStringLiteral("上传笔记"));
    EXPECT_EQ(boxes_.boxes[1].title, QStringLiteral("更新当前"));
    for (const MessageBoxRequest& box : boxes_.boxes) {
      EXPECT_EQ(box.owner, &owner);
      EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.told))) << box.text.toStdString();
      EXPECT_TRUE(box.text.contains(QStringLiteral("文字没有丢失"))) << box.text.toStdString();
    }
  }
  {
    CloudUrl nowhere("http://127.0.0.1:1");
    boxes_.boxes.clear();
    EXPECT_FALSE(UploadNote(QStringLiteral("a"), nullptr, refresh_));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_TRUE(boxes_.boxes[0].text.contains(QStringLiteral("无法连接")));
  }
  EXPECT_EQ(refreshes_, 0);
  ExpectSessionUnchanged();
}

// The service keeps GBK text: characters GBK has no form for would arrive as "?", so they are sent
// only when the user agrees.
TEST_F(CloudRequests, TextGbkCannotHoldIsSentOnlyWhenTheUserAgrees) {
  const QString text = QStringLiteral("a\U0001F600b\u0E01");
  for (int answer : {kReminderNo, kReminderYes}) {
    QList<MessageBoxRequest> asked;
    SetMessageBoxHandlerForTesting([&](const MessageBoxRequest& r) {
      asked << r;
      return answer;
    });
    const bool kept = UploadNote(text, nullptr, refresh_);
    SetMessageBoxHandlerForTesting({});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("\U0001F600"))) << asked[0].text.toStdString();
    EXPECT_EQ(asked[0].style & 0x0F, 4);  // Yes, No
    EXPECT_EQ(kept, answer == kReminderYes);
  }
  std::vector<TestHttpRequest> posts = service_.requestsTo("/cgi-bin/note_edit");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_NE(posts[0].body.find("&content__html=%61%3F%62%3F<div></div>"), std::string::npos);
  EXPECT_EQ(refreshes_, 1);
}

// The list refresh.

class CloudRefresh : public CloudRequests {
 protected:
  void AddLocalRow() { list_.addTopLevelItem(NewNoteRow("", "local.txt")); }
  bool WaitIdle() {
    return WaitUntil([&] { return refresher_.pending() == 0; });
  }

  QTreeWidget list_;
  bool cloudMode_ = true;
  CloudListRefresher refresher_{&list_, [this] { return cloudMode_; }};
};

TEST_F(CloudRefresh, FillsTheListFromTheServiceWithACopyOfTheSession) {
  service_.setNotes({{"X1", "t1", "ab c", "10:01"}, {"X2", QStringLiteral("标题"), QStringLiteral("正文"), "10:02"}});
  AddLocalRow();
  refresher_.Refresh();
  EXPECT_EQ(list_.topLevelItemCount(), 0);  // cleared before the request
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(list_.topLevelItemCount(), 2);
  EXPECT_EQ(NoteRowOf(*list_.topLevelItem(0)).key, "X1");
  EXPECT_EQ(NoteRowOf(*list_.topLevelItem(0)).text, "ab c");
  EXPECT_EQ(list_.topLevelItem(1)->text(0), QStringLiteral("标题"));
  EXPECT_EQ(NoteRowOf(*list_.topLevelItem(1)).time, "10:02");

  std::vector<TestHttpRequest> gets = service_.requestsTo("/cgi-bin/note_list");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].method, "GET");
  EXPECT_EQ(gets[0].query, "sid=S&viewmode=list&s=digest&date=&catid=0&keyword=&flag=&page=");
  EXPECT_EQ(gets[0].header("Cookie"), kCookie);
  ExpectSessionUnchanged();
}

TEST_F(CloudRefresh, DoesNothingOutsideCloudMode) {
  cloudMode_ = false;
  AddLocalRow();
  refresher_.Refresh();
  EXPECT_EQ(refresher_.pending(), 0);
  EXPECT_EQ(list_.topLevelItemCount(), 1);
  EXPECT_EQ(service_.server().RequestCount(), 0u);
}

TEST_F(CloudRefresh, AnUnreachableServiceLeavesTheListEmptyWithoutAMessage) {
  CloudUrl nowhere("http://127.0.0.1:1");
  AddLocalRow();
  refresher_.Refresh();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(list_.topLevelItemCount(), 0);
  EXPECT_TRUE(boxes_.boxes.empty());
}

// An answer larger than any note-list page is not read whole (it would take gigabytes on the way to
// the rows) and lists nothing, rather than the notes of its first part as if they were all.
TEST_F(CloudRefresh, AnAnswerLargerThanAnyNoteListPageListsNothing) {
  const std::string page = standin::ListPage({{"X1", "t", "a", "1"}});
  LocalHttpServer huge([&](const TestHttpRequest&) {
    return TestHttpResponse::Text(page + std::string(9 * 1024 * 1024, ' '), "text/html; charset=utf-8");
  });
  CloudUrl url(huge.BaseUrl());
  AddLocalRow();
  refresher_.Refresh();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(list_.topLevelItemCount(), 0);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(CloudRefresh, RowsThatArriveAfterCloudModeWasLeftAreDropped) {
  service_.setNotes({{"X1", "t1", "a", "1"}});
  refresher_.Refresh();
  cloudMode_ = false;
  AddLocalRow();  // the local listing that replaced the cloud list
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(list_.topLevelItemCount(), 1);
  EXPECT_EQ(list_.topLevelItem(0)->text(0), "local.txt");
}

TEST_F(CloudRefresh, OnlyTheLatestOfTwoOverlappingRefreshesFillsTheList) {
  // The first answer is held back so that it comes back after the second. Which request came
  // first is read from the server's record (kept before any handler runs), not from the order in
  // which the handlers of two connections happen to run.
  LocalHttpServer* server = nullptr;
  LocalHttpServer slow([&](const TestHttpRequest& request) {
    const bool first = request.connection == server->Requests().front().connection;
    TestHttpResponse page = TestHttpResponse::Text(
        standin::ListPage({{first ? "OLD1" : "NEW1", "t", "a", "1"}, {first ? "OLD2" : "NEW2", "t", "b", "2"}}),
        "text/html; charset=utf-8");
    if (first) page.delayMs = 1500;
    return page;
  });
  server = &slow;
  CloudUrl url(slow.BaseUrl());
  QList<int> filled;
  QObject::connect(&refresher_, &CloudListRefresher::listFilled, [&](int n) { filled.append(n); });
  refresher_.Refresh();
  ASSERT_TRUE(slow.WaitForRequests(1));
  refresher_.Refresh();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(list_.topLevelItemCount(), 2);
  EXPECT_EQ(NoteRowOf(*list_.topLevelItem(0)).key, "NEW1");
  EXPECT_EQ(NoteRowOf(*list_.topLevelItem(1)).key, "NEW2");
  EXPECT_EQ(filled, QList<int>{2});
}

TEST_F(CloudRefresh, TheSessionTravelsOnlyToAHostWhoseCertificateIsTrusted) {
  standin::NotesService secure(kSid, "skey=K1", TestServerTlsFiles());
  secure.setNotes({{"X1", "t1", "a", "1"}});
  CloudUrl url(secure.baseUrl());
  {
    cloudtest::EnvValue noExtraCa("KAVELIN_CA_FILE", "");
    refresher_.Refresh();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(list_.topLevelItemCount(), 0);
    EXPECT_EQ(secure.requestsTo("/cgi-bin/note_list").size(), 0u);
  }
  cloudtest::EnvValue trusted("KAVELIN_CA_FILE", QByteArray::fromStdString(TestCaFile()));
  refresher_.Refresh();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(list_.topLevelItemCount(), 1);
}
