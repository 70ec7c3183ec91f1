#include "platform/program_end.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct WorkerThread {
  std::thread thread;
  std::atomic<bool> done{false};
};

// Function-local statics would be destroyed by exit(); these must outlive every worker, so they are
// never destroyed.
struct Registry {
  std::mutex mutex;
  std::list<WorkerThread> threads;
  std::vector<std::function<void()>> stops;
  bool ended = false;
  bool installed = false;
};

Registry& TheRegistry() {
  static auto* registry = new Registry;
  return *registry;
}

// Joins the threads whose work is over; the caller holds the registry's mutex.
void JoinFinished(Registry& registry) {
  for (auto it = registry.threads.begin(); it != registry.threads.end();) {
    if (it->done) {
      it->thread.join();
      it = registry.threads.erase(it);
    } else {
      ++it;
    }
  }
}

// Post routines run at the start of the application object's destructor, while the object still
// counts as alive, before any library's exit handler. The caller holds the registry's mutex.
void InstallOnce(Registry& registry) {
  if (registry.installed || !QCoreApplication::instance()) return;
  qAddPostRoutine(EndProgramWorkers);
  registry.installed = true;
}

}  // namespace

void StartWorkerThread(std::function<void()> work) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  InstallOnce(registry);
  JoinFinished(registry);
  WorkerThread& worker = registry.threads.emplace_back();
  worker.thread = std::thread([&worker, work = std::move(work)] {
    work();
    worker.done = true;
  });
}

void AtProgramEnd(std::function<void()> stop) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  InstallOnce(registry);
  registry.stops.push_back(std::move(stop));
}

void EndProgramWorkers() {
  Registry& registry = TheRegistry();
  std::vector<std::function<void()>> stops;
  {
    std::lock_guard lock(registry.mutex);
    if (registry.ended) return;
    registry.ended = true;
    SetProgramEnding(true);
    stops = registry.stops;
  }
  for (const auto& stop : stops) stop();
  // Tasks still queued in the pool run now, see ProgramEnding() and return at once.
  QThreadPool::globalInstance()->waitForDone();
  // A worker thread may start another while ending (a refresh that refreshes): join until none is left.
  for (;;) {
    std::list<WorkerThread> left;
    {
      std::lock_guard lock(registry.mutex);
      if (registry.threads.empty()) break;
      left.splice(left.end(), registry.threads);
    }
    for (WorkerThread& worker : left) worker.thread.join();
  }
}

void InstallProgramEnd() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  InstallOnce(registry);
}

void ResumeProgramWorkersForTesting() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.ended = false;
  SetProgramEnding(false);
}
