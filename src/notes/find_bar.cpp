#include "notes/find_bar.h"

#include "notes/background_find.h"
#include "notes/elided_label.h"
#include "notes/note_autosave.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <QCoreApplication>

namespace {

// Typing in a huge note recounts once the typing pauses, not on every key.
constexpr int kRecountAfterTypingMs = 150;
// A count that takes longer than this says it is under way.
constexpr int kCountingNoticeMs = 300;
// A line edit's natural width holds this many characters (QLineEdit::sizeHint)...
constexpr int kLineEditCharacters = 17;
// ...and a crowded find row leaves the boxes this many.
constexpr int kBoxCharactersKept = 12;

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::TabFocus);  // a click leaves the focus where the typing is
  return button;
}

// The width of a box like `box` that shows `characters` characters beside the clear button that
// typing brings up. Measured on a copy, so the box itself keeps its history and its button hidden.
int BoxWidthFor(int characters, const QLineEdit& box) {
  QLineEdit typedIn;
  typedIn.setFont(box.font());
  typedIn.setClearButtonEnabled(box.isClearButtonEnabled());
  typedIn.setText(QStringLiteral("x"));
  const QFontMetrics metrics = typedIn.fontMetrics();
  const int frame = typedIn.sizeHint().width() - metrics.horizontalAdvance(QString(kLineEditCharacters, u'x'));
  return frame + metrics.horizontalAdvance(QString(characters, u'x'));
}

QCheckBox* Option(const QString& caption, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setFocusPolicy(Qt::TabFocus);
  return box;
}

}  // namespace

FindBar::FindBar(QPlainTextEdit* editor, QWidget* parent)
    : QWidget(parent), editor_(editor), recount_(new QTimer(this)), finder_(new BackgroundFind(this)) {
  setObjectName(QStringLiteral("findBar"));
  BuildRows();
  hide();

  recount_->setSingleShot(true);
  recount_->setInterval(kRecountAfterTypingMs);
  connect(recount_, &QTimer::timeout, this, &FindBar::StartCount);
  countingNotice_ = new QTimer(this);
  countingNotice_->setSingleShot(true);
  countingNotice_->setInterval(kCountingNoticeMs);
  connect(countingNotice_, &QTimer::timeout, this,
          [this] { count_->SetWholeText(QCoreApplication::translate("FindBar", "正在计数…")); });
  connect(finder_, &BackgroundFind::found, this, &FindBar::CountArrived);

  connect(editor_, &QPlainTextEdit::textChanged, this, &FindBar::TextChanged);
  connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!isHidden() && countCurrent()) ShowCount();
  });

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &FindBar::Close);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  // Esc in the editor closes the bar too, but only while there is a bar to close.
  editorEscape_ = new QShortcut(QKeySequence(Qt::Key_Escape), editor_, this, &FindBar::Close);
  editorEscape_->setContext(Qt::WidgetShortcut);
  editorEscape_->setEnabled(false);
}

FindBar::~FindBar() = default;

