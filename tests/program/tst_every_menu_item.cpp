// Every menu item of the whole program, as the user gets it, in local mode and in cloud mode: each
// one is triggered with text and a selection in the editor, and afterwards the window is still
// there, no dialog waits for an answer nobody gives, nothing restarts the program unasked, and no
// note changes unless the user edited it.
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "appearance/colours.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "shell/restart.h"
#include "program/feature_wiring.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/note_dialogs.h"
#include "notes/note_files.h"
#include "support/local_http_server.h"
#include "support/browser_test_main.h"
#include "support/temp_home.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <map>

namespace {

// Records what the program asks the desktop to open (folders, web pages, mail) instead of
// starting a file manager or browser.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened << url; }
};

const char* const kServiceVariables[] = {"KAVELIN_CLOUD_URL", "KAVELIN_MUSIC_URL", "KAVELIN_TRANSLATE_URL",
                                         "KAVELIN_SHARE_URL", "KAVELIN_TIME_URL"};

// Items whose effect ends the program: they must go through Restart and are triggered once, last.
const QStringList kEndingItems = {items::kClearAllData};

// Every leaf action under `menu`, in menu order (the hidden context menus included).
void CollectItems(const QList<QAction*>& actions, QList<QAction*>& items) {
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    if (QMenu* sub = action->menu()) {
      CollectItems(sub->actions(), items);
    } else {
      items << action;
    }
  }
}

using FileSnapshot = std::map<QString, QByteArray>;

FileSnapshot SnapshotFiles(const QStringList& paths) {
  FileSnapshot snapshot;
  for (const QString& path : paths)
    if (QFileInfo(path).isFile()) snapshot[path] = ReadFileForTest(path);
  return snapshot;
}

}  // namespace

class EveryMenuItemTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    failures_.clear();
    restarts_ = 0;
    boxes_.clear();
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      boxes_ << request.title + QStringLiteral(": ") + request.text;
      const int buttons = request.style & 0x0F;
      return buttons == 3 || buttons == 4 ? kReminderYes : kReminderOk;
    });
    SetRestartHandlerForTesting([this](int) { ++restarts_; });
    SetColourChooserForTesting([](QWidget*) { return 0x0000FF; });
    for (const char* scheme : {"file", "http", "https", "mailto"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urls_, "open");
  }
  void cleanup() {
    SetMessageBoxHandlerForTesting({});
    SetRestartHandlerForTesting({});
    SetColourChooserForTesting({});
    SetNoteDialogsForTesting({});
    for (const char* scheme : {"file", "http", "https", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    for (const char* variable : kServiceVariables) qunsetenv(variable);
  }

  void everyItemInBothModes_data() {
    QTest::addColumn<QString>("services");
    QTest::newRow("empty answers") << QStringLiteral("empty");
    QTest::newRow("garbage answers") << QStringLiteral("garbage");
    QTest::newRow("nothing listening") << QStringLiteral("none");
  }

  // Every item, first in local mode and then in cloud mode, with every outside service answering
  // from a local server (or not there at all); then the items that end the program, which must
  // restart it.
  void everyItemInBothModes() {
    QFETCH(QString, services);
    TempHome home;
    LocalHttpServer server([services](const TestHttpRequest&) {
      if (services == QLatin1String("garbage"))
        return TestHttpResponse::Text("\xFF\xFE{\"code\":[1,\"data\":\"<html>\xD6", "application/json", 500);
      return TestHttpResponse::Text("", "text/plain");
    });
    QVERIFY(server.listening());
    // Port 9 (discard) refuses at once on a test machine: a service that is not there.
    const std::string base = services == QLatin1String("none") ? "http://127.0.0.1:9" : server.BaseUrl();
    for (const char* variable : kServiceVariables) qputenv(variable, base.c_str());

    const QString notes = LocalNotesFolder();
    WriteFileForTest(notes + "a.txt", "first note\r\n\xD6\xD0\xCE\xC4 line two\r\nthird line");
    WriteFileForTest(notes + "b.txt", "second note, never opened\r\n");
    WriteFileForTest(notes + "c.txt", "{\"json\": [1, 2, 3]}");
    const QString external = home.path() + "/elsewhere/outside.txt";
    WriteFileForTest(external, "a file outside the notes folder\r\n");
    WriteSetting(keys::kCurrentNotePath, notes + "a.txt");
    // The music download asks for a folder only while none is stored; that chooser has no seam.
    QDir().mkpath(home.path() + "/music");
    WriteSetting(keys::kMusicFolder, home.path() + "/music");

    NoteDialogs dialogs;
    dialogs.askNoteName = [](QWidget*) { return std::optional<QString>(QStringLiteral("fresh")); };
    dialogs.askFileToOpen = [external](QWidget*) { return std::optional<QString>(external); };
    dialogs.openFolder = [this](const QString& folder) { urls_.open(QUrl::fromLocalFile(folder)); };
    SetNoteDialogsForTesting(dialogs);

    QPointer<MainWindow> window = new MainWindow;
    // Every item a wire function names is in the menu table.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^no menu item named")));
    WireAllFeatures(*window);
    window->RunStartup();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // A modal dialog nobody answers would hang the run: close it and count it as a failure.
    QString currentItem = QStringLiteral("start-up");
    QTimer watchdog;
    watchdog.setInterval(100);
    connect(&watchdog, &QTimer::timeout, this, [this, &currentItem] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      failures_ << currentItem + QStringLiteral(": modal dialog \"") + modal->windowTitle() +
                       QStringLiteral("\" waited");
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
    });
    watchdog.start();

    QList<QAction*> items;
    CollectItems(window->menuBar()->actions(), items);
    QCOMPARE(items.size(), 71);  // every item the menus build
    QStringList captions;
    for (QAction* item : items) captions << item->text();
    for (const char* expected : {"复制整行", "刷新列表", "新建文件", "下载当前", "备份其他", "重置清空"})
      QVERIFY2(captions.contains(QString::fromUtf8(expected)), expected);

    const QStringList watched = {notes + "a.txt", notes + "b.txt", notes + "c.txt", external};
    for (NoteMode mode : {NoteMode::Local, NoteMode::Cloud}) {
      for (QAction* item : items) {
        // "退出" closes the window: it comes last, after the other items.
        if (kEndingItems.contains(item->objectName()) || item->objectName() == items::kQuit) continue;
        QVERIFY2(window, qPrintable(currentItem));
        currentItem = QStringLiteral("%1 (%2)").arg(item->text(), mode == NoteMode::Local ? "local" : "cloud");

        if (window->noteMode() != mode) {
          window->Item(mode == NoteMode::Local ? items::kLocalMode : items::kCloudMode)->trigger();
          QTest::qWait(20);
        }
        // Text and a selection in the middle of it, typed as the user would when the editor is empty.
        QPlainTextEdit* editor = window->editor();
        if (editor->toPlainText().size() < 8) {
          QTextCursor end(editor->document());
          end.movePosition(QTextCursor::End);
          end.insertText(QStringLiteral("typed words\nsecond \u4E2D\u6587 line"));
        }
        QTextCursor selection(editor->document());
        selection.setPosition(2);
        selection.setPosition(6, QTextCursor::KeepAnchor);
        editor->setTextCursor(selection);

        const bool edited = editor->document()->isModified();
        const QString before = window->currentNotePath();
        const FileSnapshot snapshot = SnapshotFiles(watched + QStringList{before});
        const int restartsBefore = restarts_;

        item->trigger();
        QTest::qWait(50);

        QVERIFY2(window, qPrintable(currentItem + ": the main window is gone"));
        QVERIFY2(window->isVisible() || item->objectName() == items::kHideWindow,
                 qPrintable(currentItem + ": the main window was hidden"));
        if (restarts_ != restartsBefore) failures_ << currentItem + ": restarted the program";
        for (const auto& [path, bytes] : snapshot) {
          const bool own = path == before;  // the note the editor showed when the item was chosen
          if (!QFileInfo(path).isFile()) {
            if (!(own && item->objectName() == items::kDeleteNote)) failures_ << currentItem + ": lost " + path;
            continue;
          }
          const QByteArray now = ReadFileForTest(path);
          if (now == bytes) continue;
          if (!own || !edited) {
            failures_ << currentItem + ": changed the unedited note " + path;
          } else if (now.isEmpty()) {
            failures_ << currentItem + ": emptied " + path;
          }
        }
      }
      // Whatever these items did, the note list and editor still answer.
      QVERIFY(window->noteList());
    }
    watchdog.stop();
    QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join('\n')));
    // The folder items asked the desktop instead of showing anything themselves.
    QVERIFY(!urls_.opened.isEmpty());

    // Back in local mode, what the user typed reaches the note when "退出" closes the window. The cloud
    // service is not there to keep the text typed in cloud mode, so it is dropped when asked (a Yes
    // the service does not take keeps the window in cloud mode with the text).
    SetMessageBoxHandlerForTesting(
        [](const MessageBoxRequest& request) { return (request.style & 0x0F) == 3 ? kReminderNo : kReminderOk; });
    window->Item(items::kLocalMode)->trigger();
    QCOMPARE(window->noteMode(), NoteMode::Local);
    window->editor()->moveCursor(QTextCursor::End);
    window->editor()->insertPlainText(QStringLiteral("\nlast words \u4E2D"));
    const QString finalText = window->editor()->toPlainText();
    const QString finalPath = window->currentNotePath().isEmpty() ? TempNotePath() : window->currentNotePath();
    window->Item(items::kQuit)->trigger();
    QVERIFY(!window->isVisible());
    QCOMPARE(DecodeNoteBytes(ReadFileForTest(finalPath)), finalText);

    // The items that end the program go through the restart instead.
    for (const QString& name : kEndingItems) {
      const int restartsBefore = restarts_;
      window->Item(name.toStdString())->trigger();
      QTest::qWait(20);
      QVERIFY2(restarts_ == restartsBefore + 1, qPrintable(name));
    }
    delete window;
  }

 private:
  QStringList failures_;
  QStringList boxes_;
  int restarts_ = 0;
  UrlRecorder urls_;
};

// "打开邮箱" starts the browser view, so the program starts the way the real one does.
KAVELIN_BROWSER_TEST_MAIN(EveryMenuItemTest)
#include "tst_every_menu_item.moc"
