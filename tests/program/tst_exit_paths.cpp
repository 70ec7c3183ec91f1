// The ways out that nobody answers: the desktop session's end and a termination signal, in-process
// on the wired window.
#include "program/exit_paths.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "notes/main_window.h"
#include "support/temp_home.h"

#include <QPlainTextEdit>
#include <QtTest>
#include <csignal>

class ExitPathsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // An unattended way out must not wait for an answer: any box fails the test.
    SetMessageBoxHandlerForTesting([](const MessageBoxRequest& box) {
      qWarning() << "unexpected box" << box.text;
      boxes_++;
      return kReminderOk;
    });
  }
  void cleanup() { SetMessageBoxHandlerForTesting({}); }

  // The session's end saves the typed text and the state, and the window stays for the session that
  // may go on; typing more and ending again saves again.
  void sessionEndSavesAndKeepsTheWindow() {
    TempHome home;
    WriteFileForTest(LocalNotesFolder() + "a.txt", "old");
    WriteSetting(keys::kCurrentNotePath, LocalNotesFolder() + "a.txt");
    MainWindow window;
    ExitPaths exitPaths(window);
    window.RunStartup();
    window.show();
    QTest::keyClicks(window.editor(), "new ");
    exitPaths.OnSessionEnding();
    QCOMPARE(ReadFileForTest(LocalNotesFolder() + "a.txt"), QByteArray("new old"));
    QCOMPARE(ReadSetting(keys::kWindowWidth), QString::number(window.width()));
    QVERIFY(window.isVisible());
    QTest::keyClicks(window.editor(), "x");
    exitPaths.OnSessionEnding();
    QCOMPARE(ReadFileForTest(LocalNotesFolder() + "a.txt"), QByteArray("new xold"));
    QCOMPARE(boxes_, 0);
  }

  // SIGTERM runs the closing steps: the temp note holds the text and the window is closed. Last in
  // this program: the signal also ends the event loop for good.
  void terminationSignalSavesAndCloses() {
    TempHome home;
    MainWindow window;
    ExitPaths exitPaths(window);
    window.RunStartup();
    window.show();
    QTest::keyClicks(window.editor(), "typed");
    QCOMPARE(std::raise(SIGTERM), 0);
    QTRY_VERIFY(exitPaths.closedBySignal());
    QVERIFY(!window.isVisible());
    QCOMPARE(ReadFileForTest(TempNotePath()), QByteArray("typed"));
    QCOMPARE(ReadSetting(keys::kCurrentNotePath), TempNotePath());
    QCOMPARE(boxes_, 0);
  }

 private:
  static inline int boxes_ = 0;
};

QTEST_MAIN(ExitPathsTest)
#include "tst_exit_paths.moc"
