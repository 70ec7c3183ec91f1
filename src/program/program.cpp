#include "program/program.h"

#include "appearance/skin_base_style.h"
#include "program/exit_paths.h"
#include "program/feature_wiring.h"
#include "program/given_files.h"
#include "program/instance_requests.h"
#include "notes/main_window.h"
#include "platform/instance_channel.h"
#include "platform/program_end.h"

#include <QApplication>
#include <QTimer>

int RunMainWindow(const QStringList& files, InstanceListener* listener) {
  InstallProgramEnd();
  // The skins' base style is in place before the first widget is made, so no widget is polished
  // twice for it.
  InstallSkinBaseStyle();
  MainWindow window;
  ExitPaths exitPaths(window);
  WireAllFeatures(window);
  window.RunStartup();
  int code = 0;
  // A signal handled during a start-up step has closed the window already.
  if (!exitPaths.closedBySignal()) {
    window.show();
    if (listener) ServeInstanceRequests(window, *listener);
    if (!files.isEmpty()) QTimer::singleShot(0, &window, [&window, files] { OpenGivenFiles(window, files); });
    // For the start-up benchmark: end once start-up is done and the event loop is idle.
    if (qEnvironmentVariableIsSet("KAVELIN_QUIT_WHEN_IDLE"))
      QTimer::singleShot(0, &window, [&window] { window.close(); });
    code = QApplication::exec();
  }
  // Nothing handed over from now on reaches the window, which is about to go.
  if (listener) {
    listener->Close();
    listener->SetHandler({});
  }
  // The workers end while the window, the application object and the libraries are still whole.
  EndProgramWorkers();
  return code;
}
