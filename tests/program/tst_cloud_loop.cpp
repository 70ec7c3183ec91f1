// The whole cloud side through the real main window: sign in through the mailbox window, list, upload,
// list, overwrite, delete, against the stand-in notes service, which checks every request on the wire.
#include "settings/folders.h"
#include "cloud/cloud_listing.h"
#include "cloud/cloud_session.h"
#include "cloud/cloud_test_support.h"
#include "cloud/mailbox_window.h"
#include "cloud/notes_service_stand_in.h"
#include "shell/note_list_rows.h"
#include "program/feature_wiring.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "support/browser_test_main.h"
#include "support/temp_home.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

// GBK bytes of the fixed plain-text field "测试内容".
const std::string kFixedText = "\xB2\xE2\xCA\xD4\xC4\xDA\xC8\xDD";
const std::string kTail = "&s=comm&cginame=note_edit&ef=js&t=compose_send.json&resp_charset=UTF8";

// One field of every row of the note list, in list order.
QStringList Column(const QTreeWidget* list, QString NoteRowFields::*field) {
  QStringList cells;
  for (int i = 0; i < list->topLevelItemCount(); ++i) cells << NoteRowOf(*list->topLevelItem(i)).*field;
  return cells;
}

}  // namespace

class CloudLoopTest : public QObject {
  Q_OBJECT

 private:
  // Runs the menu item and waits until the list refreshes it started have come back.
  void Trigger(MainWindow& window, const char* name) {
    QAction* item = window.Item(name);
    QVERIFY2(item, name);
    item->trigger();
    WaitForList(window);
  }
  void WaitForList(MainWindow& window) {
    auto* refresher = window.findChild<CloudListRefresher*>();
    QVERIFY(refresher);
    QTRY_COMPARE_WITH_TIMEOUT(refresher->pending(), 0, 30000);
  }
  void Select(MainWindow& window, const QString& id) {
    QTreeWidget* list = window.noteList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (NoteRowOf(*list->topLevelItem(i)).key == id) {
        list->setCurrentItem(list->topLevelItem(i));
        return;
      }
    QFAIL(qPrintable(QStringLiteral("no row %1").arg(id)));
  }

 private slots:
  void captureListUploadOverwriteDelete() {
    TempHome home;
    cloudtest::RecordedBoxes boxes;
    standin::NotesService service("S", "skey=K1");
    service.setNotes({{"X0", QStringLiteral("第一条"), QStringLiteral("hello world"), "09:00"}});
    cloudtest::CloudUrl url(service.baseUrl());

    // A local note is open when the program starts.
    const QString localNote = LocalNotesFolder() + QStringLiteral("a.txt");
    WriteFileForTest(localNote, "local text");
    WriteSetting(keys::kCurrentNotePath, localNote);

    MainWindow window;
    WireAllFeatures(window);
    window.RunStartup();
    window.show();
    QCOMPARE(window.noteMode(), NoteMode::Local);

    // Cloud mode without a session: the reminder, and a list that stays empty.
    Trigger(window, items::kCloudMode);
    QCOMPARE(window.noteMode(), NoteMode::Cloud);
    QCOMPARE(boxes.boxes.size(), size_t{1});
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("配置提醒"));
    QCOMPARE(boxes.boxes[0].owner, &window);
    QCOMPARE(window.noteList()->topLevelItemCount(), 0);

    // Sign in: the mailbox window's start page leads to an address with the sid.
    Trigger(window, items::kMailbox);
    auto* mailbox = window.findChild<MailboxWindow*>();
    QVERIFY(mailbox);
    QCOMPARE(mailbox->windowTitle(), QStringLiteral("qq邮箱"));
    QTRY_COMPARE_WITH_TIMEOUT(ReadSetting(keys::kSessionId), QStringLiteral("S"), 60000);
    const QString cookie = ReadSetting(keys::kCookie);
    QVERIFY(cookie.contains(QStringLiteral("skey=K1")));
    mailbox->close();

