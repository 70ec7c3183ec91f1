/*
 * Connects the single-instance listener to the main window: a request's first word picks toggling,
 * or bringing forward and opening the files that follow; the listener closes on aboutToQuit.
 */
#include "program/instance_requests.h"

#include "notes/main_window.h"
#include "platform/instance_channel.h"
#include "program/given_files.h"
#include "shell/single_instance.h"

#include <QCoreApplication>

void BringWindowForward(MainWindow& window) {
  if (!window.isVisible()) window.ToggleHiddenByHotkey();
  // Clearing only the minimised bit keeps a maximised or full-screen state.
  window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window.raise();
  window.activateWindow();
}

void ServeInstanceRequests(MainWindow& window, InstanceListener& listener) {
  MainWindow* main = &window;
  listener.SetHandler([main](const QStringList& request) {
    const QString word = request.value(0);
    if (word == QString::fromUtf16(kToggleRequestWord)) {
      main->ToggleHiddenByHotkey();
    } else if (word == QString::fromUtf16(kOpenRequestWord)) {
      BringWindowForward(*main);
      OpenGivenFiles(*main, request.mid(1));
    }
  });
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &listener,
                   [&listener] { listener.Close(); });
}
