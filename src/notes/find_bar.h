#pragma once

#include "notes/text_find.h"

#include <QWidget>
#include <deque>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShortcut;
class QTimer;
class BackgroundFind;
class ElidedLabel;

// The find bar under the editor: a find row (the text, "上一个", "下一个", the options and the count
// of matches) and a replace row shown for replacing. The matches are counted on a worker thread
// (BackgroundFind) whenever the text, the query or an option changes while the bar is open; a step
// asked for before the count is in is taken once it arrives. The work itself is text_find.h's.
class FindBar : public QWidget {
  Q_OBJECT

 public:
  explicit FindBar(QPlainTextEdit* editor, QWidget* parent = nullptr);
  ~FindBar() override;

  // Ctrl+F / Ctrl+H: shows the bar, without or with the replace row, the find box focused and
  // filled with the editor's selection when that lies on one line.
  void OpenForFind();
  void OpenForReplace();
  // F3 / Shift+F3: selects the next / previous match (opening the bar when it is closed).
  void FindNext();
  void FindPrevious();
  // Replaces the selected match and moves on to the next; with no match selected, only moves on.
  void ReplaceCurrent();
  // Replaces every match as one undoable edit.
  void ReplaceAll();
  // Esc: hides the bar and gives the editor the focus back.
  void Close();

  // What the count shows: "第 3 / 12 处", "共 12 处", "无匹配", a replace report or why a pattern failed.
  QString countText() const;
  // The matches of the latest count are in and still belong to the editor's text.
  bool countCurrent() const;
  bool replaceRowShown() const;

 signals:
  // The bar was shown or hidden, or the replace row was: the window lays itself out again.
  void heightChanged();

 private:
  enum class Pending { SelectFromCaret, Next, Previous, ReplaceCurrent, ReplaceAll };

  void BuildRows();
  void Open(bool withReplace);
  void ShowBar(bool withReplace);
  void SetReplaceRowShown(bool shown);
  FindQuery Query() const;
  void QueryChanged();
  void TextChanged();
  void StartCount();
  void EnsureCount();
  void CountArrived(quint64 revision, std::shared_ptr<const FindResult> result);
  // Queues a step or replacement: it runs once the count of the text as it is then is in.
  void Request(Pending action);
  void RunPending();
  void Run(Pending action);
  void Step(bool forward);
  void ReplaceSelectedMatch();
  void ReplaceEveryMatch();
  void SelectMatch(int index);
  void ShowCount(const QString& note = QString());
  void UpdateReplaceButtons();
  bool RefuseReadOnly();

  QPlainTextEdit* editor_;
  QLineEdit* findBox_ = nullptr;
  QLineEdit* replaceBox_ = nullptr;
  QCheckBox* regex_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QCheckBox* wholeWord_ = nullptr;
  QCheckBox* wrap_ = nullptr;
  ElidedLabel* count_ = nullptr;
  QPushButton* replace_ = nullptr;
  QPushButton* replaceAll_ = nullptr;
  bool replaceShown_ = false;
  QShortcut* editorEscape_ = nullptr;
  QTimer* recount_ = nullptr;
  QTimer* countingNotice_ = nullptr;
  BackgroundFind* finder_ = nullptr;

  quint64 revision_ = 0;  // counts the editor's text changes
  quint64 resultRevision_ = 0;
  quint64 countingRevision_ = 0;
  FindQuery countingQuery_;
  FindQuery resultQuery_;
  std::shared_ptr<const FindResult> result_;
  std::deque<Pending> pending_;
  bool ownEdit_ = false;  // the text changes by a replacement of the bar's own
  QString report_;        // what the last replace all did, shown with the count that follows it
};