    // List.
    QTRY_COMPARE_WITH_TIMEOUT(Column(window.noteList(), &NoteRowFields::key), QStringList{"X0"}, 30000);
    WaitForList(window);
    QCOMPARE(Column(window.noteList(), &NoteRowFields::name), QStringList{QStringLiteral("第一条")});
    std::vector<TestHttpRequest> lists = service.requestsTo("/cgi-bin/note_list");
    QVERIFY(lists.size() >= 2);
    QCOMPARE(lists.front().query, std::string("sid=&viewmode=list&s=digest&date=&catid=0&keyword=&flag=&page="));
    QCOMPARE(lists.back().query, std::string("sid=S&viewmode=list&s=digest&date=&catid=0&keyword=&flag=&page="));
    QCOMPARE(QString::fromStdString(lists.back().header("Cookie")), cookie);

    // Choosing a row shows its text and saves nothing.
    Select(window, "X0");
    QCOMPARE(window.EditorText(), QStringLiteral("hello world"));
    QCOMPARE(ReadFileForTest(localNote), QByteArray("local text"));

    // Upload.
    window.SetEditorText(QStringLiteral("ab c"));
    Trigger(window, items::kUploadNote);
    std::vector<TestHttpRequest> edits = service.requestsTo("/cgi-bin/note_edit");
    QCOMPARE(edits.size(), size_t{1});
    QCOMPARE(edits[0].method, std::string("POST"));
    QCOMPARE(edits[0].query, std::string("sid=S"));
    QCOMPARE(edits[0].body,
             "sid=S&editormode=0&subject=&content__html=%61%62+%63<div></div>&catid=1"
             "&actiontype=send&contenttext=" +
                 kFixedText + kTail);
    QCOMPARE(QString::fromStdString(edits[0].header("Cookie")), cookie);
    QVERIFY(edits[0].header("User-Agent").find("QQBrowser/9.4.7658.400") != std::string::npos);
    QCOMPARE(Column(window.noteList(), &NoteRowFields::key), (QStringList{"N1", "X0"}));
    QCOMPARE(Column(window.noteList(), &NoteRowFields::text), (QStringList{"ab c", "hello world"}));
    // The text is a note of its own now: the note it came from is not marked for "更新当前".
    QCOMPARE(SelectedNoteId(window.noteList()), QString());
    QVERIFY(!window.editor()->document()->isModified());

    // Overwrite the selected note.
    Select(window, "N1");
    window.SetEditorText(QStringLiteral("ab c\r\n第二行"));
    Trigger(window, items::kUpdateCloudNote);
    edits = service.requestsTo("/cgi-bin/note_edit");
    QCOMPARE(edits.size(), size_t{2});
    QCOMPARE(edits[1].query, std::string("sid=S"));
    QCOMPARE(edits[1].body,
             "sid=S&editormode=0&subject=&content__html=%61%62+%63%0D%0A%B5%DA%B6%FE%D0%D0<div></div>"
             "&catid=1&actiontype=send&contenttext=" +
                 kFixedText + "&noteid=_N1" + kTail);
    QCOMPARE(Column(window.noteList(), &NoteRowFields::key), (QStringList{"N1", "X0"}));
    QCOMPARE(Column(window.noteList(), &NoteRowFields::text),
             (QStringList{QStringLiteral("ab c 第二行"), "hello world"}));

    // The refreshed list marks the note the editor shows again, so another "更新当前" names it too.
    QCOMPARE(SelectedNoteId(window.noteList()), QStringLiteral("N1"));
    QCOMPARE(window.EditorText(), QStringLiteral("ab c\r\n第二行"));
    window.SetEditorText(QStringLiteral("third"));
    Trigger(window, items::kUpdateCloudNote);
    edits = service.requestsTo("/cgi-bin/note_edit");
    QCOMPARE(edits.size(), size_t{3});
    QVERIFY(edits[2].body.find("&noteid=_N1&") != std::string::npos);
    QCOMPARE(Column(window.noteList(), &NoteRowFields::text), (QStringList{"third", "hello world"}));

