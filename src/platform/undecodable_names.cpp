/*
 * Keeps file names whose bytes do not survive a trip through QString apart from the rest: the
 * folder listing is split by a decode-then-encode test, and a kept name is renamed by joining its
 * raw bytes to the encoded folder.
 */
#include "platform/undecodable_names.h"

#include "platform/folder_listing.h"
#include "platform/no_replace_rename.h"

#include <QFile>
#include <cerrno>

bool NameSurvivesDecoding(const std::string& name) {
  return QFile::encodeName(QFile::decodeName(QByteArray::fromStdString(name))).toStdString() == name;
}

FolderFileNames FileNamesSplitByDecoding(const QString& folder) {
  FolderFileNames split;
  for (std::string& name : ReadFolderEntries(QFile::encodeName(folder).toStdString(), FolderLinks::Follow).files) {
    if (NameSurvivesDecoding(name))
      split.names << QFile::decodeName(QByteArray::fromStdString(name));
    else
      split.undecodable.push_back(std::move(name));
  }
  return split;
}

int RenameUndecodableFile(const QString& folder, const std::string& rawName, const QString& newName) {
  QByteArray base = QFile::encodeName(folder);
  // The separator is added only when missing, so a folder of "/" gives "/name", not "//name".
  if (!base.isEmpty() && !base.endsWith('/')) base += '/';
  const QByteArray from = base + QByteArray::fromStdString(rawName);
  const QByteArray to = base + QFile::encodeName(newName);
  if (RenameWithoutReplacing(from.constData(), to.constData())) return 0;
  // A failure that left errno at 0 gives EIO, so it is never mistaken for the 0 of success.
  return errno != 0 ? errno : EIO;
}
