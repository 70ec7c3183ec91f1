#include "notes/background_find.h"

#include "platform/program_end.h"

#include <QPointer>
#include <QThreadPool>

BackgroundFind::BackgroundFind(QObject* parent) : QObject(parent), toGui_(this) {
  // A search still running when the program ends is stopped, so the end does not wait for it.
  AtProgramEnd([self = QPointer<BackgroundFind>(this)] {
    if (self && self->cancelCurrent_) *self->cancelCurrent_ = true;
  });
}

BackgroundFind::~BackgroundFind() { Cancel(); }

void BackgroundFind::Start(const FindQuery& query, const QString& text, quint64 tag) {
  Cancel();
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  cancelCurrent_ = cancel;
  running_ = true;
  const quint64 generation = ++generation_;
  // The worker only computes; the result is handed to the GUI thread, unless this object is gone.
  QThreadPool::globalInstance()->start([this, toGui = toGui_, generation, query, text, tag, cancel] {
    auto result = std::make_shared<const FindResult>(FindAllMatches(query, text, cancel.get()));
    if (*cancel) return;
    toGui.Post([this, generation, tag, result] {
      if (generation != generation_) return;
      running_ = false;
      emit found(tag, result);
    });
  });
}

void BackgroundFind::Cancel() {
  if (cancelCurrent_) *cancelCurrent_ = true;
  cancelCurrent_.reset();
  running_ = false;
  ++generation_;
}