void FindBar::BuildRows() {
  findBox_ = new QLineEdit(this);
  findBox_->setObjectName(QStringLiteral("findBox"));
  findBox_->setPlaceholderText(QCoreApplication::translate("FindBar", "查找"));
  findBox_->setAccessibleName(QCoreApplication::translate("FindBar", "查找内容"));
  findBox_->setClearButtonEnabled(true);
  QPushButton* previous = Button(QCoreApplication::translate("FindBar", "上一个"), "findPrevious", this);
  QPushButton* next = Button(QCoreApplication::translate("FindBar", "下一个"), "findNext", this);
  regex_ = Option(QCoreApplication::translate("FindBar", "正则"), "findRegex", this);
  matchCase_ = Option(QCoreApplication::translate("FindBar", "区分大小写"), "findMatchCase", this);
  wholeWord_ = Option(QCoreApplication::translate("FindBar", "全字匹配"), "findWholeWord", this);
  wrap_ = Option(QCoreApplication::translate("FindBar", "循环"), "findWrap", this);
  wrap_->setChecked(true);
  count_ = new ElidedLabel(this);
  count_->setObjectName(QStringLiteral("findCount"));
  count_->setTextFormat(Qt::PlainText);
  count_->setAccessibleDescription(QCoreApplication::translate("FindBar", "查找结果：匹配的个数"));
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("findClose"));
  close->setText(QStringLiteral("×"));
  close->setToolTip(QCoreApplication::translate("FindBar", "关闭 (Esc)"));
  close->setAccessibleName(QCoreApplication::translate("FindBar", "关闭查找栏"));
  close->setAutoRaise(true);
  close->setFocusPolicy(Qt::NoFocus);

  replaceBox_ = new QLineEdit(this);
  replaceBox_->setObjectName(QStringLiteral("replaceBox"));
  replaceBox_->setAccessibleName(QCoreApplication::translate("FindBar", "替换为"));
  replaceBox_->setPlaceholderText(QCoreApplication::translate("FindBar", "替换为（正则可用 $1 引用分组）"));
  replaceBox_->setToolTip(replaceBox_->placeholderText());  // whole, where the box is too short for it
  replace_ = Button(QCoreApplication::translate("FindBar", "替换"), "replaceOne", this);
  replaceAll_ = Button(QCoreApplication::translate("FindBar", "全部替换"), "replaceAll", this);

  // The boxes one above the other, the buttons of both rows in the same columns. The boxes and the
  // room after the options stretch; the count takes its natural width while the row has it. On a
  // crowded row (a narrow window, longer English captions) the boxes keep room for about a dozen
  // characters and the count gives way, showing what fits with the whole text as its tooltip.
  auto* options = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{regex_, matchCase_, wholeWord_, wrap_}) options->addWidget(w);
  options->addStretch();
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(2);
  grid->addWidget(findBox_, 0, 0);
  grid->addWidget(previous, 0, 1);
  grid->addWidget(next, 0, 2);
  grid->addLayout(options, 0, 3);
  grid->addWidget(count_, 0, 4);
  grid->addWidget(close, 0, 5);
  grid->addWidget(replaceBox_, 1, 0);
  grid->addWidget(replace_, 1, 1);
  grid->addWidget(replaceAll_, 1, 2);
  findBox_->setMinimumWidth(BoxWidthFor(kBoxCharactersKept, *findBox_));
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(3, 2);
  SetReplaceRowShown(false);

  connect(findBox_, &QLineEdit::textChanged, this, &FindBar::QueryChanged);
  for (QCheckBox* box : {regex_, matchCase_, wholeWord_})
    connect(box, &QCheckBox::toggled, this, &FindBar::QueryChanged);
  connect(findBox_, &QLineEdit::returnPressed, this, &FindBar::FindNext);
  auto* backwards = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Return), findBox_, this, &FindBar::FindPrevious);
  backwards->setContext(Qt::WidgetShortcut);
  connect(previous, &QPushButton::clicked, this, &FindBar::FindPrevious);
  connect(next, &QPushButton::clicked, this, &FindBar::FindNext);
  connect(close, &QPushButton::clicked, this, &FindBar::Close);
  connect(replaceBox_, &QLineEdit::returnPressed, this, &FindBar::ReplaceCurrent);
  connect(replace_, &QPushButton::clicked, this, &FindBar::ReplaceCurrent);
  connect(replaceAll_, &QPushButton::clicked, this, &FindBar::ReplaceAll);
}

void FindBar::OpenForFind() { Open(false); }
void FindBar::OpenForReplace() { Open(true); }

void FindBar::Open(bool withReplace) {
  ShowBar(withReplace);
  // A selection on one line is what the user wants to find (in regex mode it would be a pattern).
  const QString selected = editor_->textCursor().selectedText();
  if (!selected.isEmpty() && !regex_->isChecked() && !selected.contains(QChar::ParagraphSeparator) &&
      !selected.contains(QChar::LineSeparator) && selected != findBox_->text()) {
    findBox_->setText(selected);
    pending_.clear();  // the selection is the match already
  }
  (withReplace && !findBox_->text().isEmpty() ? replaceBox_ : findBox_)->setFocus();
  findBox_->selectAll();
}

void FindBar::ShowBar(bool withReplace) {
  const bool wasHidden = isHidden();
  if (wasHidden || replaceShown_ != withReplace) {
    SetReplaceRowShown(withReplace);
    show();
    emit heightChanged();
  }
  editorEscape_->setEnabled(true);
  UpdateReplaceButtons();
  if (wasHidden) StartCount();
}