    // Delete the selected note.
    Select(window, "N1");
    Trigger(window, items::kDeleteCloudNote);
    std::vector<TestHttpRequest> deletes = service.requestsTo("/cgi-bin/note_mgr");
    QCOMPARE(deletes.size(), size_t{1});
    QCOMPARE(deletes[0].query, std::string("sid=S"));
    QCOMPARE(deletes[0].body, std::string("noteid=_N1&opr=del&sid=S"));
    QCOMPARE(deletes[0].header("Referer"), service.baseUrl() + "/cgi-bin/note_list?&catid=1&sid=S");
    QCOMPARE(deletes[0].header("Host"), service.hostHeader());
    QCOMPARE(deletes[0].header("Connection"), std::string("Keep-Alive"));
    QCOMPARE(QString::fromStdString(deletes[0].header("Cookie")), cookie);
    QCOMPARE(Column(window.noteList(), &NoteRowFields::key), QStringList{"X0"});

    // Every answer set a cookie; the program's session cookie is still the captured one.
    QCOMPARE(ReadSetting(keys::kCookie), cookie);
    QCOMPARE(QString::fromStdString(CurrentCloudSession().cookie), cookie);
    QCOMPARE(boxes.boxes.size(), size_t{1});

    // With the session stored, leaving cloud mode and coming back fills the list without a box.
    Trigger(window, items::kLocalMode);
    QCOMPARE(window.EditorText(), QStringLiteral("local text"));
    Trigger(window, items::kCloudMode);
    QCOMPARE(Column(window.noteList(), &NoteRowFields::key), QStringList{"X0"});
    QCOMPARE(boxes.boxes.size(), size_t{1});

    // Closing in cloud mode writes no cloud text into the local note.
    window.close();
    QCOMPARE(ReadFileForTest(localNote), QByteArray("local text"));
  }

  // The session expires while a cloud note is being edited: "更新当前" says so and the text stays;
  // leaving the note asks, and a Yes the service refuses keeps the editor where it is; once the
  // service takes the session again, the same Yes overwrites the note and the editor moves on.
  void anEditTheServiceRefusesStaysInTheEditor() {
    TempHome home;
    standin::NotesService service("S", "skey=K1");
    service.setNotes({{"X0", "t", "hello", "09:00"}});
    cloudtest::CloudUrl url(service.baseUrl());
    cloudtest::StoreSession("S", "skey=K1");
    WriteSetting(keys::kNoteMode, "1");
    QList<MessageBoxRequest> boxes;
    SetMessageBoxHandlerForTesting([&](const MessageBoxRequest& r) {
      boxes << r;
      return (r.style & 0x0F) == 3 ? kReminderYes : kReminderOk;  // Yes to "keep the edits?"
    });

    MainWindow window;
    WireAllFeatures(window);
    window.RunStartup();
    WaitForList(window);
    Select(window, "X0");
    window.SetEditorText(QStringLiteral("hello, edited"));
    service.setSessionExpired(true);

    Trigger(window, items::kUpdateCloudNote);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("更新当前"));
    QCOMPARE(boxes[0].owner, &window);
    QCOMPARE(window.EditorText(), QStringLiteral("hello, edited"));
    QVERIFY(window.editor()->document()->isModified());
    QCOMPARE(SelectedNoteId(window.noteList()), QStringLiteral("X0"));  // no refresh emptied the list

    Trigger(window, items::kLocalMode);
    QCOMPARE(boxes.size(), 3);  // the question, then the refusal
    QCOMPARE(window.noteMode(), NoteMode::Cloud);
    QCOMPARE(window.EditorText(), QStringLiteral("hello, edited"));
    QCOMPARE(service.notes()[0].text, QStringLiteral("hello"));

    service.setSessionExpired(false);
    Trigger(window, items::kLocalMode);
    QCOMPARE(boxes.size(), 4);
    QCOMPARE(window.noteMode(), NoteMode::Local);
    QCOMPARE(service.notes()[0].text, QStringLiteral("hello, edited"));
    SetMessageBoxHandlerForTesting({});
  }
};

KAVELIN_BROWSER_TEST_MAIN(CloudLoopTest)

#include "tst_cloud_loop.moc"
