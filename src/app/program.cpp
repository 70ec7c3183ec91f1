#include "app/program.h"

#include "app/appearance/skin_base_style.h"
#include "notes/feature_wiring.h"
#include "notes/main_window.h"

#include <QApplication>
#include <QTimer>

int RunMainWindow() {
  // The skins' base style is in place before the first widget is made, so no widget is polished
  // twice for it.
  InstallSkinBaseStyle();
  MainWindow window;
  WireAllFeatures(window);
  window.RunStartup();
  window.show();
  // For the start-up benchmark: end once start-up is done and the event loop is idle.
  if (qEnvironmentVariableIsSet("KAVELIN_QUIT_WHEN_IDLE"))
    QTimer::singleShot(0, &window, [&window] { window.close(); });
  return QApplication::exec();
}
