#include "platform/runtime_folder.h"

#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Group and others have no access at all.
bool IsOwnPrivateFolder(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool IsUsableRuntimeDir(const QString& folder) {
  if (!QDir::isAbsolutePath(folder)) return false;
  struct stat info {};
  return Files().Stat(QFile::encodeName(folder).constData(), &info) == 0 && IsOwnPrivateFolder(info);
}

// Makes `folder` (its parent exists or is made) the user's own with mode 0700; false when it is
// someone else's or cannot be made.
bool MakePrivateFolder(const QString& folder) {
  QDir().mkpath(QFileInfo(folder).absolutePath());
  const QByteArray name = QFile::encodeName(folder);
  if (Files().Mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return false;
  // Opened without following a link, so a link planted in its place is never taken for it.
  const int fd = Files().Open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = Files().Fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
  if (ok && (info.st_mode & 077) != 0) ok = Files().Fchmod(fd, 0700) == 0;
  Files().Close(fd);
  return ok;
}

QString CacheHome() {
  const QString fromEnvironment = qEnvironmentVariable("XDG_CACHE_HOME");
  if (QDir::isAbsolutePath(fromEnvironment)) return fromEnvironment;
  return QDir::homePath() + QStringLiteral("/.cache");
}

}  // namespace

QString PrivateRuntimeFolder() {
  const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (IsUsableRuntimeDir(runtimeDir)) return QDir::cleanPath(runtimeDir) + QLatin1Char('/');
  const QString fallback = QDir::cleanPath(CacheHome() + QStringLiteral("/kavelin-runtime"));
  if (MakePrivateFolder(fallback)) return fallback + QLatin1Char('/');
  return QString();
}
