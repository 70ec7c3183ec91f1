/*
 * Keeps the ending flag, plus an optional probe of another copy's flag that ProgramEnding also
 * consults.
 */
#include "platform/program_ending.h"

#include <atomic>

namespace {

std::atomic<bool> ending{false};
std::atomic<bool (*)()> followed{nullptr};

}  // namespace

bool ProgramEnding() {
  if (ending.load(std::memory_order_acquire)) return true;
  bool (*probe)() = followed.load(std::memory_order_acquire);
  // A probe that is this same function is skipped, so it never calls itself endlessly.
  return probe && probe != &ProgramEnding && probe();
}

void SetProgramEnding(bool value) { ending.store(value, std::memory_order_release); }

void FollowProgramEnding(bool (*probe)()) { followed.store(probe, std::memory_order_release); }
