#include "notes/local_notes.h"

#include "notes/background_note_read.h"
#include "notes/foreign_note_names.h"

#include "settings/folders.h"
#include "shell/note_saving_switch.h"
#include "notes/note_files.h"
#include "notes/note_list_order.h"
#include "notes/note_history.h"
#include "notes/recovery_copy.h"
#include "platform/file_io.h"
#include "platform/special_folders.h"
#include "platform/write_permission.h"
#include "platform/trash.h"
#include "platform/undecodable_names.h"

#include <QCoreApplication>

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace {

// A name the user typed becomes one file directly in the notes folder: no separators, no "..".
bool IsUsableNoteName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
         name != QLatin1String("..") && name != QLatin1String(".");
}

// The notes' rows: their file names, and a marked row for each note file whose name a QString cannot
// carry (such a file opened by its decoded name would read as empty, and a save would make another
// file). The file system has no fixed order here; by name, as people expect.
QStringList LocalNoteRows(QHash<QString, LocalNotes::ForeignFile>& foreignFiles) {
  FolderFileNames files = FileNamesSplitByDecoding(LocalNotesFolder());
  QStringList rows;
  for (const QString& name : files.names)
    if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) rows << name;
  foreignFiles.clear();
  for (std::string& raw : files.undecodable) {
    if (!EndsWithTxt(raw)) continue;
    ForeignNoteName name = NameOfForeignNote(raw);
    // Two names read alike (rare): the first is listed, the other stays on disk untouched.
    if (foreignFiles.contains(name.row)) continue;
    rows << name.row;
    foreignFiles.insert(name.row, LocalNotes::ForeignFile{std::move(raw), std::move(name.newName)});
  }
  SortInNoteListOrder(rows);
  return rows;
}

// A name the file system gave in another encoding, decoded with U+FFFD for its stray bytes (on the
// command line, or remembered from an older session): it names no file, so it would open as an empty
// note, and a save would make a second file of the garbled name.
bool IsGarbledName(const QString& path) {
  return path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path);
}

}  // namespace

LocalNotes::LocalNotes(NoteView& view) : view_(view) {}
LocalNotes::~LocalNotes() = default;

QString LocalNotes::SavePath() const { return currentPath_.isEmpty() ? TempNotePath() : currentPath_; }

bool LocalNotes::SaveFileReadOnly() const { return FileModeForbidsWriting(SavePath()); }

QString ReadOnlyNoteReason() { return QCoreApplication::translate("MainWindow", "笔记文件是只读的"); }

void LocalNotes::ListLocalNotes() {
  listedNames_ = LocalNoteRows(foreignFiles_);
  // Such a note remembered as the open one: the temp note opens instead.
  if (IsGarbledName(currentPath_)) currentPath_.clear();
  view_.ShowNoteRows(LocalNotesFolder(), listedNames_);
  OpenCurrentNote();
}

bool LocalNotes::RelistLocalNotes() {
  QHash<QString, ForeignFile> foreignFiles;
  QStringList names = LocalNoteRows(foreignFiles);
  foreignFiles_ = std::move(foreignFiles);
  if (names == listedNames_) return false;
  listedNames_ = std::move(names);
  view_.ShowNoteRows(LocalNotesFolder(), listedNames_);
  return true;
}

void LocalNotes::OpenCurrentNote() {
  view_.SettleBackgroundSave();
  CancelReading();
  view_.NoteFileOpened(currentPath_);
  if (!currentPath_.isEmpty() && view_.TakesTextInPieces() && QFileInfo(currentPath_).size() >= kBackgroundReadBytes) {
    if (!read_) read_ = std::make_unique<BackgroundNoteRead>();
    // Until the text is in, the note may not be overwritten and nothing of it is saved.
    mayOverwrite_ = false;
    BackgroundNoteRead::Handlers handlers;
    handlers.piecesWaiting = [this] { view_.NotePiecesWaiting(); };
    handlers.done = [this](const NoteReadEnd& end) { FinishReadNote(end); };
    view_.ShowNoteTextInPieces(read_->Start(currentPath_, std::move(handlers)));
    view_.ShowNoteName(NoteTitleOfPath(currentPath_));
    return;
  }
  FileStamp stamp;
  const auto bytes = currentPath_.isEmpty() ? std::nullopt : ReadWholeFile(currentPath_, &stamp);
  // With no note open, an edit goes to the temp note: what is there now is what a save replaces.
  openedStamp_ = currentPath_.isEmpty() ? StampOfFile(TempNotePath()) : bytes ? std::optional(stamp) : std::nullopt;
  ShowNote(bytes ? ReadNoteBytes(*bytes) : NoteFileText{});
  view_.ShowNoteName(NoteTitleOfPath(currentPath_));
}

