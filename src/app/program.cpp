#include "app/program.h"

#include <QApplication>
#include <QMainWindow>

int RunMainWindow() {
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Kavelin"));
  window.resize(960, 540);
  window.show();
  return QApplication::exec();
}
