#pragma once

#include "backup/backup_writer.h"

#include <functional>

class ProgressRunner;
class QWidget;

// Runs `make` on the backup worker (backups run one after another) with its progress shown over
// `owner`: after half a second a "备份" dialog shows the files and bytes done with a "取消" button;
// at the end a message tells where the backup went and its size, or what failed and why.
using BackupMaker = std::function<BackupOutcome(const BackupStreamControl& control)>;
ProgressRunner* RunBackupWithProgress(QWidget* owner, BackupMaker make);
