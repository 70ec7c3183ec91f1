/*
 * Connects nothing for appearance; the window argument goes unused.
 */
#include "notes/feature_wiring.h"

#include "notes/main_window.h"

void WireAppearance(MainWindow& window) {
  (void)window;
}
