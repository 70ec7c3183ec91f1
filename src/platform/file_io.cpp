#include "platform/file_io.h"

#include "platform/file_system.h"
#include "platform/no_replace_rename.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>

namespace {

// A link is replaced by the file it points to, never by a plain file (a dangling link keeps its name).
QByteArray TargetOfWrite(const QString& path) {
  const QFileInfo info(path);
  const QString resolved = info.isSymLink() ? info.canonicalFilePath() : QString();
  return QFile::encodeName(resolved.isEmpty() ? path : resolved);
}

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// A hidden name beside the target that no note or backup pattern matches.
QByteArray TemporaryPathFor(const QByteArray& target) {
  static std::atomic<unsigned> counter{0};
  const qsizetype slash = target.lastIndexOf('/');
  return target.left(slash + 1) + '.' + target.mid(slash + 1) + ".kv-" + QByteArray::number(::getpid()) + '-' +
         QByteArray::number(counter.fetch_add(1)) + ".tmp";
}

int OpenRetrying(FileSystem& fs, const char* path, int flags, mode_t mode) {
  int fd;
  do fd = fs.Open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// write() may take fewer bytes than offered or be interrupted; both simply continue. A write that
// takes nothing at all is a full disk.
int WriteAll(FileSystem& fs, int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = fs.Write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int FsyncRetrying(FileSystem& fs, int fd) {
  while (fs.Fsync(fd) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

// Writes, flushes and closes the open temporary. Errors are errno values; 0 is success.
int FillTemporary(FileSystem& fs, int fd, std::string_view bytes, std::optional<mode_t> mode, FileStamp& stamp) {
  int error = 0;
  if (mode && fs.Fchmod(fd, *mode) != 0) error = errno;
  if (!error) error = WriteAll(fs, fd, bytes.data(), bytes.size());
  // The blocks must be on disk before the rename makes them the file.
  if (!error) error = FsyncRetrying(fs, fd);
  struct stat info {};
  if (!error && fs.Fstat(fd, &info) == 0) stamp = StampOf(info);
  // close() is never retried: after EINTR the descriptor is already gone.
  if (fs.Close(fd) != 0 && errno != EINTR && !error) error = errno;
  return error;
}

// Creates a new temporary beside `target`; -1 (errno set) when the folder takes none.
int OpenTemporaryBeside(FileSystem& fs, const QByteArray& target, mode_t mode, QByteArray* temporary) {
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    *temporary = TemporaryPathFor(target);
    fd = OpenRetrying(fs, temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

// Makes the rename itself durable; the file is already whole either way, so a folder that cannot be
// flushed is no failure.
void SyncFolder(FileSystem& fs, const QByteArray& folder) {
  const int fd = OpenRetrying(fs, folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  FsyncRetrying(fs, fd);
  fs.Close(fd);
}

}  // namespace

WriteResult WriteFileAtomicWithResult(const QString& path, std::string_view bytes, bool ownerOnly) {
  FileSystem& fs = Files();
  WriteResult result;
  const QByteArray target = TargetOfWrite(path);
  struct stat existing {};
  const bool replacing = fs.Stat(target.constData(), &existing) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) return {EISDIR, {}};
  // A new file gets the usual permissions less the umask (given at open); a replaced one keeps its own.
  const mode_t createMode = ownerOnly ? 0600 : 0666;
  std::optional<mode_t> keepMode;
  if (replacing && !ownerOnly) keepMode = existing.st_mode & 07777;

  QByteArray temporary;
  const int fd = OpenTemporaryBeside(fs, target, createMode, &temporary);
  if (fd < 0) return {errno, {}};

  result.error = FillTemporary(fs, fd, bytes, keepMode, result.stamp);
  if (!result.error && fs.Rename(temporary.constData(), target.constData()) != 0) result.error = errno;
  if (result.error) {
    fs.Unlink(temporary.constData());
    return {result.error, {}};
  }
  SyncFolder(fs, FolderOf(target));
  return result;
}

WriteResult CreateFileAtomic(const QString& path, std::string_view bytes) {
  FileSystem& fs = Files();
  const QByteArray target = QFile::encodeName(path);
  QByteArray temporary;
  const int fd = OpenTemporaryBeside(fs, target, 0666, &temporary);
  if (fd < 0) return {errno, {}};
  WriteResult result;
  result.error = FillTemporary(fs, fd, bytes, std::nullopt, result.stamp);
  // The name is taken only now, in one step that fails when another file got there first.
  if (!result.error && !RenameWithoutReplacing(temporary.constData(), target.constData())) result.error = errno;
  if (result.error) {
    fs.Unlink(temporary.constData());
    return {result.error, {}};
  }
  SyncFolder(fs, FolderOf(target));
  return result;
}

bool WriteFileAtomic(const QString& path, std::string_view bytes, bool ownerOnly) {
  return WriteFileAtomicWithResult(path, bytes, ownerOnly).ok();
}

std::optional<QByteArray> ReadWholeFile(const QString& path, FileStamp* stamp, int* error) {
  FileSystem& fs = Files();
  auto fail = [error](int code) {
    if (error) *error = code;
    return std::nullopt;
  };
  const QByteArray name = QFile::encodeName(path);
  // Only a plain file is read: opening a pipe would wait for a writer.
  struct stat info {};
  if (fs.Stat(name.constData(), &info) != 0) return fail(errno);
  if (!S_ISREG(info.st_mode)) return fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  const int fd = OpenRetrying(fs, name.constData(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return fail(errno);
  if (fs.Fstat(fd, &info) != 0) {
    const int code = errno;
    fs.Close(fd);
    return fail(code);
  }
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = fs.Read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int code = errno;
      fs.Close(fd);
      return fail(code);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<qsizetype>(got));
  }
  if (stamp) *stamp = StampOf(info);
  fs.Close(fd);
  return bytes;
}

std::optional<FileStamp> StampOfFile(const QString& path) {
  struct stat info {};
  if (Files().Stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return StampOf(info);
}

QString FileErrorReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return QCoreApplication::translate("FileErrors", "磁盘空间不足");
    case EACCES:
    case EPERM:
      return QCoreApplication::translate("FileErrors", "没有写入权限");
    case EROFS:
      return QCoreApplication::translate("FileErrors", "磁盘是只读的");
    case ENOENT:
    case ENOTDIR:
      return QCoreApplication::translate("FileErrors", "文件夹不存在");
    case EISDIR:
      return QCoreApplication::translate("FileErrors", "同名的文件夹已存在");
    case EIO:
      return QCoreApplication::translate("FileErrors", "磁盘读写出错");
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
}
