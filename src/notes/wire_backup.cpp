#include "notes/feature_wiring.h"

#include "notes/main_window.h"

void WireBackup(MainWindow& window) {
  (void)window;
}
