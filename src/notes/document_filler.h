#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

class QPlainTextEdit;
class QTimer;

// Puts a large text into an editor a few pieces at a time between events, so the window keeps
// answering while a huge note goes in. Each turn appends pieces for a short while and then lets the
// events through; the first turn shows the top of the text. The filled editor is as after
// setPlainText: the caret at the start, nothing to undo, unmodified. Whoever replaces the editor's
// text meanwhile calls Cancel() first.
class DocumentFiller : public QObject {
  Q_OBJECT

 public:
  // How long one turn may append before the events get their turn; a turn appends one piece at least.
  static constexpr int kTurnMs = 20;

  explicit DocumentFiller(QPlainTextEdit* editor, QObject* parent = nullptr);

  void Fill(QStringList pieces);
  // Stops filling; the editor keeps what it holds so far.
  void Cancel();
  bool filling() const { return filling_; }
  // Share of the text in the editor, in percent.
  int percentDone() const;
  // 0 makes every turn append exactly one piece (tests that act between two turns).
  void setTurnMs(int ms) { turnMs_ = ms; }

 signals:
  // After each turn, once the editor has the pieces of that turn.
  void turnDone();
  void filled();

 private:
  void FillSome();

  QPlainTextEdit* editor_;
  QStringList pieces_;
  qsizetype next_ = 0;
  bool filling_ = false;
  QTimer* turnTimer_;
  int turnMs_ = kTurnMs;
};
