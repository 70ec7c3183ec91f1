#include "notes/document_filler.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

DocumentFiller::DocumentFiller(QPlainTextEdit* editor, QObject* parent) : QObject(parent), editor_(editor) {}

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
  ++generation_;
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
  const quint64 generation = generation_;
  if (next_ < pieces_.size()) {
    QTimer::singleShot(0, this, [this, generation] {
      if (generation == generation_ && filling_) FillSome();
    });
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
