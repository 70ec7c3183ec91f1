#pragma once

#include "backup/backup_writer.h"

#include <QString>
#include <cstdint>

// The words a backup's progress and outcome are told in: Chinese for the windows, English for the
// command line (as its other messages are).

// "512 字节", "1.5 KB", "12.3 MB", "2.0 GB" (binary units).
QString BackupSizeText(std::uint64_t bytes);

// Why a file or folder was not packed, or why a destination got no backup.
QString BackupProblemReason(const BackupProblem& problem);
QString BackupFailureReason(const BackupWriteFailure& failure);
// The same in English, for the command line.
QString BackupProblemReasonForConsole(const BackupProblem& problem);
QString BackupFailureReasonForConsole(const BackupWriteFailure& failure);

// The line the progress window shows while a backup runs.
QString BackupProgressText(const BackupProgress& progress);

// The message a backup made from the window ends with: where it went and its size, what could not
// be packed, which destination failed and why, or that it was cancelled.
QString BackupOutcomeMessage(const BackupOutcome& outcome);
