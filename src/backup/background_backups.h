#pragma once

#include <atomic>
#include <functional>

// Backups asked for from the windows run here, one after another in the order asked for, on a worker
// thread: packing a large tree never freezes the windows, and two backups never interleave. Jobs
// touch no widget. Failures stay silent, as the commands promise.
using BackgroundBackupJob = std::function<void(const std::atomic<bool>& cancel)>;
void RunBackupInBackground(BackgroundBackupJob job);

// Blocks until every job asked for so far has finished.
void WaitForBackgroundBackups();
// Asks the running job to stop (its output is discarded), drops the waiting ones and waits. Called
// before the program restarts, so no half-made temporary is left behind.
void CancelBackgroundBackups();
