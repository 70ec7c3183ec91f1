// The backup window, driven as the user drives it: opened from the main window, folders dropped on
// its text box.
#include "shell/message_boxes.h"
#include "backup/background_backups.h"
#include "backup/backup_window.h"
#include "backup/rc4.h"
#include "platform/special_folders.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"

#include <QDir>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// A whole drag and drop of local files onto `receiver`, as the window system sends it.
void DropFiles(QWidget* receiver, const QStringList& paths) {
  // The enter and move events go first, as in a real drag, so a widget that accepts the drag there
  // also gets the drop; all three share one mime data of file URLs.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  data.setUrls(urls);
  // The centre of the widget, inside it whatever its size.
  QPoint at(receiver->width() / 2, receiver->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &drop);
}

}  // namespace

class BackupWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Every message box answers OK at once, so nothing modal stops a test.
    SetMessageBoxHandlerForTesting([](const MessageBoxRequest&) { return kReminderOk; });
    // A fresh temporary home for each test, so desktop and settings do not carry over.
    home = std::make_unique<TempHome>();
    mainWindow = std::make_unique<QMainWindow>();
    mainWindow->show();
  }

  void cleanup() {
    // The main window, parent of any backup window, is destroyed before the temporary home.
    mainWindow.reset();
    home.reset();
    // Only one test sets the time URL; it is cleared for the rest.
    qunsetenv("KAVELIN_TIME_URL");
    SetMessageBoxHandlerForTesting({});
  }

  void showsTheInstructionsAndOpensOnce() {
    BackupWindow* window = OpenBackupWindow(mainWindow.get());
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("备份窗口"));
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(window->parentWidget(), mainWindow.get());
    QCOMPARE(window->textBox()->toPlainText(),
             QStringLiteral("拖入目录到当前窗口,自动备份目录（含子目录）数据生成.ybf 文件 到桌面\n\n"
                            "拖入ybf 文件到主界面，自动恢复原文件到原路径（自动创建目录）\n\n适合小型数据备份。"));
    // The instruction text keeps CRLF breaks while the text box shows plain newlines.
    QVERIFY(BackupWindow::InstructionText().contains(QStringLiteral("\r\n\r\n")));

    window->close();
    // Closing only hides it: opening again returns the same window and shows it.
    QCOMPARE(OpenBackupWindow(mainWindow.get()), window);
    QVERIFY(window->isVisible());
  }

  void everyDroppedPathReachesTheHandlerInOrder() {
    QStringList received;
    // The handler given to the constructor receives every dropped path.
    BackupWindow window(mainWindow.get(), [&](const QString& path) { received << path; });
    window.show();
    const QStringList paths = {"/tmp/one", "/tmp/二", "/tmp/three"};
    DropFiles(window.textBox()->viewport(), paths);
    QCOMPARE(received, paths);
    // The drop leaves the text box as it was, still holding the instructions.
    QCOMPARE(window.textBox()->toPlainText(), BackupWindow::InstructionText().replace("\r\n", "\n"));
  }

  void aDroppedFolderIsBackedUpOntoTheDesktop() {
    QVERIFY(QDir().mkpath(DesktopFolder()));
    // The local server's Date header, not the machine clock, sets the backup's name, so the
    // expected name is fixed.
    LocalHttpServer timeServer([](const TestHttpRequest&) {
      return TestHttpResponse::Text("").Header("Date", "Thu, 29 Jul 2021 10:05:03 GMT");
    });
    qputenv("KAVELIN_TIME_URL", timeServer.BaseUrl().c_str());
    QTemporaryDir folder;
    WriteFileForTest(folder.filePath("a.txt"), "x");

    BackupWindow* window = OpenBackupWindow(mainWindow.get());
    DropFiles(window->textBox()->viewport(), {folder.path()});
    // Backups run in the background, so wait for them before looking for the file.
    WaitForBackgroundBackups();

    QString backup = DesktopFolder() + QStringLiteral("2021年7月29日18时5分3秒.ybfs");
    QVERIFY(QFileInfo::exists(backup));
    // The file is encrypted; decrypted, its first record starts with the dropped file's full path.
    QByteArray plain = QByteArray::fromStdString(Rc4Transform(ReadFileForTest(backup).toStdString(), "qanrix"));
    QVERIFY(plain.startsWith((folder.path() + "/a.txt").toUtf8()));
  }

 private:
  std::unique_ptr<TempHome> home;
  std::unique_ptr<QMainWindow> mainWindow;
};

QTEST_MAIN(BackupWindowTest)
#include "tst_backup_window.moc"
