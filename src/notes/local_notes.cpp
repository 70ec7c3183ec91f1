#include "notes/local_notes.h"

#include "app/shell/folders.h"
#include "notes/note_files.h"
#include "platform/file_io.h"
#include "platform/special_folders.h"
#include "platform/trash.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// A name the user typed becomes one file directly in the notes folder: no separators, no "..".
bool IsUsableNoteName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
         name != QLatin1String("..") && name != QLatin1String(".");
}

}  // namespace

QString LocalNotes::SavePath() const {
  return currentPath_.isEmpty() ? TempNotePath() : currentPath_;
}

void LocalNotes::ListLocalNotes() {
  QStringList names;
  FindFiles(LocalNotesFolder(), QStringLiteral("*.txt"), names, /*withPath=*/false);
  // The file system has no fixed order here; by name, as people expect.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
  });
  view_.ShowNoteRows(LocalNotesFolder(), names);
  OpenCurrentNote();
}

void LocalNotes::OpenCurrentNote() {
  const auto bytes = currentPath_.isEmpty() ? std::nullopt : ReadWholeFile(currentPath_);
  ShowNote(bytes ? ReadNoteBytes(*bytes) : NoteFileText{});
  view_.ShowNoteName(NoteTitleOfPath(currentPath_));
}

void LocalNotes::ShowNote(const NoteFileText& note) {
  format_ = note.format;
  mayOverwrite_ = note.roundTrips;
  view_.ShowNoteText(note.text);
  if (!mayOverwrite_) {
    // Asked once: clicking through the list past such a note again does not ask again.
    auto answer = editAnswers_.constFind(currentPath_);
    if (answer == editAnswers_.cend()) answer = editAnswers_.insert(currentPath_, view_.AskToEditNoteAnyway(currentPath_));
    mayOverwrite_ = *answer;
  }
  view_.ShowNoteReadOnly(!mayOverwrite_);
}

bool LocalNotes::SaveSnapshot() {
  if (!view_.EditorEdited()) return true;
  if (!mayOverwrite_) {
    // No keeps the file as it is: the edit is the user's to drop, and counts as settled so later saves
    // do not ask again until the text changes once more.
    if (!view_.AskToOverwriteNote(SavePath())) {
      view_.MarkSaved();
      return true;
    }
    mayOverwrite_ = true;
  }
  const QByteArray bytes = EncodeNoteText(view_.EditorText(), format_);
  if (currentPath_.isEmpty()) EnsureFolder(DataRoot());
  if (!WriteFileAtomic(SavePath(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
    return false;
  view_.MarkSaved();
  return true;
}

void LocalNotes::SelectNote(const QString& folder, const QString& fileName) {
  SaveSnapshot();
  currentPath_ = folder + fileName;
  if (currentPath_.isEmpty()) currentPath_ = TempNotePath();
  OpenCurrentNote();
}

void LocalNotes::NewNote() {
  const std::optional<QString> name = view_.AskNoteName();
  if (!name) return;
  SaveSnapshot();
  const QString folder = LocalNotesFolder();
  const QString fileName = *name + QStringLiteral(".txt");
  const QString path = folder + fileName;
  if (IsUsableNoteName(*name)) {
    if (QFileInfo(path).isFile()) {
      // An existing note keeps its text: it is opened, and its row is already in the list.
      currentPath_ = path;
      OpenCurrentNote();
      return;
    }
    EnsureFolder(folder);
    if (WriteFileAtomic(path, {})) {
      view_.AppendNoteRow(folder, fileName);
      currentPath_ = path;
      ShowNote(NoteFileText{});
    }
  }
  view_.ShowNoteName(NoteTitleOfPath(currentPath_));
}

void LocalNotes::OpenExternalFile() {
  const std::optional<QString> path = view_.AskFileToOpen();
  if (!path || path->isEmpty()) return;
  SaveSnapshot();
  currentPath_ = *path;
  OpenCurrentNote();
}

QString LocalNotes::DeleteCurrentNote() {
  if (!currentPath_.isEmpty() && QFileInfo::exists(currentPath_)) {
    const TrashOutcome trashed = MoveToTrash(currentPath_);
    if (!trashed.moved) return trashed.reason;
  }
  currentPath_.clear();
  ListLocalNotes();
  return QString();
}

void LocalNotes::OpenNotesFolder() {
  const QString folder = DataRoot() + ProgramName() + QLatin1Char('/');
  EnsureFolder(folder);
  view_.OpenFolder(folder);
}
