#pragma once

#include <functional>
#include <memory>

class QObject;

// The way a worker thread hands its result back: a call queued to run on the receiver's thread (the
// GUI thread for every receiver here) while the receiver lives. A call posted after the receiver is
// gone, or still waiting when it goes, is dropped, so a worker that outlives the window or object
// that started it never reaches into a destroyed one.
//
// Made on the receiver's thread; copies may then be used from any thread, any number at once. The
// calls posted from one thread run in the order they were posted.
//
//   GuiHandOff toGui(this);                                  // on the GUI thread
//   StartWorkerThread([toGui, ...] { ...; toGui.Post([this, rows] { Show(rows); }); });
class GuiHandOff {
 public:
  explicit GuiHandOff(QObject* receiver);

  // Queues `call` for the receiver's thread; false (and `call` dropped) when the receiver is gone.
  // Returns at once: it never waits for the receiver's thread.
  bool Post(std::function<void()> call) const;

 private:
  struct Channel;
  std::shared_ptr<Channel> channel_;
};
