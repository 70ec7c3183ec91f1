#pragma once

#include <QString>
#include <QStringList>

// The names of the entries of `folder` that are not folders (a link counts as what it points to; a
// link to nothing, hidden entries and special files count as files), in no particular order. Empty
// when the folder cannot be read. On POSIX systems this reads the folder directly, which is several
// times cheaper than a QDir listing for a folder of a thousand notes.
QStringList FileNamesInFolder(const QString& folder);
