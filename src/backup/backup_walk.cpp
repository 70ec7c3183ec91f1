#include "backup/backup_walk.h"

#include "platform/folder_listing.h"
#include "text/qt_codecs.h"
#include "text/qt_text_helpers.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <fnmatch.h>

namespace {

// True when the file-system name (UTF-8 on this platform) converts to GBK and back unchanged.
bool StorableName(std::string_view name) {
  RuntimeText gbk = Utf8ToGbk(name);
  return GbkToUtf8(gbk) == name;
}

bool MatchesMask(const std::string& name, const std::string& mask) {
  return mask == "*.*" || mask == "*" || ::fnmatch(mask.c_str(), name.c_str(), 0) == 0;
}

}  // namespace

std::string_view BackupFileList::relativePath(std::size_t index) const {
  std::size_t begin = offsets_[index];
  std::size_t end = names_.find('\0', begin);
  return std::string_view(names_).substr(begin, end - begin);
}

std::string BackupFileList::nativePath(std::size_t index) const {
  std::string path = rootNative_;
  path += relativePath(index);
  return path;
}

RuntimeText BackupFileList::storedPath(std::size_t index) const {
  RuntimeText path = rootStored_;
  path += Utf8ToGbk(relativePath(index));
  return path;
}

BackupFileList ListBackupFiles(const QString& root, const QString& masks, const BackupLeaveOut& leaveOut) {
  BackupFileList list;
  if (root.isEmpty()) return list;
  list.rootFolder_ = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  if (!GbkCanHold(list.rootFolder_)) {
    list.leftOut_ = 1;
    return list;
  }
  list.rootNative_ = QFile::encodeName(list.rootFolder_).toStdString();
  list.rootStored_ = QStringToGbk(list.rootFolder_);

  // A mask is applied once per file, but the same file listed under two masks is listed twice, as a
  // search per mask would find it.
  std::vector<std::string> maskList;
  for (const QString& mask : SplitText(QStringView(masks), u"|", EmptyPieces::DropAll))
    maskList.push_back(QFile::encodeName(mask).toStdString());

  // Depth first without recursion, so a very deep tree cannot exhaust the stack.
  struct Frame {
    std::string relative;  // folder relative to the root, with "/" (empty for the root)
    std::vector<std::string> folders;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  auto enter = [&](std::string relative) {
    FolderEntries entries = ReadFolderEntries(list.rootNative_ + relative, FolderLinks::AsFiles);
    // A root that is no folder (a dropped plain file, a missing path) gives an empty backup; any
    // other folder that cannot be read is told.
    bool notAFolder = relative.empty() && (entries.error == ENOTDIR || entries.error == ENOENT);
    if (entries.error != 0 && !notAFolder)
      list.unreadableFolders_.push_back({list.rootNative_ + relative, entries.error});
    std::erase_if(entries.files, [&](const std::string& name) {
      if (leaveOut && leaveOut(relative, name)) return true;
      bool storable = StorableName(name);
      if (!storable) ++list.leftOut_;
      return !storable;
    });
    for (const std::string& mask : maskList) {
      for (const std::string& name : entries.files) {
        if (!MatchesMask(name, mask)) continue;
        list.offsets_.push_back(list.names_.size());
        list.names_ += relative;
        list.names_ += name;
        list.names_ += '\0';
      }
    }
    std::vector<std::string> folders;
    for (std::string& name : entries.folders) {
      if (StorableName(name))
        folders.push_back(std::move(name));
      else
        ++list.leftOut_;
    }
    stack.push_back(Frame{std::move(relative), std::move(folders), 0});
  };
  enter(std::string());
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.folders.size()) {
      stack.pop_back();
      continue;
    }
    std::string child = top.relative + top.folders[top.next++] + '/';
    enter(std::move(child));
  }
  return list;
}
