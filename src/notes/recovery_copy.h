#pragma once

#include <QByteArray>
#include <QString>

// Where an edit goes that could not be saved into its note while nobody could be asked (a signal,
// the session's end): a new file in "恢复副本/" of the program data folder, named after the note and
// the moment, or, when that folder takes no file, the same beside the user's other program data and
// then in the temporary folder. Returns the path written; empty when no place took it.
QString WriteRecoveryCopy(const QString& notePath, const QByteArray& bytes);

// The next start tells the user where the copy is: the path is kept in the settings until taken.
void RememberRecoveryCopy(const QString& path);
QString TakeRememberedRecoveryCopy();

// The message that tells it.
QString RecoveryCopyMessage(const QString& path);
