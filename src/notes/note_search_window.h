#pragma once

#include "notes/note_search.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTimer;
class QTreeView;
class NoteSearchModel;
class NoteSearchRunner;

// The window "全文搜索": a search box with "正则" and "忽略大小写", and the lines of the local notes that
// match, each as note, line number and the line with its matches marked. The list follows the box as
// the user types (a short pause first); the search runs on a worker thread and the latest one wins.
// Choosing a row (click or Enter) asks the owner to open that note at the match.
class NoteSearchWindow : public QWidget {
  Q_OBJECT

 public:
  // Typing pauses this long before a search starts.
  static constexpr int kPauseMs = 50;
  // At most this many lines are listed.
  static constexpr int kMaxLines = 10000;

  explicit NoteSearchWindow(const QString& notesFolder, QWidget* parent = nullptr);
  ~NoteSearchWindow() override;

  // Gives the search box the keyboard with its text selected, to type over it.
  void FocusSearchBox();

  QLineEdit* searchBox() const { return box_; }
  QCheckBox* regexBox() const { return regex_; }
  QCheckBox* ignoreCaseBox() const { return ignoreCase_; }
  QTreeView* resultsView() const { return results_; }
  NoteSearchModel* model() const { return model_; }
  QLabel* statusLabel() const { return status_; }
  NoteSearchRunner* runner() const { return runner_; }

 signals:
  // A row was chosen: the note's path, the line (1 for the first) and the column of the match in it.
  void resultChosen(const QString& path, int line, int column);
  // The latest search ended and its rows are all in the list.
  void searchFinished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartSearch();
  void ShowOutcome(const NoteSearchOutcome& outcome);
  void Choose(const QModelIndex& index);

  QString folder_;
  QLineEdit* box_;
  QCheckBox* regex_;
  QCheckBox* ignoreCase_;
  QTreeView* results_;
  QLabel* status_;
  NoteSearchModel* model_;
  NoteSearchRunner* runner_;
  QTimer* pause_;
};
