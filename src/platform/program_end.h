#pragma once

#include "platform/program_ending.h"

#include <functional>

// The end of the program's workers. Everything a worker thread uses (the application object, the
// script engine, libcurl and the TLS library under it) must still be whole while the worker runs, so
// every worker ends, or is cut short, before the application object and the libraries' exit handlers
// go. Workers are joined or waited for, never detached.
//
// Thread-safe. Once EndProgramWorkers() ran, ProgramEnding() stays true for the rest of the process.

// ProgramEnding() (platform/program_ending.h) turns true once the program has begun to end: a worker
// starts no new work (no script engine is built, no request is sent) and a request under way is cut
// short.

// Runs `work` on a thread of its own that EndProgramWorkers() joins. For work that may outlive the
// object that asked for it (a cloud list refresh): the thread hands its result on through a channel
// that object closes when it goes. Threads that finished are joined at the next start.
void StartWorkerThread(std::function<void()> work);

// Called by EndProgramWorkers() after ProgramEnding() became true and before waiting: asks one kind
// of long work to stop (a regex search, the backup worker). Runs on the thread that ends the program.
void AtProgramEnd(std::function<void()> stop);

// Raises ProgramEnding(), runs the AtProgramEnd() functions, then waits for the application's thread
// pool and joins every StartWorkerThread() thread. Call once the event loop has ended and before the
// application object goes; calling it again does nothing. InstallProgramEnd() makes the application
// object's destructor call it too, for ways out that skip the explicit call; StartWorkerThread() and
// AtProgramEnd() do so as well.
void EndProgramWorkers();
void InstallProgramEnd();

// For tests that run the whole program more than once in one process: lowers ProgramEnding() again
// once EndProgramWorkers() has returned.
void ResumeProgramWorkersForTesting();
