#pragma once

#include <QString>

// What became of a file or folder sent to the trash.
struct TrashOutcome {
  bool moved = false;
  QString reason;  // why it stayed where it was (empty when moved)
};

// Moves a file or a whole folder into the desktop trash (the freedesktop trash in the user's data
// folder, or the trash of the device it lies on), where the user can bring it back. Nothing is ever
// deleted here: when no trash can be had the item stays in place and `reason` says why.
TrashOutcome MoveToTrash(const QString& path);
