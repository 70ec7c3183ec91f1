#include "notes/document_filler.h"

#include "notes/note_piece_queue.h"

#include <QElapsedTimer>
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

void DocumentFiller::Fill(std::shared_ptr<NotePieceQueue> pieces) {
  Cancel();
  pieces_ = std::move(pieces);
  filling_ = true;
  // Appending is not an edit the user could undo; the undo stack starts empty once the text is in.
  editor_->document()->setUndoRedoEnabled(false);
  editor_->setPlainText(QString());
  editor_->document()->setModified(false);
  FillSome();
}

void DocumentFiller::PiecesWaiting() {
  if (filling_ && !turnTimer_->isActive()) turnTimer_->start();
}

void DocumentFiller::Cancel() {
  if (!filling_) return;
  turnTimer_->stop();
  filling_ = false;
  pieces_.reset();
  editor_->document()->setUndoRedoEnabled(true);
  editor_->document()->setModified(false);
}

int DocumentFiller::percentDone() const { return pieces_ ? pieces_->percentTaken() : 100; }

void DocumentFiller::FillSome() {
  QElapsedTimer turn;
  turn.start();
  QTextCursor end(editor_->document());
  end.movePosition(QTextCursor::End);
  bool appended = false;
  while (std::optional<NotePieceQueue::Piece> piece = pieces_->Take()) {
    if (end.position() == 0) {
      // The first piece goes in as the editor's text, which leaves the caret at the start. Appended, it
      // would carry the caret along, and a caret moved back then makes the editor measure every line
      // (a layout kept for each) the first time it goes to the end of the note.
      editor_->setPlainText(piece->text);
      end.movePosition(QTextCursor::End);
    } else {
      end.insertText(piece->text);
    }
    appended = true;
    if (turn.elapsed() >= turnMs_) {
      // More may be waiting: the next turn looks; one that finds none waits for PiecesWaiting().
      turnTimer_->start();
      emit turnDone();
      return;
    }
  }
  if (pieces_->drained()) {
    Finish();
    return;
  }
  if (appended) emit turnDone();
}

void DocumentFiller::Finish() {
  filling_ = false;
  pieces_.reset();
  QTextDocument* document = editor_->document();
  document->setUndoRedoEnabled(true);
  document->setModified(false);
  emit turnDone();
  emit filled();
}
