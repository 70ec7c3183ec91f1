/*
 * Connects nothing for the cloud feature; the window is unused.
 */
#include "notes/feature_wiring.h"

#include "notes/main_window.h"

void WireCloud(MainWindow& window) {
  (void)window;
}
