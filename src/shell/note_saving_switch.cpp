/*
 * A process-wide atomic flag: once set it stays set, except through the test reset.
 */
#include "shell/note_saving_switch.h"

#include <atomic>

namespace {

std::atomic<bool> stopped{false};

}  // namespace

void StopSavingNotes() { stopped.store(true); }
bool SavingNotesStopped() { return stopped.load(); }
void ResumeSavingNotesForTesting() { stopped.store(false); }
