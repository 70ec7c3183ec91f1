/*
 * Opens the folders that restored files go into, one descriptor per folder. Open starts at a
 * target's anchor and walks down component by component with openat and O_NOFOLLOW, creating any
 * folder that is missing. Each folder it makes is recorded with its parent, so RemoveMade can
 * delete those folders after a failed restore, newest first. KeepMade instead forgets them. Opened
 * folders are cached by path until Clear or RemoveMade.
 */
#include "backup/restore_folders.h"

#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OpenFolder::~OpenFolder() {
  // Each OpenFolder closes its descriptor exactly once. Holders share it through shared_ptr, so it
  // closes when the last one goes.
  if (fd_ >= 0) Files().Close(fd_);
}

std::shared_ptr<OpenFolder> RestoreFolders::OpenAnchor(const std::string& anchor) {
  int fd = Files().Open(anchor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A chosen destination that does not exist yet is made, as the user named it.
  if (fd < 0 && errno == ENOENT && QDir().mkpath(QFile::decodeName(anchor.c_str())))
    fd = Files().Open(anchor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? nullptr : std::make_shared<OpenFolder>(fd);
}

std::shared_ptr<OpenFolder> RestoreFolders::Open(const RestoreTarget& target, const BeforeFolder& before) {
  std::string key = target.Folder();
  // The key is the target's folder path, so records in one folder share a descriptor. A hit skips
  // the `before` calls.
  if (auto hit = cache_.find(key); hit != cache_.end()) return hit->second;
  std::shared_ptr<OpenFolder> folder = OpenAnchor(target.anchor);
  std::string path = target.anchor;
  // The walk stops before the last component, the file name. For {"a","b","x.txt"} it opens a,
  // then b. A null folder ends the loop.
  for (std::size_t i = 0; folder && i + 1 < target.components.size(); ++i) {
    const std::string& name = target.components[i];
    path += name;
    if (before) before(path);
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = Files().OpenAt(folder->fd(), name.c_str(), flags);
    bool made = false;
    if (fd < 0 && errno == ENOENT && Files().MkdirAt(folder->fd(), name.c_str(), 0777) == 0) {
      // The parent's shared_ptr is kept, so its descriptor stays open until RemoveMade needs it.
      made_.emplace_back(folder, name);
      made = true;
      fd = Files().OpenAt(folder->fd(), name.c_str(), flags);
    }
    folder = fd < 0 ? nullptr : std::make_shared<OpenFolder>(fd, made);
    path += '/';
  }
  if (folder) cache_[key] = folder;
  return folder;
}

void RestoreFolders::RemoveMade() {
  if (made_.empty()) return;
  // The cache may hold the folders about to go.
  cache_.clear();
  // Removal runs newest first, so a child goes before its parent. AT_REMOVEDIR only removes empty
  // folders, so a folder that now holds files stays.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it)
    Files().UnlinkAt(it->first->fd(), it->second.c_str(), AT_REMOVEDIR);
  made_.clear();
}
