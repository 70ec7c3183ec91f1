#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The dialogs and shell calls of the note store's "本地右键" commands. Tests replace them so no
// dialog shows and no file manager starts; an empty member keeps the real one.
struct NoteDialogs {
  std::function<std::optional<QString>(QWidget* owner)> askNoteName;    // "输入提示"
  std::function<std::optional<QString>(QWidget* owner)> askFileToOpen;  // "打开文件"
  std::function<void(const QString& folder)> openFolder;
};
void SetNoteDialogsForTesting(NoteDialogs dialogs);
const NoteDialogs& NoteDialogsForTesting();
