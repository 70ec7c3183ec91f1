#pragma once

// Once the program's files are being replaced wholesale ("重置清空", a data restore, a restart), the
// open note must not be written any more: a save would bring back what was just replaced or race the
// next process. Whoever begins such a step calls StopSavingNotes; from then on autosave and the closing
// steps write nothing, for the rest of the process. Any thread may call either function.
void StopSavingNotes();
bool SavingNotesStopped();

// Tests only: saving is allowed again.
void ResumeSavingNotesForTesting();
