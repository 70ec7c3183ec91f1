#include "notes/note_search_runner.h"

#include <QMetaObject>
#include <chrono>
#include <utility>

NoteSearchRunner::NoteSearchRunner(QObject* parent) : QObject(parent) {}

NoteSearchRunner::~NoteSearchRunner() {
  Cancel();
  // A cancelled search stops between two notes or two matches: the wait is short.
  for (Worker& worker : workers_) worker.thread.join();
}

void NoteSearchRunner::Cancel() {
  ++generation_;
  running_ = false;
  for (Worker& worker : workers_) worker.cancel->store(true);
}

void NoteSearchRunner::Start(const QString& folder, const NoteSearchQuery& query, NoteSearchLimits limits) {
  Cancel();
  JoinFinished();
  if (query.text.isEmpty()) return;
  const quint64 generation = generation_;
  running_ = true;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([this, folder, query, limits, generation, cancel, done] {
    using Clock = std::chrono::steady_clock;
    QList<NoteSearchHits> batch;
    // Never handed over yet: the first notes found go at once, for the first rows to show soon
    // after typing stops; the rest goes in batches.
    Clock::time_point handedOver{};
    // Queued to the GUI thread; a call queued for a runner that is gone is dropped, and the
    // destructor joins this thread first anyway.
    auto handOver = [&] {
      if (batch.isEmpty()) return;
      QMetaObject::invokeMethod(
          this,
          [this, generation, notes = std::exchange(batch, {})]() mutable { Deliver(generation, std::move(notes)); },
          Qt::QueuedConnection);
      handedOver = Clock::now();
    };
    const NoteSearchOutcome outcome = SearchNotesFolder(
        folder, query, *cancel,
        [&](NoteSearchHits&& hits) {
          batch.append(std::move(hits));
          if (Clock::now() - handedOver >= std::chrono::milliseconds(kBatchMs)) handOver();
        },
        limits);
    handOver();
    if (outcome.status != NoteSearchStatus::Cancelled)
      QMetaObject::invokeMethod(
          this, [this, generation, outcome] { Finish(generation, outcome); }, Qt::QueuedConnection);
    done->store(true);
  });
  workers_.push_back(Worker{std::move(thread), std::move(cancel), std::move(done)});
}

void NoteSearchRunner::Deliver(quint64 generation, QList<NoteSearchHits> notes) {
  if (generation == generation_) emit notesFound(notes);
}

void NoteSearchRunner::Finish(quint64 generation, const NoteSearchOutcome& outcome) {
  if (generation != generation_) return;
  running_ = false;
  emit finished(outcome);
}

void NoteSearchRunner::JoinFinished() {
  std::erase_if(workers_, [](Worker& worker) {
    if (!worker.done->load()) return false;
    worker.thread.join();
    return true;
  });
}
