#pragma once

#include <QString>

// Where the operating system keeps the user's things. Folders are returned with a trailing "/".
QString DocumentsFolder();
QString DesktopFolder();

// The program name: "Kavelin" unless a test replaces it (the named settings path is built from it).
QString ProgramName();
void SetProgramNameForTesting(const QString& name);

// Full path of the running executable, and the folder it lies in (with a trailing "/").
QString ExecutablePath();
QString ExecutableFolder();
