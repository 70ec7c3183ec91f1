#pragma once

#include "platform/file_io.h"
#include "platform/gui_hand_off.h"
#include "notes/note_history.h"

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QPlainTextEdit;
class QTimer;
class LocalNotes;

// The editor's text as the notes store it: the document's own text with every block break as "\n".
// Unlike QTextDocument::toPlainText it keeps no-break spaces, and `raw` is the cheap copy of the
// document (QTextDocument::toRawText) so a large note costs the GUI thread one copy.
QString EditorTextFromRaw(QString raw);

// Saves the open local note in the background: a short while after typing stops and when asked (the
// window lost the focus). The GUI thread only copies the document's text, in slices between events;
// encoding and the atomic write run on a worker thread. A note that was not edited is never written, nor one that
// another program changed since it was opened, nor one the user was not yet let overwrite (the next save in the
// foreground asks about those), nor one the user made read-only, nor anything once saving was stopped for good. A
// failed save is reported once until a save succeeds again.
//
// Anything else that writes, opens or removes the note first calls Settle(), which waits for a save
// in progress and takes its result, so two saves never race. The destructor settles too: no worker
// outlives the object.
class NoteAutosave : public QObject {
  Q_OBJECT

 public:
  static constexpr int kIdleMs = 2000;

  // `enabled` tells whether the editor shows a local note now (not a cloud note).
  NoteAutosave(QPlainTextEdit* editor, LocalNotes& notes, std::function<bool()> enabled, QObject* parent = nullptr);
  ~NoteAutosave() override;

  // Starts a background save now when there is anything to save.
  void SaveNow();
  void Settle();
  // A save in the foreground ended: a failure there was told to the user already, so a background
  // save failing meanwhile (behind that very box) stays quiet until a save succeeds again.
  void ForegroundSaveEnded(bool saved) { failing_ = !saved; }
  bool busy() const { return copying_.has_value() || worker_.joinable(); }
  QTimer* idleTimer() const { return idle_; }

 signals:
  // A background save failed (first failure of a run of them) or found the note changed behind.
  void saveFailed(const QString& path, const QString& reason);
  void changedBehind(const QString& path);

 private:
  struct Outcome {
    WriteResult result;
    HistoryOutcome history;
    bool skipped = false;  // saving was stopped while the job waited
  };

  // Where the copy of the document stands between slices.
  struct Copy {
    QTextBlock next;
    QString text;
    QString path;
    quint64 edit = 0;
  };

  void CopySome();
  void StartWorker(QString raw, const QString& path, quint64 edit);
  void Collect(bool report);
  // Emits saveFailed for the first failure of a run of them.
  void TellFailure(const QString& path, const QString& reason);

  QPlainTextEdit* editor_;
  LocalNotes& notes_;
  std::function<bool()> enabled_;
  QTimer* idle_;
  GuiHandOff toGui_;
  std::thread worker_;
  QString jobPath_;
  quint64 jobEdit_ = 0;
  quint64 edits_ = 0;  // counts every change of the document's text
  std::shared_ptr<Outcome> outcome_;
  std::optional<Copy> copying_;
  bool failing_ = false;
};
