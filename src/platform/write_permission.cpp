/*
 * Decides from the mode bits alone whether the running user may write a regular file: the file is
 * stat'ed through Files(), the user's groups gathered, and the class rule applied.
 */
#include "platform/write_permission.h"

#include "platform/file_system.h"

#include <QFile>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

bool ModeLetsUserWrite(mode_t mode, uid_t fileOwner, gid_t fileGroup, const FileUser& who) {
  if (who.user == 0 || who.user == fileOwner) return (mode & S_IWUSR) != 0;
  if (std::find(who.groups.begin(), who.groups.end(), fileGroup) != who.groups.end()) return (mode & S_IWGRP) != 0;
  return (mode & S_IWOTH) != 0;
}

FileUser CurrentFileUser() {
  FileUser who;
  who.user = geteuid();
  who.groups.push_back(getegid());
  // A first call with 0 only counts the groups; the second may return fewer if the set changed, so
  // only `got` entries are kept.
  const int count = getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> more(static_cast<size_t>(count));
    const int got = getgroups(count, more.data());
    if (got > 0) who.groups.insert(who.groups.end(), more.begin(), more.begin() + got);
  }
  return who;
}

bool FileModeForbidsWriting(const QString& path) {
  struct stat info {};
  if (Files().Stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return !ModeLetsUserWrite(info.st_mode, info.st_uid, info.st_gid, CurrentFileUser());
}
