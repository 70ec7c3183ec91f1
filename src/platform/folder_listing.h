#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The names of the entries of `folder` that are not folders (a link counts as what it points to; a
// link to nothing, hidden entries and special files count as files), in no particular order. Empty
// when the folder cannot be read. On POSIX systems this reads the folder directly, which is several
// times cheaper than a QDir listing for a folder of a thousand notes.
QStringList FileNamesInFolder(const QString& folder);

// The entries of one folder (without "." and ".."), each list sorted byte-wise so that two readings
// of the same folder give the same order. Names and path are in the file system's own encoding.
struct FolderEntries {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  int error = 0;  // errno when the folder could not be read
};
// Whether a link to a folder counts as a folder (Follow) or, never followed, as a file (AsFiles).
enum class FolderLinks { Follow, AsFiles };
FolderEntries ReadFolderEntries(const std::string& folder, FolderLinks links);
