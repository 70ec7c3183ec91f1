#pragma once

#include "platform/file_io.h"

#include <QByteArray>
#include <QString>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "notes/note_files.h"

struct HistoryOutcome;
class NotePieceQueue;

// What the user chose when the note on disk was changed by another program since it was opened.
enum class ChangedNoteChoice {
  Overwrite,   // write the editor's text over it
  KeepTheirs,  // drop the edit; the file stays as the other program left it
  Stay,        // neither: the note stays open with the edit, whatever was about to happen does not
};

// Whether a save may ask the user. Unattended saves (a signal, the session's end) never ask: where a
// save fails or would overwrite another program's change, the text goes to a recovery copy instead.
enum class SaveMode { Asking, Unattended };

// What the local note store needs from the window that shows it. The main window implements it;
// tests give a plain object.
class NoteView {
 public:
  virtual ~NoteView() = default;
  // The editor's whole text (any line breaks; it is written with CR LF).
  virtual QString EditorText() const = 0;
  // Replaces the editor's text; the editor counts as unedited afterwards.
  virtual void ShowNoteText(const QString& text) = 0;
  // True when the editor was changed since ShowNoteText or MarkSaved.
  virtual bool EditorEdited() const = 0;
  virtual void MarkSaved() = 0;
  // Replaces every row by one row per file name of `folder`, in order.
  virtual void ShowNoteRows(const QString& folder, const QStringList& fileNames) = 0;
  virtual void AppendNoteRow(const QString& folder, const QString& fileName) = 0;
  // Status bar part 0.
  virtual void ShowNoteName(const QString& name) = 0;
  // "输入提示" / "请输入文件名"; nullopt when cancelled.
  virtual std::optional<QString> AskNoteName() = 0;
  // "打开文件"; nullopt when cancelled.
  virtual std::optional<QString> AskFileToOpen() = 0;
  virtual void OpenFolder(const QString& folder) = 0;
  // A note that would not be written back as it was read: the editor takes no typing and the status
  // bar says why, or (false) the editor is an ordinary one again.
  virtual void ShowNoteReadOnly(bool readOnly) = 0;
  // The note's file is one the user made read-only (its own mode): the editor takes no typing and the
  // status bar says so, or (false) that reason is gone. No save could write it, so nobody is asked to
  // edit it anyway.
  virtual void ShowNoteFileReadOnly(bool readOnly) { Q_UNUSED(readOnly); }
  // Asked once per such note and session when it opens; true lets the user edit it, and saving
  // then overwrites the file.
  virtual bool AskToEditNoteAnyway(const QString& path) = 0;
  // Asked before a save would overwrite such a note the user was not let edit (its text was replaced
  // by a command); true overwrites it.
  virtual bool AskToOverwriteNote(const QString& path) = 0;
  // A save failed: tells the user which file and why (the edit stays in the editor).
  virtual void ReportSaveFailure(const QString& path, const QString& reason) = 0;
  // The note was changed on disk behind the program since it was opened.
  virtual ChangedNoteChoice AskAboutChangedNote(const QString& path) = 0;
  // A listed note whose file name is in another encoding, listed as `row`, is about to open: true lets
  // its file be renamed to `newName` (the name as read) and opened, false leaves it as it is, unopened.
  virtual bool AskToRenameForeignNote(const QString& row, const QString& newName) {
    Q_UNUSED(row);
    Q_UNUSED(newName);
    return false;
  }
  // Renaming such a note failed: it keeps its name and is not opened.
  virtual void ReportRenameFailure(const QString& row, const QString& newName, const QString& reason) {
    Q_UNUSED(row);
    Q_UNUSED(newName);
    Q_UNUSED(reason);
  }
  // A file to open whose name came in another encoding than the file system's, so the program cannot
  // reach it by that name: it is not opened.
  virtual void ReportUndecodableName(const QString& path) { Q_UNUSED(path); }
  // Waits for a save running in the background, so the next step sees the file as it left it.
  virtual void SettleBackgroundSave() {}
  // The editor is about to show the note at `path` (empty: none; edits then go to the temp note), so
  // the view can follow what other programs do to that file.
  virtual void NoteFileOpened(const QString& path) { Q_UNUSED(path); }
  // A view that can take a note's text in pieces over a while says so; large notes are then read on a
  // worker thread. The editor is emptied and takes no typing while the text comes in from the queue
  // (ShowNoteTextInPieces), told when pieces arrive in it (NotePiecesWaiting); the editor counts as
  // unedited until the last piece is in.
  virtual bool TakesTextInPieces() const { return false; }
  virtual void ShowNoteTextInPieces(std::shared_ptr<NotePieceQueue> pieces) { Q_UNUSED(pieces); }
  virtual void NotePiecesWaiting() {}
  // The note was saved but its earlier content could not be kept in the history (said once until a
  // version is kept again).
  virtual void ShowHistoryProblem(const QString& reason) { Q_UNUSED(reason); }
};

// The reason a save gives for a note file the user made read-only.
QString ReadOnlyNoteReason();

class BackgroundNoteRead;
struct NoteReadEnd;

// The local note store: the current note path, opening a note into the view and saving the view's
// text back. A note is saved only when the editor was edited since it was opened, so clicking through
// the list never rewrites a file. A note is written back in the encoding and with the line breaks it
// was read with; one whose bytes would not survive that opens read-only and is overwritten only when
// the user says so.
class LocalNotes {
 public:
  // Notes from this size on are read in the background when the view can take text in pieces.
  static constexpr qint64 kBackgroundReadBytes = 1024 * 1024;

