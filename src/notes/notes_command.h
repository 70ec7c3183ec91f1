#pragma once

#include <QStringList>

// `kavelin notes list|cat|new|search|history ...`: the local notes from a terminal, no display
// needed. Exit 0 done, 1 not found or failed, 2 wrong arguments.
int RunNotesCommand(const QStringList& arguments);
