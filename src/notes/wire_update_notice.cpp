/*
 * Connects nothing for the update notice; the window is unused.
 */
#include "notes/feature_wiring.h"

#include "notes/main_window.h"

void WireUpdateNotice(MainWindow& window) {
  (void)window;
}
