// A note file named in another encoding (GBK), chosen in the real main window's note list: it is
// listed under the name as read, marked, and opens only once renamed to that name.
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "notes/main_window.h"
#include "notes/note_dialogs.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

const std::string kGbkName = "\xB1\xCA\xBC\xC7.txt";  // "笔记.txt" in GBK
const QString kGbkRow = QStringLiteral("笔记.txt（GBK 文件名）");

QString Note(const QString& name) { return LocalNotesFolder() + name; }

void WriteByRawName(const std::string& name, const std::string& bytes) {
  QDir().mkpath(LocalNotesFolder());
  std::ofstream(QFile::encodeName(LocalNotesFolder()).toStdString() + name, std::ios::binary) << bytes;
}

void Choose(MainWindow& window, const QString& row) {
  const auto found = window.noteList()->findItems(row, Qt::MatchExactly);
  QVERIFY2(!found.isEmpty(), qPrintable(row));
  window.noteList()->setCurrentItem(found.first());
}

QString ChosenRow(MainWindow& window) {
  const auto selected = window.noteList()->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text(0);
}

}  // namespace

class ForeignNoteNamesTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempHome> home_;
  QStringList boxes_;  // titles of the message boxes shown
  int answer_ = kReminderNo;

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    boxes_.clear();
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      boxes_ << request.title;
      return answer_;
    });
    SetNoteDialogsForTesting({});
  }
  void cleanup() {
    // The temporary home, removed through decoded names, could not remove this one.
    ::unlink((QFile::encodeName(LocalNotesFolder()).toStdString() + kGbkName).c_str());
    SetMessageBoxHandlerForTesting({});
    home_.reset();
  }

  void choosingTheRowAsksToRenameAndOpensOnlyOnYes() {
    WriteByRawName(kGbkName, "\xD6\xD0");
    WriteFileForTest(Note("a.txt"), "aaa");
    WriteSetting(keys::kCurrentNotePath, Note("a.txt"));
    MainWindow window;
    window.RunStartup();

    answer_ = kReminderNo;
    Choose(window, kGbkRow);
    QCOMPARE(boxes_, QStringList{QStringLiteral("文件名编码")});
    QCOMPARE(ChosenRow(window), QStringLiteral("a.txt"));
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("aaa"));
    QVERIFY(!QFile::exists(Note(QStringLiteral("笔记.txt"))));

    answer_ = kReminderYes;
    Choose(window, kGbkRow);
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("中"));
    QCOMPARE(ChosenRow(window), QStringLiteral("笔记.txt"));
    QCOMPARE(window.noteList()->topLevelItemCount(), 2);
    QCOMPARE(ReadFileForTest(Note(QStringLiteral("笔记.txt"))), QByteArray("\xD6\xD0"));
  }
};

QTEST_MAIN(ForeignNoteNamesTest)
#include "tst_foreign_note_names.moc"
