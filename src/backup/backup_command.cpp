#include "backup/backup_command.h"

#include <cstdio>

int RunBackupCommand(const QStringList&) {
  std::fputs("not available yet\n", stderr);
  return 2;
}

int RunRestoreCommand(const QStringList&) {
  std::fputs("not available yet\n", stderr);
  return 2;
}

