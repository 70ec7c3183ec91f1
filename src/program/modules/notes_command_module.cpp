/*
 * Command module whose entry runs the notes command, whatever the word.
 */
#include "notes/notes_command.h"
#include "program/modules/command_module_entry.h"

namespace {
CommandFunction Choose(const QString&) { return RunNotesCommand; }
}  // namespace

KAVELIN_COMMAND_MODULE_ENTRY(Choose)
