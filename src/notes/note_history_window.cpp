/*
 * Shows the kept versions of one note, newest first, and hands the chosen version's decoded text
 * out through versionChosen. The constructor reverses the oldest-first list so that row i of the
 * tree always matches versions_[i]. Selecting a row reads and decodes that version's file into
 * both the preview and chosenText_, and restore is enabled only when that read succeeded.
 * RestoreChosen, reached from the button or a double click, emits the text and accepts the dialog;
 * nothing is written to disk here.
 */
#include "notes/note_history_window.h"

#include "notes/note_files.h"
#include "platform/file_io.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <QCoreApplication>

namespace {

// Sizes under 1024 bytes are shown as a plain byte count; larger ones use the system locale's
// 1024-based units with one decimal.
QString SizeText(qint64 bytes) {
  return bytes < 1024 ? QCoreApplication::translate("NoteHistory", "%1 字节").arg(bytes)
                      : QLocale::system().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

}  // namespace

NoteHistoryWindow::NoteHistoryWindow(const QString& noteTitle, std::vector<NoteVersion> versions, QWidget* parent)
    : QDialog(parent), versions_(std::move(versions)) {
  setObjectName(QStringLiteral("noteHistoryWindow"));
  setWindowTitle(QCoreApplication::translate("NoteHistory", "历史版本 - %1").arg(noteTitle));
  // ShowPreview uses the row index directly as an index into versions_, so this reversal must
  // happen before the rows are built in the same order.
  std::reverse(versions_.begin(), versions_.end());

  list_ = new QTreeWidget;
  list_->setHeaderLabels(
      {QCoreApplication::translate("NoteHistory", "时间"), QCoreApplication::translate("NoteHistory", "大小")});
  list_->setRootIsDecorated(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  for (const NoteVersion& version : versions_) {
    auto* row = new QTreeWidgetItem(
        list_, {version.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), SizeText(version.size)});
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  preview_ = new QPlainTextEdit;
  preview_->setReadOnly(true);
  preview_->setPlaceholderText(
      versions_.empty()
          ? QCoreApplication::translate("NoteHistory", "这篇笔记还没有历史版本。保存改动时会留下改动前的内容。")
          : QCoreApplication::translate("NoteHistory", "选择一个版本查看内容"));
  auto* splitter = new QSplitter;
  splitter->addWidget(list_);
  splitter->addWidget(preview_);
  splitter->setStretchFactor(1, 1);

  auto* buttons = new QDialogButtonBox;
  restore_ = buttons->addButton(QCoreApplication::translate("NoteHistory", "恢复此版本"), QDialogButtonBox::AcceptRole);
  restore_->setEnabled(false);
  buttons->addButton(QCoreApplication::translate("NoteHistory", "关闭"), QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QCoreApplication::translate("NoteHistory", "笔记“%1”保存前的内容，最新的在前；恢复的版本在下次保存时写入笔记。")
          .arg(noteTitle)));
  layout->addWidget(splitter, 1);
  layout->addWidget(buttons);
  resize(720, 420);

  connect(list_, &QTreeWidget::currentItemChanged, this, &NoteHistoryWindow::ShowPreview);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &NoteHistoryWindow::RestoreChosen);
  connect(buttons, &QDialogButtonBox::accepted, this, &NoteHistoryWindow::RestoreChosen);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Making the first row current fires currentItemChanged, so the newest version is previewed and
  // restore is enabled right away; this works only because the connections above are already made.
  if (!versions_.empty()) list_->setCurrentItem(list_->topLevelItem(0));
}

void NoteHistoryWindow::ShowPreview() {
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  // Restore is disabled first, so a failed read or a cleared selection cannot emit chosenText_
  // left over from an earlier row.
  restore_->setEnabled(false);
  if (row < 0) return preview_->clear();
  int error = 0;
  const std::optional<QByteArray> bytes = ReadWholeFile(versions_[static_cast<std::size_t>(row)].path, nullptr, &error);
  if (!bytes) {
    preview_->clear();
    preview_->setPlaceholderText(
        QCoreApplication::translate("NoteHistory", "无法读取这个版本：%1").arg(FileErrorReason(error)));
    return;
  }
  chosenText_ = DecodeNoteBytes(*bytes);
  preview_->setPlainText(chosenText_);
  restore_->setEnabled(true);
}

void NoteHistoryWindow::RestoreChosen() {
  // A double click reaches this slot even when the button is disabled, for example after a failed
  // read, so the button's state is checked here too.
  if (!restore_->isEnabled()) return;
  // The decoded text itself: the preview's own plain text would turn no-break spaces into spaces.
  emit versionChosen(chosenText_);
  accept();
}
