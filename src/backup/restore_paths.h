#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the records of a backup go. Records hold the absolute path a file was packed from: a path of
// this system ("/home/u/a.txt") or, for a backup made on Windows, a Windows path ("C:\Users\u\a.txt",
// "\Users\u\a.txt").
struct RestorePathRules {
  // Not empty: every record is written below this folder, its path re-rooted there (the drive letter
  // of a Windows path becomes a folder: "C:\Users\u\x.txt" goes to toFolder + "C/Users/u/x.txt").
  QString toFolder;
  // This machine's data root (ending in "/"). Without toFolder, a Windows record below a
  // "\morvek\soft\" folder (the data root where it was made) goes to the same place below this one.
  QString dataRoot;
  // The user's home folder: paths below it are anchored there (see RestoreTarget).
  QString homeFolder;
};

// The place of one record, in the file system's encoding. The anchor is a folder the user owns or
// chose, opened as it is; the components below it are opened one by one without following links, so
// a link planted in a shared folder cannot redirect the restore.
struct RestoreTarget {
  std::string anchor;                   // ends in "/"
  std::vector<std::string> components;  // below the anchor; the last one is the file's name
  bool windows = false;                 // the record held a Windows path
  bool dataRootMapped = false;          // a Windows data backup's record, moved to this data root

  std::string Full() const;
  // The folder the file goes into, ending in "/".
  std::string Folder() const;
};

// Where a stored (GBK) record path goes, or nothing when the record must be skipped. The path ends at
// its first zero byte and must be valid GBK; it must be absolute, name a file, have no empty and no
// ".." component (nor "." in a Windows path). A Windows path is only written when it can be mapped:
// with toFolder, or below a data root.
std::optional<RestoreTarget> MapRecordPath(std::string_view storedPath, const RestorePathRules& rules);

// True when `path` (file-system encoding) lies below `folder` (with or without its final "/").
bool IsBelowFolder(const std::string& path, const QString& folder);

// A Windows data backup's settings file holds paths of the machine it was made on ("临时记录",
// "背景图", "音乐下载目录"). Maps those that lie below its data root to the same place below this
// machine's data root, as the files themselves are; every other line stays byte for byte.
std::string MapSettingsPaths(std::string_view gbkIni, const QString& dataRoot);