void FindBar::Close() {
  if (isHidden()) return;
  finder_->Cancel();
  recount_->stop();
  countingNotice_->stop();
  pending_.clear();
  editorEscape_->setEnabled(false);
  hide();
  editor_->setFocus();
  emit heightChanged();
}

FindQuery FindBar::Query() const {
  return {findBox_->text(), regex_->isChecked(), matchCase_->isChecked(), wholeWord_->isChecked()};
}

bool FindBar::countCurrent() const { return result_ && resultRevision_ == revision_ && resultQuery_ == Query(); }

bool FindBar::replaceRowShown() const { return !isHidden() && replaceShown_; }

void FindBar::SetReplaceRowShown(bool shown) {
  replaceShown_ = shown;
  for (QWidget* w : std::initializer_list<QWidget*>{replaceBox_, replace_, replaceAll_}) w->setVisible(shown);
}

QString FindBar::countText() const { return count_->text(); }

// Typing in the find box or changing an option finds again from where the selection begins, so the
// match grows with the typing.
void FindBar::QueryChanged() {
  pending_.clear();
  if (isHidden()) return;  // counted when the bar opens
  if (!findBox_->text().isEmpty()) pending_.push_back(Pending::SelectFromCaret);
  StartCount();
}

void FindBar::TextChanged() {
  ++revision_;
  // A replacement asked for the text as it was: after someone else's edit (typing, another note
  // opened) it might change what the user never saw, so it is dropped. Steps still run.
  if (!ownEdit_)
    std::erase_if(pending_, [](Pending p) { return p == Pending::ReplaceCurrent || p == Pending::ReplaceAll; });
  if (!isHidden()) recount_->start();
}

void FindBar::StartCount() {
  recount_->stop();
  const FindQuery query = Query();
  if (query.pattern.isEmpty()) {
    finder_->Cancel();
    countingNotice_->stop();
    result_ = std::make_shared<const FindResult>();
    resultRevision_ = revision_;
    resultQuery_ = query;
    pending_.clear();
    ShowCount();
    return;
  }
  // The document's own characters, one per cursor position (toPlainText would change no-break spaces).
  countingRevision_ = revision_;
  finder_->Start(query, EditorTextFromRaw(editor_->document()->toRawText()), revision_);
  countingQuery_ = query;
  if (!countingNotice_->isActive()) countingNotice_->start();
}

// The count wanted: arrives for the editor's current text, or is counted again.
void FindBar::EnsureCount() {
  if (finder_->running() && countingRevision_ == revision_ && countingQuery_ == Query()) return;
  StartCount();
}

void FindBar::CountArrived(quint64 revision, std::shared_ptr<const FindResult> result) {
  // The text changed while it was counted: the recount that change started will report.
  if (revision != revision_) {
    if (!recount_->isActive()) StartCount();
    return;
  }
  countingNotice_->stop();
  result_ = std::move(result);
  resultRevision_ = revision;
  resultQuery_ = countingQuery_;
  const QString report = std::exchange(report_, QString());
  ShowCount(report);
  RunPending();
}

void FindBar::Request(Pending action) {
  pending_.push_back(action);
  RunPending();
}

// In the order asked; an action that changes the text waits, with the rest, for the recount.
void FindBar::RunPending() {
  while (!pending_.empty()) {
    if (!countCurrent()) return EnsureCount();
    const Pending action = pending_.front();
    pending_.pop_front();
    Run(action);
  }
}

void FindBar::Run(Pending action) {
  switch (action) {
    case Pending::SelectFromCaret: {
      const int start = editor_->textCursor().selectionStart();
      const FindStep step = NextMatch(result_->matches, start, start, wrap_->isChecked());
      if (step.index >= 0) SelectMatch(step.index);
      return ShowCount();
    }
    case Pending::Next:
      return Step(true);
    case Pending::Previous:
      return Step(false);
    case Pending::ReplaceCurrent:
      return ReplaceSelectedMatch();
    case Pending::ReplaceAll:
      return ReplaceEveryMatch();
  }
}

void FindBar::FindNext() {
  if (findBox_->text().isEmpty()) return OpenForFind();
  ShowBar(replaceRowShown());
  Request(Pending::Next);
}

void FindBar::FindPrevious() {
  if (findBox_->text().isEmpty()) return OpenForFind();
  ShowBar(replaceRowShown());
  Request(Pending::Previous);
}

