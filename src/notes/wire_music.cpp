/*
 * Connects nothing for music; the window argument is left unused.
 */
#include "notes/feature_wiring.h"

#include "notes/main_window.h"

void WireMusic(MainWindow& window) {
  (void)window;
}
