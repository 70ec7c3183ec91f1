#pragma once

#include <QString>

// "笔记目录", "恢复数据": shows `folder` in the file manager; when there is none, a message box names
// the folder so the user can go there another way.
void ShowFolder(const QString& folder);

// The text of that message box.
QString NoFileManagerMessage(const QString& folder);
