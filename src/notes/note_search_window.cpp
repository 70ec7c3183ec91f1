/*
 * Builds the search window: the box and the two check boxes feed StartSearch, which empties the
 * model and starts the runner, whose batches are appended to the model as they arrive and whose
 * outcome becomes the status text. Typing restarts a single-shot timer, so a search starts only
 * after a pause, while a toggled check box searches at once. MatchDelegate paints column 2 with
 * the ranges the model gives through kRangesRole, and choosing a row emits the note's path, line
 * and column.
 */
#include "notes/note_search_window.h"

#include "notes/note_search_model.h"
#include "notes/note_search_runner.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace {

// Paints a line of the results with its matches on a marked background.
class MatchDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The text is taken out so the style draws only the background and selection; QTextLayout
    // draws it afterwards with the marks.
    const QString text = item.text;
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);  // background and selection

    // Ranges are in UTF-16 units, as QTextLayout counts; the model's one space per tab keeps them
    // in place.
    QList<QTextLayout::FormatRange> marks;
    for (const NoteSearchRange& range : index.data(NoteSearchModel::kRangesRole).value<QList<NoteSearchRange>>()) {
      QTextLayout::FormatRange mark;
      mark.start = static_cast<int>(range.start);
      mark.length = static_cast<int>(range.length);
      mark.format.setBackground(QColor(255, 214, 64));
      mark.format.setForeground(Qt::black);
      marks << mark;
    }
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    QTextLayout layout(text, item.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.setFormats(marks);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width far beyond any row keeps the text on one line; the clip rectangle cuts what does not
    // fit.
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    painter->save();
    painter->setClipRect(area);
    const bool selected = item.state & QStyle::State_Selected;
    // Unmarked text follows the selection's colours; marked parts keep black on their own
    // background.
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Centres the line in the cell: an area 24 high with a layout 16 high starts 4 below its top.
    const qreal top = area.top() + (area.height() - layout.boundingRect().height()) / 2;
    layout.draw(painter, QPointF(area.left(), top));
    painter->restore();
  }
};

}  // namespace

