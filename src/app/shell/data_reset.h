#pragma once

#include <functional>

class QWidget;

// "重置清空": removes the whole program data folder (notes, backups, both settings files) without asking;
// when the folder is gone, tells the user and restarts. When something could not be removed nothing
// is reported and the program goes on.
void ClearAllData(QWidget* owner);

// "删除配置": asks first; on Yes deletes the settings file and the colour file, runs `beforeRestart`
// (the caller saves the open note there) and restarts. On No nothing happens.
void ResetConfiguration(QWidget* owner, const std::function<void()>& beforeRestart = {});
