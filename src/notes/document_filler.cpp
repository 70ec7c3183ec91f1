#include "notes/document_filler.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

DocumentFiller::DocumentFiller(QPlainTextEdit* editor, QObject* parent)
    : QObject(parent), editor_(editor), turnTimer_(new QTimer(this)) {
  // A timer rather than a posted call: posted calls go before timers, so a chain of them would keep
  // the window's own timers (the caret, the autosave, animations) waiting a turn longer.
  turnTimer_->setSingleShot(true);
  turnTimer_->setInterval(0);
  connect(turnTimer_, &QTimer::timeout, this, [this] {
    if (filling_) FillSome();
  });
}

void DocumentFiller::Fill(QStringList pieces) {
  Cancel();
  pieces_ = std::move(pieces);
  next_ = 0;
  filling_ = true;
  QTextDocument* document = editor_->document();
  // Appending is not an edit the user could undo; the undo stack starts empty once the text is in.
  document->setUndoRedoEnabled(false);
  editor_->setPlainText(pieces_.isEmpty() ? QString() : std::exchange(pieces_[0], QString()));
  next_ = 1;
  FillSome();
}

void DocumentFiller::Cancel() {
  if (!filling_) return;
  turnTimer_->stop();
  filling_ = false;
  pieces_.clear();
  editor_->document()->setUndoRedoEnabled(true);
  editor_->document()->setModified(false);
}

int DocumentFiller::percentDone() const {
  if (pieces_.isEmpty()) return 100;
  return static_cast<int>(next_ * 100 / pieces_.size());
}

void DocumentFiller::FillSome() {
  QTextDocument* document = editor_->document();
  QElapsedTimer turn;
  turn.start();
  QTextCursor end(document);
  end.movePosition(QTextCursor::End);
  while (next_ < pieces_.size()) {
    end.insertText(pieces_[next_]);
    pieces_[next_++] = QString();  // each piece is let go once the editor holds it
    if (turn.elapsed() >= turnMs_) break;
  }
  if (next_ < pieces_.size()) {
    turnTimer_->start();
    emit turnDone();
    return;
  }
  filling_ = false;
  pieces_.clear();
  document->setUndoRedoEnabled(true);
  document->setModified(false);
  emit turnDone();
  emit filled();
}
