#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <csignal>
#include <functional>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The handler has written its byte when raise() returns; the event loop reads it on its next rounds.
void ProcessEventsUntil(const std::function<bool()>& done) {
  for (int round = 0; round < 400 && !done(); ++round) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

std::atomic<int> ownHandlerCalls{0};
void OwnHandler(int) { ++ownHandlerCalls; }

// Puts the three signals back to their default handling after each test.
class TerminationSignalsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int number : {SIGTERM, SIGHUP, SIGINT}) std::signal(number, SIG_DFL);
  }
};

}  // namespace

TEST_F(TerminationSignalsTest, EachSignalReachesTheEventLoopInsteadOfEndingTheProcess) {
  TerminationSignals catcher;
  ASSERT_TRUE(catcher.catching());
  std::vector<int> received;
  QObject::connect(&catcher, &TerminationSignals::received, [&received](int number) { received.push_back(number); });
  for (int number : {SIGTERM, SIGHUP, SIGINT, SIGTERM}) {
    const size_t before = received.size();
    ASSERT_EQ(std::raise(number), 0);
    ProcessEventsUntil([&] { return received.size() > before; });
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_EQ(received.back(), number);
  }
}

TEST_F(TerminationSignalsTest, IgnoredSignalsStayIgnoredAndEarlierHandlersComeBack) {
  std::signal(SIGHUP, SIG_IGN);  // as under nohup
  std::signal(SIGTERM, OwnHandler);
  ownHandlerCalls = 0;
  {
    TerminationSignals catcher;
    ASSERT_TRUE(catcher.catching());
    TerminationSignals second;  // one catcher at a time
    EXPECT_FALSE(second.catching());
    std::vector<int> received;
    QObject::connect(&catcher, &TerminationSignals::received, [&received](int number) { received.push_back(number); });
    ASSERT_EQ(std::raise(SIGHUP), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ProcessEventsUntil([&] { return !received.empty(); });
    EXPECT_EQ(received, std::vector<int>{SIGTERM});
    EXPECT_EQ(ownHandlerCalls, 0);
  }
  ASSERT_EQ(std::raise(SIGTERM), 0);
  EXPECT_EQ(ownHandlerCalls, 1);
  // A new catcher works after the old one went.
  TerminationSignals again;
  EXPECT_TRUE(again.catching());
}

// A `kill` during start-up, before anything catches the signals, waits while they are held (also
// with a thread started meanwhile, which could otherwise take it and end the process) and reaches
// the catcher made later.
TEST_F(TerminationSignalsTest, ASignalSentWhileHeldReachesTheLaterCatcher) {
  std::vector<int> received;
  {
    const HeldTerminationSignals held;
    std::atomic<bool> stop{false};
    std::thread startedMeanwhile([&stop] {
      while (!stop) QThread::msleep(1);
    });
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    QThread::msleep(20);
    TerminationSignals catcher;
    ASSERT_TRUE(catcher.catching());
    QObject::connect(&catcher, &TerminationSignals::received, [&received](int number) { received.push_back(number); });
    ProcessEventsUntil([&] { return !received.empty(); });
    stop = true;
    startedMeanwhile.join();
  }
  EXPECT_EQ(received, std::vector<int>{SIGTERM});
}
