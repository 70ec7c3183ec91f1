#include "platform/folder_listing.h"

#include "platform/file_system.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Whether the entry is a folder; only an entry whose type the listing does not give (or a link) needs
// a look at the entry itself.
bool IsFolder(int folderFd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info {};
  return ::fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

QStringList FileNamesInFolder(const QString& folder) {
  QStringList names;
  DIR* dir = Files().OpenDir(QFile::encodeName(folder).constData());
  if (!dir) return names;
  const int folderFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    if (!IsFolder(folderFd, *entry)) names << QFile::decodeName(name);
  }
  ::closedir(dir);
  return names;
}

#else

#include <QDirIterator>

QStringList FileNamesInFolder(const QString& folder) {
  QStringList names;
  QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
  while (entries.hasNext()) {
    entries.next();
    names << entries.fileName();
  }
  return names;
}

#endif
