#include "notes/note_autosave.h"

#include "shell/note_saving_switch.h"
#include "notes/local_notes.h"

#include <QPlainTextEdit>
#include <QTextBlock>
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
    : QObject(parent),
      editor_(editor),
      notes_(notes),
      enabled_(std::move(enabled)),
      idle_(new QTimer(this)),
      toGui_(this) {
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
  if (notes_.SaveFileReadOnly()) {
    TellFailure(path, ReadOnlyNoteReason());
    return;
  }
  if (notes_.ChangedBehind()) {
    emit changedBehind(path);
    return;
  }
  notes_.EnsureSaveFolder();
  copying_ = Copy{editor_->document()->begin(), QString(), path, edits_};
  copying_->text.reserve(editor_->document()->characterCount());
  CopySome();
}

// The document is copied a slice at a time between events, so a large note never holds up the GUI
// thread for long; typing in between abandons the copy (the idle timer starts over).
void NoteAutosave::CopySome() {
  if (!copying_) return;
  if (copying_->edit != edits_) {
    copying_.reset();
    return;
  }
  constexpr qsizetype kSliceChars = 512 * 1024;
  qsizetype copied = 0;
  QTextBlock block = copying_->next;
  for (; block.isValid() && copied < kSliceChars; block = block.next()) {
    const QString line = block.text();
    copying_->text += line;
    copying_->text += QLatin1Char('\n');
    copied += line.size() + 1;
  }
  if (block.isValid()) {
    copying_->next = block;
    QTimer::singleShot(0, this, &NoteAutosave::CopySome);
    return;
  }
  copying_->text.chop(1);  // blocks are separated, not ended, by a line break
  Copy copy = std::move(*copying_);
  copying_.reset();
  StartWorker(std::move(copy.text), copy.path, copy.edit);
}

void NoteAutosave::StartWorker(QString raw, const QString& path, quint64 edit) {
  auto encode = notes_.EncoderForSave();
  auto outcome = std::make_shared<Outcome>();
  jobPath_ = path;
  jobEdit_ = edit;
  outcome_ = outcome;
  worker_ = std::thread([this, raw = std::move(raw), encode = std::move(encode), path, outcome]() mutable {
    const QByteArray bytes = encode(EditorTextFromRaw(std::move(raw)));
    if (SavingNotesStopped()) {
      outcome->skipped = true;
    } else {
      outcome->history = KeepVersionBeforeSave(path, bytes);
      outcome->result =
          WriteFileAtomicWithResult(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    // Takes the result on the GUI thread; when Settle() took it first, there is nothing left to do.
    // The object outlives this thread (its destructor joins it).
    toGui_.Post([this] { Collect(/*report=*/true); });
  });
}

// Whoever settles goes on to save or replace the note itself and reports its own failure; a copy not
// finished yet is not needed any more.
void NoteAutosave::Settle() {
  copying_.reset();
  Collect(/*report=*/false);
}

void NoteAutosave::Collect(bool report) {
  if (!worker_.joinable()) return;
  worker_.join();
  const std::shared_ptr<Outcome> outcome = std::move(outcome_);
  if (outcome->skipped) return;
  if (!outcome->result.ok()) {
    if (report) TellFailure(jobPath_, FileErrorReason(outcome->result.error));
    return;
  }
  failing_ = false;
  notes_.NoteSavedAs(outcome->result.stamp);
  notes_.TakeHistoryOutcome(outcome->history);
  // Typing that went on during the save is still unsaved.
  if (edits_ == jobEdit_) editor_->document()->setModified(false);
}

void NoteAutosave::TellFailure(const QString& path, const QString& reason) {
  if (failing_) return;
  failing_ = true;
  emit saveFailed(path, reason);
}
