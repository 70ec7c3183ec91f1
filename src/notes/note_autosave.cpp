#include "notes/note_autosave.h"

#include "app/shell/note_saving_switch.h"
#include "notes/local_notes.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>

QString EditorTextFromRaw(QString raw) {
  for (QChar& c : raw) {
    switch (c.unicode()) {
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator:
      case 0xfdd0:  // frame markers of a rich document; a plain editor has none, but never let one through
      case 0xfdd1:
        c = QLatin1Char('\n');
        break;
      default:
        break;
    }
  }
  return raw;
}

NoteAutosave::NoteAutosave(QPlainTextEdit* editor, LocalNotes& notes, std::function<bool()> enabled, QObject* parent)
    : QObject(parent), editor_(editor), notes_(notes), enabled_(std::move(enabled)), idle_(new QTimer(this)) {
  idle_->setSingleShot(true);
  idle_->setInterval(kIdleMs);
  connect(idle_, &QTimer::timeout, this, &NoteAutosave::SaveNow);
  // Every keystroke pushes the save back: while typing goes on, nothing is copied or written.
  connect(editor_->document(), &QTextDocument::contentsChanged, this, [this] {
    ++edits_;
    if (editor_->document()->isModified()) idle_->start();
  });
}

NoteAutosave::~NoteAutosave() { Settle(); }

void NoteAutosave::SaveNow() {
  idle_->stop();
  Settle();
  if (!enabled_() || SavingNotesStopped() || !editor_->document()->isModified() || !notes_.mayOverwrite()) return;
  const QString path = notes_.SavePath();
  if (notes_.ChangedBehind()) {
    emit changedBehind(path);
    return;
  }
  notes_.EnsureSaveFolder();
  // The only work on the GUI thread besides: one copy of the document's text.
  QString raw = editor_->document()->toRawText();
  auto encode = notes_.EncoderForSave();
  auto outcome = std::make_shared<Outcome>();
  jobPath_ = path;
  jobEdit_ = edits_;
  outcome_ = outcome;
  worker_ = std::thread([this, raw = std::move(raw), encode = std::move(encode), path, outcome]() mutable {
    const QByteArray bytes = encode(EditorTextFromRaw(std::move(raw)));
    if (SavingNotesStopped()) {
      outcome->skipped = true;
    } else {
      outcome->result =
          WriteFileAtomicWithResult(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    // Takes the result on the GUI thread; when Settle() took it first, there is nothing left to do.
    // The object outlives this thread (its destructor joins it), and a call queued for an object that
    // is gone is dropped.
    QMetaObject::invokeMethod(this, [this] { Collect(/*report=*/true); }, Qt::QueuedConnection);
  });
}

// Whoever settles goes on to save or replace the note itself and reports its own failure.
void NoteAutosave::Settle() { Collect(/*report=*/false); }

void NoteAutosave::Collect(bool report) {
  if (!worker_.joinable()) return;
  worker_.join();
  const std::shared_ptr<Outcome> outcome = std::move(outcome_);
  if (outcome->skipped) return;
  if (!outcome->result.ok()) {
    if (report && !failing_) {
      failing_ = true;
      emit saveFailed(jobPath_, FileErrorReason(outcome->result.error));
    }
    return;
  }
  failing_ = false;
  notes_.NoteSavedAs(outcome->result.stamp);
  // Typing that went on during the save is still unsaved.
  if (edits_ == jobEdit_) editor_->document()->setModified(false);
}