bool LocalNotes::reading() const { return read_ && read_->reading(); }

void LocalNotes::CancelReading() {
  if (read_) read_->Cancel();
}

void LocalNotes::FinishReadNote(const NoteReadEnd& end) {
  openedStamp_ = end.stamp;
  // A file removed after its size was taken, or one that failed to read, opens as an empty text, as
  // OpenCurrentNote does it.
  if (!end.stamp) {
    ShowNote(NoteFileText{});
    return;
  }
  TakeFormat(end.format, end.roundTrips);
  AskAboutEditing();
}

void LocalNotes::ShowNote(const NoteFileText& note) {
  CancelReading();
  TakeFormat(note.format, note.roundTrips);
  view_.ShowNoteText(note.text);
  AskAboutEditing();
}

void LocalNotes::TakeFormat(const NoteFormat& format, bool roundTrips) {
  format_ = format;
  mayOverwrite_ = roundTrips;
}

void LocalNotes::AskAboutEditing() {
  // A note the user made read-only opens read-only: typing into it would only lead to saves that fail,
  // also the one on the way to another note. Nobody is asked to edit it anyway, for the same reason.
  fileReadOnly_ = SaveFileReadOnly();
  view_.ShowNoteFileReadOnly(fileReadOnly_);
  if (!mayOverwrite_ && !fileReadOnly_) {
    // Asked once: clicking through the list past such a note again does not ask again.
    auto answer = editAnswers_.constFind(currentPath_);
    if (answer == editAnswers_.cend())
      answer = editAnswers_.insert(currentPath_, view_.AskToEditNoteAnyway(currentPath_));
    mayOverwrite_ = *answer;
  }
  view_.ShowNoteReadOnly(!mayOverwrite_);
}

std::function<QByteArray(const QString& text)> LocalNotes::EncoderForSave() const {
  return [format = format_](const QString& text) { return EncodeNoteText(text, format); };
}

bool LocalNotes::ChangedBehind() const {
  const std::optional<FileStamp> now = StampOfFile(SavePath());
  // A note removed behind the program is simply written again.
  if (!now) return false;
  return !openedStamp_ || *now != *openedStamp_;
}

bool LocalNotes::SaveSnapshot(SaveMode mode) {
  view_.SettleBackgroundSave();
  if (reading() || !view_.EditorEdited() || SavingNotesStopped()) return true;
  const QByteArray bytes = EncoderForSave()(view_.EditorText());
  // The atomic save could replace a note the user made read-only (the folder allows it): it does not.
  if (SaveFileReadOnly()) {
    if (mode == SaveMode::Unattended) return KeepRecoveryCopy(bytes);
    view_.ReportSaveFailure(SavePath(), ReadOnlyNoteReason());
    return false;
  }
  if (!mayOverwrite_) {
    // Unattended, nobody can say yes: the text is kept aside and the file stays as it is.
    if (mode == SaveMode::Unattended) return KeepRecoveryCopy(bytes);
    // No keeps the file as it is: the edit is the user's to drop, and counts as settled so later saves
    // do not ask again until the text changes once more.
    if (!view_.AskToOverwriteNote(SavePath())) {
      view_.MarkSaved();
      return true;
    }
    mayOverwrite_ = true;
  }
  const QString path = SavePath();
  if (ChangedBehind()) {
    if (mode == SaveMode::Unattended) return KeepRecoveryCopy(bytes);
    switch (view_.AskAboutChangedNote(path)) {
      case ChangedNoteChoice::Overwrite:
        break;
      case ChangedNoteChoice::KeepTheirs:
        view_.MarkSaved();
        return true;
      case ChangedNoteChoice::Stay:
        return false;
    }
  }
  EnsureSaveFolder();
  const HistoryOutcome history = KeepVersionBeforeSave(path, bytes);
  const WriteResult written =
      WriteFileAtomicWithResult(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!written.ok()) {
    if (mode == SaveMode::Unattended) return KeepRecoveryCopy(bytes);
    view_.ReportSaveFailure(path, FileErrorReason(written.error));
    return false;
  }
  TakeHistoryOutcome(history);
  openedStamp_ = written.stamp;
  view_.MarkSaved();
  return true;
}

