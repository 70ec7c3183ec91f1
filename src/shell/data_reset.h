#pragma once

#include <QString>
#include <functional>

class QWidget;

// "重置清空": without asking, sends the whole program data folder (notes, backups, both settings
// files) to the desktop trash; where no trash can be had, the folder is renamed aside with a time
// stamp instead (SetAsideFolderName), so nothing is ever destroyed. Saving notes stops for good first
// (StopSavingNotes). When the folder is out of the way the user is told and the program restarts
// fresh; when it could not be moved the user is told why and the program restarts as it was.
void ClearAllData(QWidget* owner);

// The name a cleared data folder is renamed to when there is no trash: "<folder>-cleared-<yyyyMMdd-HHmmss>"
// (plus "-2", "-3", ... when that exists already). `folder` has no trailing "/".
QString SetAsideFolderName(const QString& folder, const QString& stamp);

// "删除配置": asks first; on Yes deletes the settings file and the colour file, runs `beforeRestart`
// (the caller saves the open note there) and restarts. On No nothing happens.
void ResetConfiguration(QWidget* owner, const std::function<void()>& beforeRestart = {});
