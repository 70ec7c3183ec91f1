#pragma once

#include "platform/gui_hand_off.h"

#include <QtGlobal>
#include <functional>
#include <memory>

class QObject;

// Background work whose outcome replaces the outcome of the work started before it (a window that
// shows the result of the last command given). Each Start runs `work` on a thread of its own
// (StartWorkerThread, platform/program_end.h), so work that waits long or forever holds no shared
// thread; the step `work` returns then runs on the receiver's thread, unless the receiver is gone by
// then or a later Start came meanwhile.
//
// Make, start and destroy on the receiver's thread; `work` must not touch the receiver or widgets.
//
//   LatestWork outputs(window);
//   outputs.Start([text] { QString t = Slow(text); return [t] { Show(t); }; });
class LatestWork {
 public:
  explicit LatestWork(QObject* receiver);

  void Start(std::function<std::function<void()>()> work);

  // Work started and not yet back on the receiver's thread (shown or dropped there).
  int pending() const { return state_->pending; }

 private:
  struct State {
    quint64 latest = 0;
    int pending = 0;
  };
  GuiHandOff toReceiver_;
  std::shared_ptr<State> state_;  // read and written on the receiver's thread only
};
