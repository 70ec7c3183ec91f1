/*
 * Connects nothing for translation; the window argument goes unused.
 */
#include "notes/feature_wiring.h"

#include "notes/main_window.h"

void WireTranslation(MainWindow& window) {
  (void)window;
}
