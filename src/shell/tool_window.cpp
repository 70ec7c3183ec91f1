/*
 * Shows, raises and activates a window so it takes the keyboard.
 */
#include "shell/tool_window.h"

void BringToFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}
