#pragma once

#include <QStringList>

// The note list's order of note names: by name without regard to case (QString::compare's
// case-insensitive order), then as written. The window's list, "全文搜索" and `kavelin notes` all
// go by it.
void SortInNoteListOrder(QStringList& names);
