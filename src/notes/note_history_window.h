#pragma once

#include "notes/note_history.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// "历史版本": the kept versions of one note, newest first, by time and size, with a preview of the
// chosen one decoded as the note store reads a note. "恢复此版本" hands the version's text on and
// closes the window; nothing is written here (the editor takes it as an edit, saved by the next save).
class NoteHistoryWindow : public QDialog {
  Q_OBJECT

 public:
  NoteHistoryWindow(const QString& noteTitle, std::vector<NoteVersion> versions, QWidget* parent = nullptr);

  QTreeWidget* versionList() const { return list_; }
  QPlainTextEdit* preview() const { return preview_; }
  QPushButton* restoreButton() const { return restore_; }

 signals:
  // The chosen version's text ("\n" line breaks).
  void versionChosen(const QString& text);

 private:
  void ShowPreview();
  void RestoreChosen();

  std::vector<NoteVersion> versions_;  // newest first, as the rows
  QString chosenText_;                 // the previewed version's text
  QTreeWidget* list_;
  QPlainTextEdit* preview_;
  QPushButton* restore_;
};
