/*
 * Runs each piece of work on its own thread and posts the step it returns back to the receiver's
 * thread; there, only the latest ticket's step runs.
 */
#include "platform/latest_work.h"

#include "platform/program_end.h"

#include <utility>

LatestWork::LatestWork(QObject* receiver) : toReceiver_(receiver), state_(std::make_shared<State>()) {}

void LatestWork::Start(std::function<std::function<void()>()> work) {
  // Example: A takes ticket 1 and B takes ticket 2; if A returns after B started, A's step is
  // skipped, but pending still drops.
  const quint64 ticket = ++state_->latest;
  ++state_->pending;
  // The worker only carries the state pointer along; it reads nothing through it.
  StartWorkerThread([toReceiver = toReceiver_, state = state_, ticket, work = std::move(work)] {
    std::function<void()> finish = work ? work() : std::function<void()>();
    toReceiver.Post([state, ticket, finish = std::move(finish)] {
      --state->pending;
      if (ticket == state->latest && finish) finish();
    });
  });
}
