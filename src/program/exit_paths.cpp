#include "program/exit_paths.h"

#include "notes/main_window.h"

#include <QGuiApplication>
#include <QSessionManager>

ExitPaths::ExitPaths(MainWindow& window, QObject* parent) : QObject(parent), window_(window) {
  connect(&signals_, &TerminationSignals::received, this, &ExitPaths::OnTerminationSignal);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { OnSessionEnding(); });
}

void ExitPaths::OnTerminationSignal() {
  // A second signal while the first is being handled changes nothing.
  if (closedBySignal_) return;
  closedBySignal_ = true;
  window_.CloseUnattended();
  // Other top-level windows (a notice box, a tool window) would keep the program running: the loop
  // ends here, also from inside a box's own loop.
  QCoreApplication::exit(0);
}

void ExitPaths::OnSessionEnding() { window_.SaveForSessionEnd(); }