void FindBar::ReplaceCurrent() { Request(Pending::ReplaceCurrent); }

void FindBar::ReplaceAll() { Request(Pending::ReplaceAll); }

void FindBar::Step(bool forward) {
  const QTextCursor cursor = editor_->textCursor();
  const bool wrap = wrap_->isChecked();
  const FindStep step = forward ? NextMatch(result_->matches, cursor.selectionStart(), cursor.selectionEnd(), wrap)
                                : PreviousMatch(result_->matches, cursor.selectionStart(), cursor.selectionEnd(), wrap);
  if (step.index < 0) {
    if (result_->matches.empty()) return ShowCount();
    return ShowCount(forward ? QCoreApplication::translate("FindBar", "已到末尾")
                             : QCoreApplication::translate("FindBar", "已到开头"));
  }
  SelectMatch(step.index);
  ShowCount(!step.wrapped ? QString()
            : forward     ? QCoreApplication::translate("FindBar", "已回到开头")
                          : QCoreApplication::translate("FindBar", "已回到末尾"));
}

void FindBar::SelectMatch(int index) {
  const FoundMatch& match = result_->matches[static_cast<size_t>(index)];
  QTextCursor cursor = editor_->textCursor();
  cursor.setPosition(static_cast<int>(match.start));
  cursor.setPosition(static_cast<int>(match.start + match.length), QTextCursor::KeepAnchor);
  editor_->setTextCursor(cursor);  // scrolls the match into view
}

void FindBar::ReplaceSelectedMatch() {
  if (RefuseReadOnly()) return;
  QTextCursor cursor = editor_->textCursor();
  const int index = MatchAtSelection(result_->matches, cursor.selectionStart(), cursor.selectionEnd());
  // Nothing chosen yet: the first press shows which match the next one replaces.
  if (index < 0) return Step(true);
  ownEdit_ = true;
  cursor.insertText(ReplacementText(*result_, index, replaceBox_->text()));
  ownEdit_ = false;
  editor_->setTextCursor(cursor);
  // On to the next match in the text as it is now, before anything asked later.
  pending_.push_front(Pending::Next);
  StartCount();
}

void FindBar::ReplaceEveryMatch() {
  if (RefuseReadOnly()) return;
  if (!result_->error.isEmpty() || result_->matches.empty()) return ShowCount();
  const bool more = result_->capped;
  ownEdit_ = true;
  const int replaced = ReplaceAllMatches(*editor_->document(), *result_, replaceBox_->text());
  ownEdit_ = false;
  // The recount that follows shows what is left; the report goes with it.
  report_ = more ? QCoreApplication::translate("FindBar", "已替换 %1 处，还有更多").arg(replaced)
                 : QCoreApplication::translate("FindBar", "已替换 %1 处").arg(replaced);
  StartCount();
}

bool FindBar::RefuseReadOnly() {
  UpdateReplaceButtons();
  if (!editor_->isReadOnly()) return false;
  count_->SetWholeText(QCoreApplication::translate("FindBar", "只读笔记，不能替换"));
  return true;
}

void FindBar::UpdateReplaceButtons() {
  const bool writable = !editor_->isReadOnly();
  replace_->setEnabled(writable);
  replaceAll_->setEnabled(writable);
}

void FindBar::ShowCount(const QString& note) {
  UpdateReplaceButtons();
  QString text;
  if (!result_ || findBox_->text().isEmpty()) {
    text.clear();
  } else if (!result_->error.isEmpty()) {
    text = result_->error;
  } else if (result_->matches.empty()) {
    text = QCoreApplication::translate("FindBar", "无匹配");
  } else {
    const QString total =
        QString::number(result_->matches.size()) + (result_->capped ? QStringLiteral("+") : QString());
    const QTextCursor cursor = editor_->textCursor();
    const int index = MatchAtSelection(result_->matches, cursor.selectionStart(), cursor.selectionEnd());
    text = index >= 0 ? QCoreApplication::translate("FindBar", "第 %1 / %2 处").arg(index + 1).arg(total)
                      : QCoreApplication::translate("FindBar", "共 %1 处").arg(total);
  }
  if (!note.isEmpty())
    text = text.isEmpty() ? note : QCoreApplication::translate("FindBar", "%1（%2）").arg(text, note);
  count_->SetWholeText(text);
}