NoteSearchWindow::NoteSearchWindow(const QString& notesFolder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      folder_(notesFolder),
      box_(new QLineEdit(this)),
      regex_(new QCheckBox(QCoreApplication::translate("NoteSearch", "正则"), this)),
      ignoreCase_(new QCheckBox(QCoreApplication::translate("NoteSearch", "忽略大小写"), this)),
      results_(new QTreeView(this)),
      status_(new QLabel(this)),
      model_(new NoteSearchModel(this)),
      runner_(new NoteSearchRunner(this)),
      pause_(new QTimer(this)) {
  setWindowTitle(QCoreApplication::translate("NoteSearch", "全文搜索"));
  // Closing deletes the window, and with it its child runner, whose destructor cancels and joins
  // its workers.
  setAttribute(Qt::WA_DeleteOnClose);
  box_->setObjectName(QStringLiteral("searchBox"));
  box_->setPlaceholderText(QCoreApplication::translate("NoteSearch", "搜索全部本地笔记"));
  box_->setClearButtonEnabled(true);
  results_->setObjectName(QStringLiteral("searchResults"));
  results_->setModel(model_);
  results_->setItemDelegateForColumn(2, new MatchDelegate(results_));
  results_->setRootIsDecorated(false);
  results_->setUniformRowHeights(true);  // thousands of one-line rows stay cheap
  results_->setSelectionBehavior(QAbstractItemView::SelectRows);
  results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results_->header()->setStretchLastSection(true);
  results_->setColumnWidth(0, 140);
  results_->setColumnWidth(1, 50);
  status_->setObjectName(QStringLiteral("searchStatus"));
  // Plain text, so a file name or message is never read as markup.
  status_->setTextFormat(Qt::PlainText);

  auto* options = new QHBoxLayout;
  options->addWidget(regex_);
  options->addWidget(ignoreCase_);
  options->addStretch();
  options->addWidget(status_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box_);
  layout->addLayout(options);
  layout->addWidget(results_);
  resize(640, 420);

  pause_->setSingleShot(true);
  pause_->setInterval(kPauseMs);
  connect(pause_, &QTimer::timeout, this, &NoteSearchWindow::StartSearch);
  // Every keystroke restarts the timer; only kPauseMs without typing lets timeout start a search.
  connect(box_, &QLineEdit::textChanged, pause_, qOverload<>(&QTimer::start));
  connect(regex_, &QCheckBox::toggled, this, &NoteSearchWindow::StartSearch);
  connect(ignoreCase_, &QCheckBox::toggled, this, &NoteSearchWindow::StartSearch);
  connect(box_, &QLineEdit::returnPressed, this, [this] {
    // Enter in the box goes to the first row, as a quick way to the best guess.
    if (pause_->isActive() || model_->rowCount() == 0) return;
    Choose(model_->index(0, 0));
  });
  // The filter takes Down in the box (see eventFilter).
  box_->installEventFilter(this);
  connect(runner_, &NoteSearchRunner::notesFound, this, [this](const QList<NoteSearchHits>& notes) {
    model_->Append(notes);
    status_->setText(QCoreApplication::translate("NoteSearch", "正在搜索… %1 行").arg(model_->rowCount()));
  });
  connect(runner_, &NoteSearchRunner::finished, this, &NoteSearchWindow::ShowOutcome);
  connect(results_, &QAbstractItemView::activated, this, &NoteSearchWindow::Choose);
  connect(results_, &QAbstractItemView::clicked, this, &NoteSearchWindow::Choose);
}

NoteSearchWindow::~NoteSearchWindow() = default;

void NoteSearchWindow::FocusSearchBox() {
  box_->setFocus();
  box_->selectAll();
}

// Down in the search box goes on to the results, so a line can be chosen without the mouse.
bool NoteSearchWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
      model_->rowCount() > 0) {
    results_->setFocus();
    // A row already current is kept, so returning to the list resumes where it was.
    if (!results_->currentIndex().isValid()) results_->setCurrentIndex(model_->index(0, 0));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void NoteSearchWindow::StartSearch() {
  // Stopped so a pending timeout does not search again right after a toggle.
  pause_->stop();
  // Cleared before Start; batches of older searches never reach the model, as the runner drops
  // them by generation.
  model_->Clear();
  NoteSearchQuery query{box_->text(), regex_->isChecked(), ignoreCase_->isChecked()};
  NoteSearchLimits limits;
  limits.totalLines = kMaxLines;
  runner_->Start(folder_, query, limits);
  // An empty text only cancels, so no progress is shown.
  status_->setText(query.text.isEmpty() ? QString() : QCoreApplication::translate("NoteSearch", "正在搜索…"));
}

void NoteSearchWindow::ShowOutcome(const NoteSearchOutcome& outcome) {
  QString text =
      QCoreApplication::translate("NoteSearch", "%1 篇笔记，%2 行").arg(outcome.notesWithHits).arg(outcome.lines);
  // A bad pattern's message replaces the counts; any other message is added after them; no lines
  // and no message shows "没有找到".
  if (outcome.status == NoteSearchStatus::BadPattern)
    text = outcome.message;
  else if (!outcome.message.isEmpty())
    text += QCoreApplication::translate("NoteSearch", "（%1）").arg(outcome.message);
  else if (outcome.lines == 0)
    text = QCoreApplication::translate("NoteSearch", "没有找到");
  status_->setText(text);
  emit searchFinished();
}

void NoteSearchWindow::Choose(const QModelIndex& index) {
  const NoteSearchHits* note = model_->NoteOf(index.row());
  const NoteSearchLine* line = model_->LineOf(index.row());
  if (!note || !line) return;
  QString path = folder_;
  // The folder may come with or without a trailing slash; one is added so the file name joins it.
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  // column() adds the shown part's start, so a cut long line still gives the column in the whole
  // line.
  emit resultChosen(path + note->fileName, line->number, static_cast<int>(line->column()));
}