void LocalNotes::EnsureSaveFolder() const {
  // The program's own folders come back when they were removed behind it; another folder does not.
  const QString path = SavePath();
  if (currentPath_.isEmpty() || path == TempNotePath() || path.startsWith(LocalNotesFolder()))
    EnsureFolder(FolderPartOfPath(path));
}

bool LocalNotes::KeepRecoveryCopy(const QByteArray& bytes) {
  const QString copy = WriteRecoveryCopy(SavePath(), bytes);
  if (copy.isEmpty()) return false;
  recoveryCopy_ = copy;
  RememberRecoveryCopy(copy);
  return true;
}

bool LocalNotes::SelectNote(const QString& folder, const QString& fileName) {
  if (!SaveSnapshot()) return false;
  if (folder == LocalNotesFolder()) {
    const auto foreign = foreignFiles_.constFind(fileName);
    if (foreign != foreignFiles_.cend()) return OpenForeignNote(fileName, *foreign);
  }
  currentPath_ = folder + fileName;
  if (currentPath_.isEmpty()) currentPath_ = TempNotePath();
  OpenCurrentNote();
  return true;
}

bool LocalNotes::OpenForeignNote(const QString& row, ForeignFile file) {
  if (!view_.AskToRenameForeignNote(row, file.newName)) return false;
  const QString folder = LocalNotesFolder();
  if (const int error = RenameUndecodableFile(folder, file.raw, file.newName)) {
    view_.ReportRenameFailure(
        row, file.newName,
        error == EEXIST ? QCoreApplication::translate("LocalNotes", "已有同名的文件") : FileErrorReason(error));
    return false;
  }
  currentPath_ = folder + file.newName;
  RelistLocalNotes();
  OpenCurrentNote();
  return true;
}

void LocalNotes::NewNote() {
  const std::optional<QString> name = view_.AskNoteName();
  if (!name) return;
  if (!SaveSnapshot()) return;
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
    const WriteResult created = CreateFileAtomic(path, {});
    if (created.error == EEXIST && QFileInfo(path).isFile()) {
      // Made meanwhile by a command or another program: opened as it is, never emptied.
      currentPath_ = path;
      ListLocalNotes();
      return;
    }
    if (created.ok()) {
      view_.AppendNoteRow(folder, fileName);
      listedNames_.append(fileName);
      currentPath_ = path;
      openedStamp_ = created.stamp;
      view_.NoteFileOpened(currentPath_);
      ShowNote(NoteFileText{});
    } else {
      view_.ReportSaveFailure(path, FileErrorReason(created.error));
    }
  }
  view_.ShowNoteName(NoteTitleOfPath(currentPath_));
}

void LocalNotes::OpenExternalFile() {
  const std::optional<QString> path = view_.AskFileToOpen();
  if (!path || path->isEmpty()) return;
  OpenFile(*path);
}

bool LocalNotes::OpenFile(const QString& path) {
  if (IsGarbledName(path)) {
    view_.ReportUndecodableName(path);
    return false;
  }
  if (!SaveSnapshot()) return false;
  currentPath_ = path;
  OpenCurrentNote();
  return true;
}

QString LocalNotes::DeleteCurrentNote() {
  // A background save still running would bring the note back.
  view_.SettleBackgroundSave();
  if (!currentPath_.isEmpty() && QFileInfo::exists(currentPath_)) {
    const TrashOutcome trashed = MoveToTrash(currentPath_);
    if (!trashed.moved) return trashed.reason;
  }
  currentPath_.clear();
  ListLocalNotes();
  return QString();
}

void LocalNotes::TakeHistoryOutcome(const HistoryOutcome& outcome) {
  if (outcome.kept) historyFailing_ = false;
  if (outcome.error == 0 || historyFailing_) return;
  historyFailing_ = true;
  view_.ShowHistoryProblem(FileErrorReason(outcome.error));
}

void LocalNotes::OpenNotesFolder() {
  const QString folder = DataRoot() + ProgramName() + QLatin1Char('/');
  EnsureFolder(folder);
  view_.OpenFolder(folder);
}
