/*
 * Builds the confirmation dialog shown before a backup is restored, and lets tests answer it
 * instead. The constructor lays out every widget once, then calls Refresh. Refresh asks the
 * request's plan callback for a RestorePlan for the current destination folder and fills the
 * summary, the folder list and the consent list from it. It runs again whenever the user changes
 * the folder. After exec returns, decision() reads the outcome. AskRestoreConfirmation uses a
 * process-wide handler when one is set, and otherwise shows the dialog modally.
 */
#include "backup/restore_confirmation.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace {

// A function-local static, built on first use. An empty std::function means no handler is set, so
// the real dialog is shown. Setting a handler replaces it for every later call.
RestoreConfirmationHandler& Handler() {
  static RestoreConfirmationHandler handler;
  return handler;
}

QString Lines(const std::vector<std::string>& paths) {
  QStringList lines;
  // Each path is in the file system's encoding, and decodeName turns it into display text. The
  // paths are joined one per line, and an empty vector gives an empty string.
  for (const std::string& path : paths) lines.append(QFile::decodeName(QByteArray::fromStdString(path)));
  return lines.join(QLatin1Char('\n'));
}

QPlainTextEdit* PathList(QWidget* parent) {
  auto* list = new QPlainTextEdit(parent);
  list->setReadOnly(true);
  list->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The list is capped at 110 pixels high, so a long list scrolls instead of stretching the
  // dialog; NoWrap keeps each path on one line.
  list->setMaximumHeight(110);
  return list;
}

}  // namespace

RestoreConfirmationDialog::RestoreConfirmationDialog(const RestoreConfirmationRequest& request)
    : QDialog(request.owner), request_(request) {
  setWindowTitle(QCoreApplication::translate("Restore", "恢复数据"));
  setObjectName(QStringLiteral("restoreConfirmation"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QCoreApplication::translate("Restore", "备份文件：%1").arg(request.file), this));
  // The warning appears only for a truncated backup, and its red colour comes from the style
  // sheet.
  if (request.truncated) {
    auto* warning =
        new QLabel(QCoreApplication::translate("Restore", "备份文件不完整：最后一个记录被截断，不会写入。"), this);
    warning->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(warning);
  }
  // The folder row exists only when a destination is offered. Otherwise folder_ stays null:
  // Refresh then plans with an empty folder and decision() leaves toFolder empty.
  if (!request.suggestedFolder.isEmpty()) {
    layout->addWidget(
        new QLabel(QCoreApplication::translate("Restore", "这个备份来自 Windows，文件将写入这个文件夹之下："), this));
    auto* row = new QHBoxLayout;
    folder_ = new QLineEdit(request.suggestedFolder, this);
    auto* choose = new QPushButton(QCoreApplication::translate("Restore", "选择..."), this);
    row->addWidget(folder_);
    row->addWidget(choose);
    layout->addLayout(row);
    connect(choose, &QPushButton::clicked, this, &RestoreConfirmationDialog::ChooseFolder);
    // A folder typed by hand is re-planned when the user presses Enter or leaves the field.
    connect(folder_, &QLineEdit::editingFinished, this, &RestoreConfirmationDialog::Refresh);
  }
  summary_ = new QLabel(this);
  layout->addWidget(summary_);
  layout->addWidget(new QLabel(QCoreApplication::translate("Restore", "写入的文件夹："), this));
  folders_ = PathList(this);
  layout->addWidget(folders_);
  consentLabel_ = new QLabel(this);
  consentLabel_->setWordWrap(true);
  layout->addWidget(consentLabel_);
  consentList_ = PathList(this);
  layout->addWidget(consentList_);
  // The consent widgets are always created, because Refresh shows or hides them on each plan.
  consent_ = new QCheckBox(QCoreApplication::translate("Restore", "也写入这些文件"), this);
  layout->addWidget(consent_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QCoreApplication::translate("Restore", "恢复"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QCoreApplication::translate("Restore", "取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(480);
  // Refresh comes last because it uses every widget made above. Calling it here means the first
  // plan is shown before exec.
  Refresh();
}

void RestoreConfirmationDialog::Refresh() {
  // The plan is recomputed on every call. An empty folder means each record goes to its own place.
  RestorePlan plan = request_.plan(folder_ ? folder_->text() : QString());
  // The first number is the total written. For example, 3 created and 2 overwritten reads as 5
  // files: 3 new, 2 replaced.
  QString summary = QCoreApplication::translate("Restore", "将写入 %1 个文件：新建 %2 个，覆盖 %3 个。")
                        .arg(plan.created + plan.overwritten)
                        .arg(plan.created)
                        .arg(plan.overwritten);
  if (plan.unplaced > 0)
    summary += QCoreApplication::translate("Restore", "\n%1 个记录的路径不安全或无法放置，将跳过。").arg(plan.unplaced);
  if (plan.windowsDataRoot > 0)
    summary += QCoreApplication::translate(
                   "Restore", "\n这是 Windows 上的数据备份：%1 个文件放入本机的数据文件夹，设置中的路径随之改写。")
                   .arg(plan.windowsDataRoot);
  summary_->setText(summary);
  folders_->setPlainText(Lines(plan.folders));
  // The consent part is shown only when the plan lists files that need it.
  bool ask = !plan.needConsent.empty();
  consentLabel_->setText(
      request_.dataBackup
          ? QCoreApplication::translate(
                "Restore", "以下 %1 个文件不在程序数据文件夹内（数据备份本不该有），可疑，只在勾选后写入：")
                .arg(plan.needConsent.size())
          : QCoreApplication::translate("Restore", "以下 %1 个文件位于主文件夹之外，只在勾选后写入：")
                .arg(plan.needConsent.size()));
  consentList_->setPlainText(Lines(plan.needConsent));
  for (QWidget* part :
       {static_cast<QWidget*>(consentLabel_), static_cast<QWidget*>(consentList_), static_cast<QWidget*>(consent_)})
    part->setVisible(ask);
  // The tick only counts while the box is visible. A box ticked before a folder change hid it is
  // ignored by decision().
  consentShown_ = ask;
  // Parts were shown or hidden, so the dialog is resized to fit them.
  adjustSize();
}

void RestoreConfirmationDialog::ChooseFolder() {
  QString chosen =
      QFileDialog::getExistingDirectory(this, QCoreApplication::translate("Restore", "恢复到..."), folder_->text());
  // An empty result means the folder dialog was cancelled, so the current folder and plan are
  // kept.
  if (chosen.isEmpty()) return;
  folder_->setText(chosen);
  Refresh();
}

RestoreDecision RestoreConfirmationDialog::decision() const {
  RestoreDecision decision;
  // Closing the window or pressing Cancel both leave the result other than Accepted.
  decision.accepted = result() == QDialog::Accepted;
  decision.includeNeedingConsent = consentShown_ && consent_->isChecked();
  if (folder_) decision.toFolder = folder_->text();
  return decision;
}

RestoreDecision AskRestoreConfirmation(const RestoreConfirmationRequest& request) {
  // A set handler replaces the dialog entirely, and the request goes to it unchanged.
  if (Handler()) return Handler()(request);
  RestoreConfirmationDialog dialog(request);
  // exec blocks until the user accepts or rejects; decision() is read only after that.
  dialog.exec();
  return dialog.decision();
}

void SetRestoreConfirmationHandlerForTesting(RestoreConfirmationHandler handler) { Handler() = std::move(handler); }
