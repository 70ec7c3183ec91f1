#include "extras/regex_tester.h"

#include "extras/regex_results_model.h"
#include "platform/program_end.h"

#include <QHeaderView>
#include <QPointer>
#include <QThreadPool>
#include <QTreeView>

RegexTester::RegexTester(QTreeView* resultsList, QObject* parent)
    : QObject(parent), list_(resultsList), model_(new RegexResultsModel(this)), toGui_(this) {
  list_->setModel(model_);
  // A million rows of one line each: uniform heights keep scrolling and layout cheap.
  list_->setUniformRowHeights(true);
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->header()->setStretchLastSection(false);
  // A search still running when the program ends is stopped, so the end does not wait for it.
  AtProgramEnd([self = QPointer<RegexTester>(this)] {
    if (self && self->cancelCurrent_) *self->cancelCurrent_ = true;
  });
}

RegexTester::~RegexTester() {
  if (cancelCurrent_) *cancelCurrent_ = true;
}

void RegexTester::StartSearch(const QString& pattern, const QString& subject, const RegexOptions& options) {
  if (cancelCurrent_) *cancelCurrent_ = true;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  cancelCurrent_ = cancel;
  quint64 generation = ++generation_;
  // The worker only computes; the rows are handed to the GUI thread, unless the tester is gone.
  QThreadPool::globalInstance()->start([this, toGui = toGui_, generation, pattern, subject, options, cancel] {
    std::shared_ptr<const RegexMatches> matches = RegexSearch(pattern, subject, options, cancel.get());
    if (*cancel) return;
    toGui.Post([this, generation, matches] { ShowResult(generation, matches); });
  });
}

void RegexTester::ShowResult(quint64 generation, std::shared_ptr<const RegexMatches> matches) {
  if (generation != generation_) return;
  if (place_) place_(list_);
  model_->SetMatches(std::move(matches));
  list_->show();
  list_->raise();
  // Column 0 keeps its width; the others fit their contents (the view measures the visible rows).
  for (int c = 1; c < model_->columnCount(); ++c) list_->resizeColumnToContents(c);
  emit searchFinished();
}

void RegexTester::HideResults() { list_->hide(); }

QString RegexTester::SelectedRowText() const {
  QModelIndex current = list_->currentIndex();
  bool selected =
      current.isValid() && list_->selectionModel() && list_->selectionModel()->isRowSelected(current.row(), {});
  return CopyRowText(*model_, selected ? current.row() : -1);
}

QString RegexTester::AllRowsText() const { return CopyAllText(*model_); }

ResultsPlacement PlaceResults(int windowWidth, int windowHeight, int noteListWidth) {
  return {noteListWidth, windowHeight - 300, windowWidth - noteListWidth, 240};
}
