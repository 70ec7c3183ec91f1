#pragma once

#include <QString>
#include <QHash>
#include <QStringList>
#include <optional>

#include "notes/note_files.h"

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
  // Asked once per such note and session when it opens; true lets the user edit it, and saving
  // then overwrites the file.
  virtual bool AskToEditNoteAnyway(const QString& path) = 0;
  // Asked before a save would overwrite such a note the user was not let edit (its text was replaced
  // by a command); true overwrites it.
  virtual bool AskToOverwriteNote(const QString& path) = 0;
};

// The local note store: the current note path, opening a note into the view and saving the view's
// text back. A note is saved only when the editor was edited since it was opened, so clicking through
// the list never rewrites a file. A note is written back in the encoding and with the line breaks it
// was read with; one whose bytes would not survive that opens read-only and is overwritten only when
// the user says so.
class LocalNotes {
 public:
  explicit LocalNotes(NoteView& view) : view_(view) {}

  QString currentPath() const { return currentPath_; }
  void setCurrentPath(const QString& path) { currentPath_ = path; }
  // The path a save writes to: the current note, or the temp note when none is open.
  QString SavePath() const;

  // Lists the "*.txt" files of the local-notes folder by name into the view and opens the current note.
  void ListLocalNotes();
  // Reads the current note into the editor (a missing file opens as an empty text).
  void OpenCurrentNote();
  // How the open note is written back.
  NoteFormat openFormat() const { return format_; }
  // Writes the editor to SavePath() when it was edited; true when nothing was lost (saved, or nothing
  // to save). A failed write keeps the edit pending for the next save.
  bool SaveSnapshot();
  // A row was chosen (empty folder and name: none): save, then open the chosen note.
  void SelectNote(const QString& folder, const QString& fileName);
  // "新建文件": asks for a name and creates an empty note; an existing note of that name is opened
  // instead, never emptied.
  void NewNote();
  // "打开文件": saves, then opens any file in place (it does not join the list).
  void OpenExternalFile();
  // "删除文件": moves the current note to the desktop trash without asking (it can be brought back
  // from there) and lists the notes again. A note that cannot go to the trash is not deleted: it
  // stays open as it was and the reason comes back (empty when done).
  QString DeleteCurrentNote();
  // "笔记目录": shows the program data folder.
  void OpenNotesFolder();

 private:
  void ShowNote(const NoteFileText& note);

  NoteView& view_;
  QString currentPath_;
  NoteFormat format_;
  bool mayOverwrite_ = true;  // false: the open note does not survive a save; ask first
  QHash<QString, bool> editAnswers_;  // per note path, the user's answer to AskToEditNoteAnyway
};
