#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// File names that a QString cannot carry: names in another encoding than the file system's (GBK from
// an older system or an archive made there). QFile::decodeName turns their stray bytes into U+FFFD,
// and the decoded name, encoded again, names another file or none. Such names stay bytes here; the
// rest of the program handles paths as QStrings.

// The files of `folder` (as FileNamesInFolder counts them), split: `names` decoded, the names that
// would not survive decoding kept as their bytes in `undecodable`. Both sorted byte-wise; both empty
// when the folder cannot be read.
struct FolderFileNames {
  QStringList names;
  std::vector<std::string> undecodable;
};
FolderFileNames FileNamesSplitByDecoding(const QString& folder);

// True when QFile::decodeName of `name` encodes back to the same bytes.
bool NameSurvivesDecoding(const std::string& name);

// Gives the file `rawName` of `folder` (its name as FileNamesSplitByDecoding gave it) the name
// `newName`, never replacing a file that already has that name (RenameWithoutReplacing). 0 when
// done, else the errno (EEXIST: a file of the new name is there); the file then keeps its name.
int RenameUndecodableFile(const QString& folder, const std::string& rawName, const QString& newName);
