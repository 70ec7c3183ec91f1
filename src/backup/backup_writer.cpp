#include "backup/backup_writer.h"

#include "settings/folders.h"
#include "backup/backup_format.h"
#include "backup/conveyor.h"
#include "backup/rc4.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/staged_file.h"
#include "platform/special_folders.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gathers the plain stream into the conveyor's buffers, handing each on when it is full.
class StreamFiller {
 public:
  explicit StreamFiller(Conveyor& conveyor) : conveyor_(conveyor) {}
  ~StreamFiller() {
    if (buffer_) conveyor_.Release(buffer_);
  }

  bool Append(std::string_view bytes) {
    while (!bytes.empty()) {
      std::size_t room = 0;
      char* into = Room(&room);
      if (!into) return false;
      std::size_t take = std::min(bytes.size(), room);
      std::memcpy(into, bytes.data(), take);
      used_ += take;
      bytes.remove_prefix(take);
    }
    return true;
  }

  // Free space at the end of the current buffer (never empty); null once the conveyor stopped.
  char* Room(std::size_t* size) {
    if (buffer_ && used_ == conveyor_.bufferSize()) Flush();
    if (!buffer_) {
      buffer_ = conveyor_.Acquire();
      used_ = 0;
      if (!buffer_) return nullptr;
    }
    *size = conveyor_.bufferSize() - used_;
    return buffer_ + used_;
  }
  void Added(std::size_t size) { used_ += size; }

  void Flush() {
    if (!buffer_) return;
    conveyor_.Submit(buffer_, used_);
    buffer_ = nullptr;
    used_ = 0;
  }

 private:
  Conveyor& conveyor_;
  char* buffer_ = nullptr;
  std::size_t used_ = 0;
};

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Counts what was packed and tells the caller's callback after every file and every few megabytes.
class ProgressCounter {
 public:
  ProgressCounter(const BackupProgressCallback& callback, std::size_t filesTotal) : callback_(callback) {
    progress_.filesTotal = filesTotal;
    Report();
  }
  void AddBytes(std::size_t bytes) {
    progress_.bytesDone += bytes;
    constexpr std::uint64_t kReportStep = 4 << 20;
    if (progress_.bytesDone - reportedBytes_ >= kReportStep) Report();
  }
  void FileDone() {
    ++progress_.filesDone;
    Report();
  }

 private:
  void Report() {
    reportedBytes_ = progress_.bytesDone;
    if (callback_) callback_(progress_);
  }

  const BackupProgressCallback& callback_;
  BackupProgress progress_;
  std::uint64_t reportedBytes_ = 0;
};

BackupProblem::Kind ProblemOf(FileReader::Refusal refusal) {
  switch (refusal) {
    case FileReader::Refusal::Folder:
      return BackupProblem::Kind::LinkToFolder;
    case FileReader::Refusal::NotRegularFile:
      return BackupProblem::Kind::NotRegularFile;
    default:
      return BackupProblem::Kind::CannotOpen;
  }
}

// Appends the open file's bytes as they are read now and closes it. False when the stream stopped; a
// read error ends the content where it came and leaves its errno in `readError`.
bool AppendFileContent(FileReader& file, StreamFiller& buffer, ProgressCounter& counter,
                       const std::atomic<bool>* cancel, int* readError) {
  bool ok = true;
  for (;;) {
    std::size_t room = 0;
    char* into = buffer.Room(&room);
    if (!into || Cancelled(cancel)) {
      ok = false;
      break;
    }
    std::size_t got = file.Read(into, room);
    if (got == 0) break;
    buffer.Added(got);
    counter.AddBytes(got);
  }
  *readError = file.error();
  file.Close();
  return ok;
}

std::string NativeFolder(const QString& folder) {
  std::string native = QFile::encodeName(folder).toStdString();
  if (!native.empty() && native.back() != '/') native += '/';
  return native;
}

QString WithSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// "name.ybf", then "name (2).ybf", "name (3).ybf", ...
QString NumberedName(const QString& base, const QString& extension, int number) {
  if (number <= 1) return base + extension;
  return QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(extension);
}

