#pragma once

#include <atomic>
#include <functional>
#include <memory>

// Backups asked for from the windows run here, one after another in the order asked for, on a worker
// thread: packing a large tree never freezes the windows, and two backups never interleave. Jobs
// touch no widget; a window that shows a job's progress fetches the numbers itself.
//
// Each job has a cancel flag of its own: the caller may set it (the user pressed "取消"), and the
// worker sets it when it stops. A job whose flag is set before it starts still runs and sees it set.
using BackgroundBackupJob = std::function<void(const std::atomic<bool>& cancel)>;
using BackupCancelFlag = std::shared_ptr<std::atomic<bool>>;
void RunBackupInBackground(BackgroundBackupJob job, BackupCancelFlag cancel = nullptr);

// Blocks until every job asked for so far has finished.
void WaitForBackgroundBackups();
// Asks the running job to stop (its output is discarded), drops the waiting ones and waits. Called
// before the program restarts, so no half-made temporary is left behind.
void CancelBackgroundBackups();
