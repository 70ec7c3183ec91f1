#pragma once

#include "notes/note_search.h"

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Runs "全文搜索" on worker threads for the search window. The worker only searches; what it finds
// reaches the GUI thread in batches (queued calls), so the first notes show while the rest is still
// being searched. A newer search cancels the one before, and anything an older search still hands
// over is dropped: the latest search wins. A cancelled worker is abandoned, not waited for; it ends on
// its own and is joined by a later Start or by the destructor, so no worker outlives the runner.
class NoteSearchRunner : public QObject {
  Q_OBJECT

 public:
  // The first notes found are handed over at once, the later ones at least this often while a search
  // goes on.
  static constexpr int kBatchMs = 30;

  explicit NoteSearchRunner(QObject* parent = nullptr);
  ~NoteSearchRunner() override;

  // Searches the notes of `folder` for `query`; returns at once. An empty query only cancels.
  void Start(const QString& folder, const NoteSearchQuery& query, NoteSearchLimits limits = {});
  void Cancel();
  bool running() const { return running_; }

 signals:
  // Notes with matches of the latest search, in the note list's order, a batch at a time.
  void notesFound(const QList<NoteSearchHits>& notes);
  // The latest search ended (not emitted for a cancelled one).
  void finished(const NoteSearchOutcome& outcome);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void JoinFinished();
  void Deliver(quint64 generation, QList<NoteSearchHits> notes);
  void Finish(quint64 generation, const NoteSearchOutcome& outcome);

  std::vector<Worker> workers_;
  quint64 generation_ = 0;
  bool running_ = false;
};