bool NameTaken(const QString& folder, const QString& name) {
  struct stat info;
  return Files().Lstat((NativeFolder(folder) + QFile::encodeName(name).toStdString()).c_str(), &info) == 0;
}

}  // namespace

BackupStreamResult PackBackupStream(const BackupFileList& files, std::string_view key, const BackupOutput& output,
                                    const BackupStreamControl& control) {
  // Reading here, enciphering and writing on threads of their own.
  Rc4 cipher(EffectiveBackupKey(key));
  Conveyor conveyor({[&cipher](char* data, std::size_t size) {
                       cipher.Apply(data, size);
                       return true;
                     },
                     [&output](char* data, std::size_t size) { return size == 0 || output(data, size); }});
  BackupStreamResult result;
  ProgressCounter counter(control.progress, files.size());
  bool ok = true;
  {
    StreamFiller stream(conveyor);
    for (std::size_t i = 0; ok && i < files.size(); ++i) {
      ok = !Cancelled(control.cancel);
      if (!ok) break;
      std::string path = files.nativePath(i);
      FileReader file;
      if (!file.Open(path)) {
        result.problems.push_back(
            {QFile::decodeName(QByteArray::fromStdString(path)), ProblemOf(file.refusal()), file.error()});
        counter.FileDone();
        continue;
      }
      int readError = 0;
      ok = stream.Append(files.storedPath(i)) && stream.Append(kNameSeparator) &&
           AppendFileContent(file, stream, counter, control.cancel, &readError) && stream.Append(kRecordSeparator);
      if (readError != 0)
        result.problems.push_back(
            {QFile::decodeName(QByteArray::fromStdString(path)), BackupProblem::Kind::ReadFailed, readError});
      if (ok) ++result.packed;
      counter.FileDone();
    }
    if (ok) stream.Flush();
  }
  result.complete = conveyor.Finish() && ok;
  return result;
}

bool WriteBackupStream(const BackupFileList& files, std::string_view key, const BackupOutput& output,
                       const std::atomic<bool>* cancel) {
  return PackBackupStream(files, key, output, {cancel, {}}).complete;
}

RuntimeBytes BuildBackup(const QString& root, const QString& masks, std::string_view key) {
  RuntimeBytes image;
  BackupFileList files = ListBackupFiles(root, masks);
  WriteBackupStream(files, key, [&image](const char* data, std::size_t size) {
    image.append(data, size);
    return true;
  });
  return image;
}

namespace {

struct Destination {
  QString folder;  // with "/"
  StagedFile file;
};

// Drops the destinations whose file failed, telling why.
void DropFailed(std::vector<Destination>& destinations, BackupWriteFailure::Step step, BackupOutcome& outcome) {
  std::erase_if(destinations, [&](Destination& destination) {
    if (!destination.file.failed()) return false;
    outcome.failures.push_back({destination.folder, step, destination.file.error()});
    return true;
  });
}

// Puts every staged copy in place under one name that none of the destinations holds yet. A name
// taken between the look and the rename (another backup finishing at the same moment) moves only
// that copy on to the next free number; nothing is ever replaced.
void CommitUnderFreeName(std::vector<Destination>& destinations, const QString& base, const QString& extension,
                         BackupOutcome& outcome) {
  int number = 1;
  auto takenAnywhere = [&](int n) {
    return std::any_of(destinations.begin(), destinations.end(),
                       [&](const Destination& d) { return NameTaken(d.folder, NumberedName(base, extension, n)); });
  };
  while (takenAnywhere(number)) ++number;
  for (Destination& destination : destinations) {
    for (int n = number;; ++n) {
      QString path = destination.folder + NumberedName(base, extension, n);
      StagedFile::NewFile placed = destination.file.CommitAsNew(QFile::encodeName(path).toStdString());
      if (placed == StagedFile::NewFile::Committed) {
        outcome.written << path;
        break;
      }
      if (placed == StagedFile::NewFile::Failed) {
        outcome.failures.push_back({destination.folder, BackupWriteFailure::Step::Name, destination.file.error()});
        break;
      }
    }
  }
}

}  // namespace

