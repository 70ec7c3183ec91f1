/*
 * Connects nothing for JSON formatting; the window goes unused here.
 */
#include "notes/feature_wiring.h"

#include "notes/main_window.h"

void WireJsonFormatter(MainWindow& window) {
  (void)window;
}
