#pragma once

#include "notes/text_find.h"
#include "platform/gui_hand_off.h"

#include <QObject>
#include <atomic>
#include <memory>

// Finds every match of a query on a worker thread, so counting the matches of a huge note never holds
// up the window. A newer search cancels an older one, and the result of an older one that still
// arrives is dropped: only the latest search reports.
class BackgroundFind : public QObject {
  Q_OBJECT

 public:
  explicit BackgroundFind(QObject* parent = nullptr);
  ~BackgroundFind() override;

  // Searches a copy of `text`; returns at once. `tag` comes back with the result (the caller's
  // revision of the text it handed over).
  void Start(const FindQuery& query, const QString& text, quint64 tag);
  // Drops the search under way, if any: it reports nothing.
  void Cancel();
  bool running() const { return running_; }

 signals:
  void found(quint64 tag, std::shared_ptr<const FindResult> result);

 private:
  quint64 generation_ = 0;
  bool running_ = false;
  std::shared_ptr<std::atomic<bool>> cancelCurrent_;
  GuiHandOff toGui_;
};