BackupOutcome MakeBackup(const BackupRequest& request, const BackupClock& clock, const BackupStreamControl& control) {
  BackupOutcome outcome;
  // Litter of killed backups goes first, so it is neither packed nor left lying.
  for (const QString& folder : request.destinations) RemoveStaleTemporaries(NativeFolder(folder));
  // Listed before any output exists: the temporaries below may lie inside the tree. Those of another
  // backup or restore running now are half-written files and stay out as well.
  BackupFileList files =
      ListBackupFiles(request.root, QStringLiteral("*.*"), [&request](std::string_view folder, std::string_view name) {
        return IsStagedTemporaryName(name) || (request.leaveOut && request.leaveOut(folder, name));
      });
  outcome.leftOut = files.leftOut();
  for (const BackupFileList::UnreadableFolder& folder : files.unreadableFolders())
    outcome.unreadable.push_back({QFile::decodeName(QByteArray::fromStdString(folder.nativePath)),
                                  BackupProblem::Kind::FolderUnreadable, folder.error});

  std::vector<Destination> destinations;
  for (const QString& folder : request.destinations) {
    Destination destination{WithSlash(folder), StagedFile()};
    if (destination.file.Open(NativeFolder(folder), request.ownerOnly ? 0600 : 0666))
      destinations.push_back(std::move(destination));
    else
      outcome.failures.push_back({destination.folder, BackupWriteFailure::Step::Create, destination.file.error()});
  }
  if (destinations.empty()) return outcome;

  std::uint64_t size = 0;
  auto output = [&destinations, &size](const char* data, std::size_t length) {
    bool anyLeft = false;
    for (Destination& destination : destinations)
      if (!destination.file.failed()) anyLeft |= destination.file.Write(data, length);
    size += length;
    return anyLeft;
  };
  BackupStreamResult packed = PackBackupStream(files, {}, output, control);
  outcome.files = packed.packed;
  outcome.unreadable.insert(outcome.unreadable.end(), packed.problems.begin(), packed.problems.end());
  outcome.cancelled = Cancelled(control.cancel);
  DropFailed(destinations, BackupWriteFailure::Step::Write, outcome);
  if (!packed.complete || destinations.empty()) return outcome;
  // A flush that fails marks its file failed; DropFailed tells it with its reason.
  for (Destination& destination : destinations) static_cast<void>(destination.file.Sync());
  DropFailed(destinations, BackupWriteFailure::Step::Flush, outcome);

  // Named after the moment the backup was finished.
  QString base = BackupTimeText(clock());
  outcome.cancelled = Cancelled(control.cancel);
  if (outcome.cancelled) return outcome;
  outcome.size = size;
  CommitUnderFreeName(destinations, base, request.extension, outcome);
  return outcome;
}

BackupOutcome MakeDataBackup(const BackupClock& clock, const BackupStreamControl& control) {
  BackupRequest request;
  request.root = ProgramDataFolder();
  request.destinations = {BackupFolder(), DesktopFolder()};
  request.extension = QString::fromLatin1(kDataBackupExtension);
  // Earlier data backups in the backup folder stay out: each would otherwise hold all before it.
  std::string backupFolder = QFile::encodeName(BackupFolder().mid(ProgramDataFolder().size())).toStdString();
  request.leaveOut = [backupFolder](std::string_view folder, std::string_view name) {
    return folder == backupFolder && name.ends_with(kDataBackupExtension);
  };
  return MakeBackup(request, clock, control);
}

BackupOutcome MakeFolderBackup(const QString& folder, const BackupClock& clock, const BackupStreamControl& control) {
  BackupRequest request;
  request.root = folder;
  request.destinations = {DesktopFolder()};
  request.extension = QString::fromLatin1(kFolderBackupExtension);
  return MakeBackup(request, clock, control);
}
