#pragma once

#include <QString>
#include <QStringList>

class MainWindow;

// The files of `kavelin FILE...`, in order: a backup (".ybf", ".ybfs") goes to the drop handler and
// its confirmation, as if dropped on the editor; any other file is opened as "打开文件" opens it, so
// the last one stays in the editor. A path that is missing or a folder changes nothing; one box
// names them all at the end. A save that stops an opening (the user was told) stops the rest.
void OpenGivenFiles(MainWindow& window, const QStringList& absolutePaths);

// The box's text for the paths that were not opened; empty when there are none.
QString UnopenedFilesMessage(const QStringList& missing, const QStringList& folders);
