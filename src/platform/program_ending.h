#pragma once

// Whether the program has begun to end (see platform/program_end.h, which raises it). Kept apart from
// the workers' registry, which needs Qt, so code a command word runs without Qt can ask it too.
// Thread-safe.

// True once the program has begun to end: a worker starts no new work and a request under way is
// cut short.
bool ProgramEnding();

// Raised by EndProgramWorkers(); lowered again only by ResumeProgramWorkersForTesting().
void SetProgramEnding(bool ending);
