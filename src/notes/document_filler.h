#pragma once

#include <QObject>
#include <memory>

class NotePieceQueue;
class QPlainTextEdit;
class QTimer;

// Puts a large text into an editor a few pieces at a time between events, so the window keeps
// answering while a huge note goes in. The pieces come from a queue another thread fills; each turn
// appends the pieces waiting there for a short while and then lets the events through, and a turn
// that finds none waits for PiecesWaiting(). The filled editor is as after setPlainText: the caret at
// the start, nothing to undo, unmodified. Whoever replaces the editor's text meanwhile calls Cancel()
// first.
class DocumentFiller : public QObject {
  Q_OBJECT

 public:
  // How long one turn may append before the events get their turn; a turn appends one piece at least.
  static constexpr int kTurnMs = 20;

  explicit DocumentFiller(QPlainTextEdit* editor, QObject* parent = nullptr);

  // Empties the editor and fills it from `pieces` until the queue is drained.
  void Fill(std::shared_ptr<NotePieceQueue> pieces);
  // Pieces arrived in a queue that was empty, or the queue was closed.
  void PiecesWaiting();
  // Stops filling; the editor keeps what it holds so far.
  void Cancel();
  bool filling() const { return filling_; }
  // Share of the note in the editor, in percent.
  int percentDone() const;
  // 0 makes every turn append exactly one piece (tests that act between two turns).
  void setTurnMs(int ms) { turnMs_ = ms; }

 signals:
  // After each turn that appended pieces, once the editor has them.
  void turnDone();
  void filled();

 private:
  void FillSome();
  void Finish();

  QPlainTextEdit* editor_;
  std::shared_ptr<NotePieceQueue> pieces_;
  bool filling_ = false;
  QTimer* turnTimer_;
  int turnMs_ = kTurnMs;
};