  explicit LocalNotes(NoteView& view);
  ~LocalNotes();

  QString currentPath() const { return currentPath_; }
  void setCurrentPath(const QString& path) { currentPath_ = path; }
  // The path a save writes to: the current note, or the temp note when none is open.
  QString SavePath() const;
  // The file at SavePath() is one the user made read-only (its own mode): no save replaces it.
  bool SaveFileReadOnly() const;
  // The file's mode was changed since the note was opened (made read-only or writable again): opening
  // the note again shows it as it now is.
  bool ReadOnlyChangedBehind() const { return fileReadOnly_ != SaveFileReadOnly(); }

  // Lists the "*.txt" files of the local-notes folder by name into the view and opens the current note.
  void ListLocalNotes();
  // Lists the notes again when the folder's notes are no longer the rows shown (made, removed or
  // renamed behind the program); nothing is opened, saved or read, so the open note and its edits stay
  // as they are. True when the rows were replaced.
  bool RelistLocalNotes();
  // Reads the current note into the editor (a missing file opens as an empty text). A large note is
  // still being read when this returns (reading()); nothing is saved until it is in the editor.
  void OpenCurrentNote();
  bool reading() const;
  // The note being read is not wanted any more (the editor goes to a cloud note).
  void CancelReading();
  // How the open note is written back.
  NoteFormat openFormat() const { return format_; }
  // Writes the editor to SavePath() when it was edited. True when the caller may go on replacing the
  // editor (saved, nothing to save, or the user let the edit go); false when it must stop: the write
  // failed (the user was told) or the user chose to stay. When the note was changed on disk since it
  // was opened, the user is asked first; a note removed behind the program is simply written again.
  // Unattended, nobody is asked: a failed or refused save writes a recovery copy, and the result is
  // true once the text is safe somewhere. Nothing is written once saving was stopped for good
  // (note_saving_switch.h), nor over a note file the user made read-only (the save fails).
  bool SaveSnapshot(SaveMode mode = SaveMode::Asking);
  // A row was chosen (empty folder and name: none): save, then open the chosen note. False (nothing
  // opened) when the save stopped it. A note whose file name is in another encoding is opened only
  // once the user let it be renamed to the name as read, and the rename went through; the rows are
  // then listed again.
  bool SelectNote(const QString& folder, const QString& fileName);
  // "新建文件": asks for a name and creates an empty note; an existing note of that name is opened
  // instead, never emptied.
  void NewNote();
  // "打开文件": saves, then opens any file in place (it does not join the list).
  void OpenExternalFile();
  // Opens `path` as "打开文件" does once the file is chosen; false (nothing opened) when the save of
  // the open note stopped it, or when the path names no file and holds U+FFFD (a name in another
  // encoding, garbled on the way: the user is told).
  bool OpenFile(const QString& path);

  // For a save made elsewhere (in the background): what turns the editor's text into the note's
  // bytes, safe to call on another thread, and whether the note on disk is still the one opened.
  std::function<QByteArray(const QString& text)> EncoderForSave() const;
  bool ChangedBehind() const;
  // False while the open note would not survive a save and the user has not said to overwrite it.
  bool mayOverwrite() const { return mayOverwrite_; }
  // Creates the folder of SavePath() again when it is one of the program's own and was removed.
  void EnsureSaveFolder() const;
  // A background save of SavePath() succeeded with this stamp.
  void NoteSavedAs(const FileStamp& stamp) { openedStamp_ = stamp; }
  // The last recovery copy written by an unattended save (empty: none).
  QString recoveryCopy() const { return recoveryCopy_; }
  // "删除文件": moves the current note to the desktop trash without asking (it can be brought back
  // from there) and lists the notes again. A note that cannot go to the trash is not deleted: it
  // stays open as it was and the reason comes back (empty when done).
  QString DeleteCurrentNote();
  // A save kept (or failed to keep) the note's earlier content in its history: a failure is told to
  // the view once, until a version is kept again.
  void TakeHistoryOutcome(const HistoryOutcome& outcome);
  // "笔记目录": shows the program data folder.
  void OpenNotesFolder();

  // A listed note file whose name a QString cannot carry: the name's bytes, and the name it is offered.
  struct ForeignFile {
    std::string raw;
    QString newName;
  };

 private:
  bool OpenForeignNote(const QString& row, ForeignFile file);
  void ShowNote(const NoteFileText& note);
  // The end of a note read in the background: what a note opened at once learns at the start.
  void FinishReadNote(const NoteReadEnd& end);
  // The format of the note being shown and whether it may be overwritten; asks when it would not survive.
  void TakeFormat(const NoteFormat& format, bool roundTrips);
  void AskAboutEditing();
  // Writes the recovery copy of an unsaved edit; true when it is on disk.
  bool KeepRecoveryCopy(const QByteArray& bytes);

  NoteView& view_;
  QString currentPath_;
  NoteFormat format_;
  bool mayOverwrite_ = true;          // false: the open note does not survive a save; ask first
  bool fileReadOnly_ = false;         // the open note's file was read-only (its mode) when it was shown
  QHash<QString, bool> editAnswers_;  // per note path, the user's answer to AskToEditNoteAnyway
  // The file as it was opened or last saved (nullopt: there was no file).
  std::optional<FileStamp> openedStamp_;
  QStringList listedNames_;                   // the rows the view shows, as last listed or appended
  QHash<QString, ForeignFile> foreignFiles_;  // by row, as last listed
  QString recoveryCopy_;
  bool historyFailing_ = false;
  std::unique_ptr<BackgroundNoteRead> read_;  // made on the first large note
};
