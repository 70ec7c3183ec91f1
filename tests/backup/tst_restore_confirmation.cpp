// The confirmation shown before a dropped backup is restored, as the user sees and answers it.
#include "backup/restore_confirmation.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Serves as the plan callback: an empty folder gives the in-place plan with two files needing
// consent, any other folder places a Windows folder below it.
RestorePlan PlanFor(const QString& toFolder) {
  RestorePlan plan;
  // 2 created plus 1 overwritten is the 3 files the summary reports.
  plan.created = 2;
  plan.overwritten = 1;
  if (toFolder.isEmpty()) {
    plan.folders = {"/home/u/notes/", "/tmp/x/"};
    plan.needConsent = {"/tmp/x/a.txt", "/home/u/.bashrc"};
  } else {
    plan.folders = {toFolder.toStdString() + "/C/Users/u/"};
  }
  return plan;
}

// Only widgets visible in the dialog count, so hidden parts never match; joining with newlines
// lets tests check the order of list lines.
QString Texts(const QWidget& dialog) {
  QStringList texts;
  for (auto* label : dialog.findChildren<QLabel*>())
    if (label->isVisibleTo(&dialog)) texts << label->text();
  for (auto* list : dialog.findChildren<QPlainTextEdit*>())
    if (list->isVisibleTo(&dialog)) texts << list->toPlainText();
  return texts.join('\n');
}

// Saves what the dialog looks like when KAVELIN_SCREENSHOT_DIR names a folder.
void MaybeSaveScreenshot(QWidget& dialog, const QString& name) {
  QString folder = qEnvironmentVariable("KAVELIN_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  dialog.show();
  // A short wait lets the shown dialog lay out and paint before it is grabbed.
  QTest::qWait(200);
  dialog.grab().save(folder + "/" + name);
}

// Clicks the first button with this caption; the test fails if none has it.
void Press(QDialog& dialog, const QString& caption) {
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->text() == caption) return button->click();
  QFAIL(qPrintable("no button " + caption));
}

}  // namespace

class RestoreConfirmationTest : public QObject {
  Q_OBJECT

 private slots:
  void FilesOutsideTheHomeAreListedAndWrittenOnlyWhenTicked() {
    RestoreConfirmationRequest request;
    request.file = "/home/u/Desktop/2021年7月29日18时.ybfs";
    // A truncated backup must be mentioned in the dialog text, checked below.
    request.truncated = true;
    request.plan = PlanFor;
    RestoreConfirmationDialog dialog(request);
    MaybeSaveScreenshot(dialog, "restore-confirmation.png");
    QString texts = Texts(dialog);
    QVERIFY2(texts.contains("将写入 3 个文件：新建 2 个，覆盖 1 个。"), qPrintable(texts));
    QVERIFY(texts.contains("/home/u/notes/\n/tmp/x/"));
    QVERIFY(texts.contains("以下 2 个文件位于主文件夹之外"));
    QVERIFY(texts.contains("/tmp/x/a.txt\n/home/u/.bashrc"));
    QVERIFY(texts.contains("截断"));
    auto* consent = dialog.findChild<QCheckBox*>();
    QVERIFY(consent->isVisibleTo(&dialog));
    // Consent starts unticked, so files outside the home are left out unless the user ticks it.
    QVERIFY(!consent->isChecked());

    Press(dialog, "恢复");
    QVERIFY(dialog.decision().accepted);
    QVERIFY(!dialog.decision().includeNeedingConsent);
    // decision() follows the checkbox live, even after the button was pressed.
    consent->setChecked(true);
    QVERIFY(dialog.decision().includeNeedingConsent);
    QVERIFY(dialog.decision().toFolder.isEmpty());
  }

  void WindowsPathsGoBelowTheChosenFolder() {
    RestoreConfirmationRequest request;
    request.file = "/home/u/from-windows.ybfs";
    request.plan = PlanFor;
    request.suggestedFolder = "/home/u/Windows备份";
    RestoreConfirmationDialog dialog(request);
    MaybeSaveScreenshot(dialog, "restore-confirmation-windows.png");
    QVERIFY(Texts(dialog).contains("/home/u/Windows备份/C/Users/u/"));
    QVERIFY(!dialog.findChild<QCheckBox*>()->isVisibleTo(&dialog));  // nothing needs consent there

    // Finishing an edit of the folder field makes the dialog ask the plan callback again with the
    // new folder.
    auto* folder = dialog.findChild<QLineEdit*>();
    folder->setText("/home/u/elsewhere");
    emit folder->editingFinished();
    QVERIFY(Texts(dialog).contains("/home/u/elsewhere/C/Users/u/"));
    Press(dialog, "取消");
    QVERIFY(!dialog.decision().accepted);
    // The edited folder is kept in the decision even when cancelled.
    QCOMPARE(dialog.decision().toFolder, QString("/home/u/elsewhere"));
  }
};

QTEST_MAIN(RestoreConfirmationTest)
#include "tst_restore_confirmation.moc"
