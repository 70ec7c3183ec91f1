/*
 * Lists a folder's entries as files and folders. On POSIX it reads through readdir, with the open
 * going through the FileSystem interface so tests can fail it. Elsewhere it uses QDirIterator. On
 * POSIX, FileNamesInFolder is ReadFolderEntries with links followed, its file names turned back
 * into QStrings.
 */
#include "platform/folder_listing.h"

#include "platform/file_system.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Whether the entry is a folder; only an entry whose type the listing does not give (or a link that
// is followed) needs a look at the entry itself.
bool IsFolder(int folderFd, const dirent& entry, FolderLinks links) {
  if (entry.d_type == DT_DIR) return true;
  const bool follow = links == FolderLinks::Follow;
  // Any other known type, or a link that is not followed, is a file without a stat call: DT_REG
  // returns false at once, and so does DT_LNK with AsFiles.
  if (entry.d_type != DT_UNKNOWN && !(entry.d_type == DT_LNK && follow)) return false;
  struct stat info {};
  // A failed fstatat, such as on a link to nothing, counts as not a folder, so the entry lands
  // among the files.
  return Files().FstatAt(folderFd, entry.d_name, &info, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FolderEntries ReadFolderEntries(const std::string& folder, FolderLinks links) {
  FolderEntries entries;
  DIR* dir = Files().OpenDir(folder.c_str());
  if (!dir) {
    entries.error = errno;
    return entries;
  }
  // dirfd lets fstatat look up each name relative to the open folder without building a full path.
  const int folderFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    // Skips exactly "." and ".."; other names that start with a dot are kept.
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    (IsFolder(folderFd, *entry, links) ? entries.folders : entries.files).emplace_back(name);
  }
  ::closedir(dir);
  std::sort(entries.files.begin(), entries.files.end());
  std::sort(entries.folders.begin(), entries.folders.end());
  return entries;
}

QStringList FileNamesInFolder(const QString& folder) {
  QStringList names;
  for (const std::string& name : ReadFolderEntries(QFile::encodeName(folder).toStdString(), FolderLinks::Follow).files)
    names << QFile::decodeName(name.c_str());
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
