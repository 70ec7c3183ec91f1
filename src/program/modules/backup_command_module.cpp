#include "backup/backup_command.h"
#include "program/modules/command_module_entry.h"

namespace {
// `backup` and `restore` share the backup format's code, so they share a module.
CommandFunction Choose(const QString& word) {
  return word == QStringLiteral("restore") ? RunRestoreCommand : RunBackupCommand;
}
}  // namespace

KAVELIN_COMMAND_MODULE_ENTRY(Choose)
