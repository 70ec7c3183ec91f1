#pragma once

#include "backup/restore.h"

#include <QString>
#include <functional>

class QWidget;

// The message a restore in the window ends with: the numbers written and skipped, and a warning when
// the backup was truncated, records were skipped or files could not be written.
QString RestoreOutcomeText(const RestoreReport& report);

// A backup dropped on the editor: read through first (on a worker, with progress), then the user
// confirms what will be written, then it is restored (on a worker, with progress), and the outcome is
// shown. `finished` runs on the GUI thread at the end with true when any file was written. Nothing is
// written when the file is not a backup or the user declines.
void RestoreDroppedBackup(const QString& path, bool dataBackup, QWidget* owner,
                          std::function<void(bool written)> finished);
