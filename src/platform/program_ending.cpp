#include "platform/program_ending.h"

#include <atomic>

namespace {

std::atomic<bool> ending{false};

}  // namespace

bool ProgramEnding() { return ending.load(std::memory_order_acquire); }

void SetProgramEnding(bool value) { ending.store(value, std::memory_order_release); }
