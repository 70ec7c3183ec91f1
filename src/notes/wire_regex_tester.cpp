/*
 * Connects nothing for the regex tester; the window goes unused.
 */
#include "notes/feature_wiring.h"

#include "notes/main_window.h"

void WireRegexTester(MainWindow& window) {
  (void)window;
}
