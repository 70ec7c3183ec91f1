// The windowed program from start to close with every feature wired, and the whole-program commands
// that end in a restart.
#include "program/program.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "shell/restart.h"
#include "program/feature_wiring.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "platform/program_end.h"
#include "support/temp_home.h"

#include <QAction>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    SetMessageBoxHandlerForTesting([](const MessageBoxRequest&) { return kReminderOk; });
    restarts_.clear();
    SetRestartHandlerForTesting([this](int delay) { restarts_ << delay; });
  }
  void cleanup() {
    SetMessageBoxHandlerForTesting({});
    SetRestartHandlerForTesting({});
  }

  // Start-up runs with every feature wired, the event loop runs, and closing stores the note and size.
  void startsAndClosesWithEveryFeature() {
    TempHome home;
    WriteFileForTest(LocalNotesFolder() + "a.txt", "\xD6\xD0");
    WriteSetting(keys::kCurrentNotePath, LocalNotesFolder() + "a.txt");
    qputenv("KAVELIN_QUIT_WHEN_IDLE", "1");
    const int code = RunMainWindow();
    qunsetenv("KAVELIN_QUIT_WHEN_IDLE");
    ResumeProgramWorkersForTesting();
    QCOMPARE(code, 0);
    QCOMPARE(ReadSetting(keys::kCurrentNotePath), LocalNotesFolder() + "a.txt");
    QCOMPARE(ReadSetting(keys::kNoteMode), QStringLiteral("0"));
    // The design size, cut where the screen is smaller (the offscreen screen is narrower).
    const int availableWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    QCOMPARE(ReadSetting(keys::kWindowWidth) == QLatin1String("960"), availableWidth >= 960);
    QCOMPARE(ReadSetting(keys::kWindowHeight), QStringLiteral("540"));
    QCOMPARE(ReadFileForTest(LocalNotesFolder() + "a.txt"), QByteArray("\xD6\xD0"));  // not edited: untouched
  }

  // "重置清空" removes everything and restarts; the next start is a first start again.
  void clearAllDataThenStartIsAFirstStart() {
    TempHome home;
    {
      MainWindow window;
      WireAllFeatures(window);
      window.RunStartup();
      WriteFileForTest(LocalNotesFolder() + "a.txt", "note");
      WriteSetting(keys::kWindowWidth, "700");
      window.Item(items::kClearAllData)->trigger();
      QCOMPARE(restarts_, QList<int>{2});  // the default delay
      QVERIFY(!QFileInfo::exists(ProgramDataFolder()));
    }
    MainWindow again;
    WireAllFeatures(again);
    again.RunStartup();
    QVERIFY(QFileInfo(LocalNotesFolder()).isDir());
    QVERIFY(QFileInfo(BackupFolder()).isDir());
    QCOMPARE(again.noteList()->topLevelItemCount(), 0);
    QCOMPARE(again.height(), 540);
    QCOMPARE(again.width() == 960, again.screen()->availableGeometry().width() >= 960);
    QVERIFY(again.Item(items::kLocalMode)->isChecked());
    QVERIFY(again.editor()->toPlainText().isEmpty());
  }

 private:
  QList<int> restarts_;
};

QTEST_MAIN(ProgramTest)
#include "tst_program.moc"
