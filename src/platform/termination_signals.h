#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT (logout, shutdown, `kill`, a closed terminal, Ctrl+C) into the
// signal `received` on the GUI thread, so the program can run its normal closing steps instead of
// dying with unsaved text. The C signal handler only writes the signal number into a pipe; all work
// happens when the event loop reads it.
//
// One object at a time catches the signals; the previous handlers come back when it goes. A signal
// the process was started with ignored (SIGHUP under `nohup`, SIGINT for a background job) stays
// ignored.
// Creating one also lets through the signals a HeldTerminationSignals object holds back in this
// thread: a signal that came while they were held is handled now.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // False when the pipe could not be made or another object already catches the signals; the
  // signals then keep their previous handling.
  bool catching() const { return notifier_ != nullptr; }

 signals:
  // Once per signal delivered (signals that arrive together may be merged by the system).
  void received(int signalNumber);

 private:
  void Catch();
  void ReadPipe();

  QSocketNotifier* notifier_ = nullptr;
};

// Holds SIGTERM, SIGHUP and SIGINT back (blocked) in the calling thread, and in every thread it
// starts from now on, until a TerminationSignals object catches them in this thread or this object
// goes. Made first thing in a start-up, before any thread: a signal that comes before the closing
// steps can run then waits for them, instead of ending the process at once mid-start.
class HeldTerminationSignals {
 public:
  HeldTerminationSignals();
  ~HeldTerminationSignals();
  HeldTerminationSignals(const HeldTerminationSignals&) = delete;
  HeldTerminationSignals& operator=(const HeldTerminationSignals&) = delete;
};
