#pragma once

// Whether the program has begun to end (see platform/program_end.h, which raises it). Kept apart from
// the workers' registry, which needs Qt, so code a command word runs without Qt can ask it too.
// Thread-safe.

// True once the program has begun to end: a worker starts no new work and a request under way is
// cut short.
bool ProgramEnding();

// Raised by EndProgramWorkers(); lowered again only by ResumeProgramWorkersForTesting().
void SetProgramEnding(bool ending);

// A module that carries its own copy of this flag (its rooms linked in privately) follows the
// program's: its ProgramEnding() is also true once `probe` (the program's ProgramEnding) is.
void FollowProgramEnding(bool (*probe)());
