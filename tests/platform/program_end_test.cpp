#include "platform/program_end.h"

#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

void WaitForTheEnd() {
  while (!ProgramEnding()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

// The end raises the flag before it asks anyone to stop, and returns only once every worker, including
// one started by a worker on its way out, is over. (The flag stays raised for the rest of the process,
// so the whole sequence is one test.)
TEST(ProgramEnd, WorkersSeeTheEndAndAreOverWhenItReturns) {
  ASSERT_FALSE(ProgramEnding());
  std::atomic<bool> threadDone{false}, poolDone{false}, lateDone{false}, stopSawEnd{false};
  std::atomic<int> stopCalls{0};

  StartWorkerThread([] {});  // finishes at once; joined by the next start
  StartWorkerThread([&] {
    WaitForTheEnd();
    threadDone = true;
  });
  StartWorkerThread([&] {
    WaitForTheEnd();
    // A refresh that starts another on its way out is still joined.
    StartWorkerThread([&] { lateDone = true; });
  });
  QThreadPool::globalInstance()->start([&] {
    WaitForTheEnd();
    poolDone = true;
  });
  AtProgramEnd([&] {
    stopSawEnd = ProgramEnding();
    ++stopCalls;
  });

  EndProgramWorkers();
  EXPECT_TRUE(ProgramEnding());
  EXPECT_TRUE(stopSawEnd);
  EXPECT_TRUE(threadDone);
  EXPECT_TRUE(poolDone);
  EXPECT_TRUE(lateDone);

  EndProgramWorkers();
  EXPECT_EQ(stopCalls, 1);
}
