#include "platform/gui_hand_off.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Runs every call queued for this thread so far.
void DeliverQueuedCalls() { QCoreApplication::sendPostedEvents(); }

// Workers that each post a numbered run of calls: every call arrives, on the receiver's thread, and
// each worker's calls arrive in the order it posted them.
TEST(GuiHandOff, CallsFromManyThreadsAllArriveOnTheReceiversThreadInTheirOrder) {
  constexpr int kThreads = 8, kCallsEach = 500;
  QObject receiver;
  const GuiHandOff toGui(&receiver);
  std::vector<std::vector<int>> arrived(kThreads);
  bool allOnReceiverThread = true;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t, handOff = toGui] {
      for (int i = 0; i < kCallsEach; ++i)
        EXPECT_TRUE(handOff.Post([&, t, i] {
          allOnReceiverThread &= QThread::currentThread() == receiver.thread();
          arrived[static_cast<size_t>(t)].push_back(i);
        }));
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (const std::vector<int>& calls : arrived) EXPECT_TRUE(calls.empty());  // queued, not run on the spot
  DeliverQueuedCalls();
  EXPECT_TRUE(allOnReceiverThread);
  std::vector<int> expected(kCallsEach);
  for (int i = 0; i < kCallsEach; ++i) expected[static_cast<size_t>(i)] = i;
  for (const std::vector<int>& calls : arrived) EXPECT_EQ(calls, expected);
}

// A call still waiting when its receiver goes is dropped, and so is every call posted later, through
// any copy of the hand-off.
TEST(GuiHandOff, CallsForADestroyedReceiverAreDropped) {
  int ran = 0;
  auto receiver = std::make_unique<QObject>();
  const GuiHandOff toGui(receiver.get());
  const GuiHandOff copy = toGui;
  ASSERT_TRUE(toGui.Post([&ran] { ++ran; }));
  std::thread([&] { EXPECT_TRUE(copy.Post([&ran] { ++ran; })); }).join();
  receiver.reset();
  DeliverQueuedCalls();
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(toGui.Post([&ran] { ++ran; }));
  std::thread([&] { EXPECT_FALSE(copy.Post([&ran] { ++ran; })); }).join();
  DeliverQueuedCalls();
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(GuiHandOff(nullptr).Post([&ran] { ++ran; }));
}

// Workers keep posting calls that use the receiver while it is destroyed: none of them runs on the
// destroyed object (the sanitizer build sees any that would), and each worker is told it is gone.
TEST(GuiHandOff, ReceiverDestroyedWhileWorkersPost) {
  struct Receiver : QObject {
    int calls = 0;
  };
  constexpr int kThreads = 4;
  auto receiver = std::make_unique<Receiver>();
  const GuiHandOff toGui(receiver.get());
  std::atomic<int> posted{0};
  std::atomic<bool> destroyed{false};
  int ranAfterwards = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, target = receiver.get()] {
      // Until the hand-off refuses: it must, once the receiver is gone.
      while (toGui.Post([&, target] {
        if (destroyed) ++ranAfterwards;
        ++target->calls;
      }))
        ++posted;
    });
  }
  while (posted < 1000) std::this_thread::yield();
  receiver.reset();
  destroyed = true;
  for (std::thread& worker : workers) worker.join();
  DeliverQueuedCalls();
  EXPECT_EQ(ranAfterwards, 0);
}

}  // namespace
