#include "program/modules/command_module_entry.h"
#include "shell/single_instance.h"

namespace {
CommandFunction Choose(const QString&) { return RunToggleCommand; }
}  // namespace

// `kavelin --toggle` only talks to the running window over its local socket: it loads Qt's core and
// network libraries, not the window's.
KAVELIN_COMMAND_MODULE_ENTRY(Choose)
