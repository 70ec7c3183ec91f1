#include "notes/feature_wiring.h"

#include "notes/main_window.h"

void WireRequestTool(MainWindow& window) {
  (void)window;
}
