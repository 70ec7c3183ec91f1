#pragma once

#include "objects/regex_object.h"
#include "platform/gui_hand_off.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QTreeView;
class RegexResultsModel;

// The regex tester's search and its results list. A search runs on a worker thread over a copy of the
// editor's text; its rows reach the list on the GUI thread. A newer search cancels an older one, and
// the rows of an older one that still arrive are dropped, so two quick presses never mix rows.
class RegexTester : public QObject {
  Q_OBJECT

 public:
  // `resultsList` is the main window's results list; the tester gives it its model.
  explicit RegexTester(QTreeView* resultsList, QObject* parent = nullptr);
  ~RegexTester() override;

  // "开始匹配": searches `subject` for `pattern` with the three check boxes; returns at once.
  // `place` runs on the GUI thread before the rows are shown (it puts the list in its place).
  void StartSearch(const QString& pattern, const QString& subject, const RegexOptions& options);
  // Closing the tool window hides the list; its rows stay until the next search.
  void HideResults();

  RegexResultsModel* model() const { return model_; }
  QTreeView* resultsList() const { return list_; }
  // Places the list before it is shown: below the editor, to the right of the note list.
  void SetPlacement(std::function<void(QTreeView*)> place) { place_ = std::move(place); }

  // The selected row's text for "复制整行" and the whole list's for "复制全部".
  QString SelectedRowText() const;
  QString AllRowsText() const;

 signals:
  // A search's rows are in the list (also for a rejected pattern, which gives none).
  void searchFinished();

 private:
  void ShowResult(quint64 generation, std::shared_ptr<const RegexMatches> matches);

  QTreeView* list_;
  RegexResultsModel* model_;
  std::function<void(QTreeView*)> place_;
  quint64 generation_ = 0;
  std::shared_ptr<std::atomic<bool>> cancelCurrent_;
  GuiHandOff toGui_;
};

// Where the results list goes on the main window: top = window height - 300, height 240,
// left = note list width, width = window width - note list width.
struct ResultsPlacement {
  int left, top, width, height;
};
ResultsPlacement PlaceResults(int windowWidth, int windowHeight, int noteListWidth);
