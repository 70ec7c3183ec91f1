#pragma once

#include "platform/termination_signals.h"

#include <QObject>

class MainWindow;
class QSessionManager;

// Every way out of the program saves the open note, as closing the window does: a termination
// signal (SIGTERM, SIGHUP, SIGINT) closes the window unattended and ends the event loop, and the
// desktop session's end saves the note and the window's state. Losing the display connection ends
// the program at once; the autosave bounds that loss.
class ExitPaths : public QObject {
  Q_OBJECT

 public:
  explicit ExitPaths(MainWindow& window, QObject* parent = nullptr);

  // A signal has closed the window (possibly before the event loop ran: then it must not run).
  bool closedBySignal() const { return closedBySignal_; }

  // What a termination signal does; what QGuiApplication::commitDataRequest does.
  void OnTerminationSignal();
  void OnSessionEnding();

 private:
  MainWindow& window_;
  TerminationSignals signals_;
  bool closedBySignal_ = false;
};
