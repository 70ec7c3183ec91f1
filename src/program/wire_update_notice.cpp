#include "program/feature_wiring.h"

#include "extras/update_notice.h"
#include "notes/main_window.h"

void WireUpdateNotice(MainWindow& window) {
  // The notice names this program "Kavelin" and this release "0.7x". The check asks off the GUI
  // thread and shows its boxes when the answer is back; KAVELIN_NO_UPDATE_CHECK=1 skips it.
  window.hooks().checkForUpdate = [&window] { StartUpdateCheck("Kavelin", "0.7x", &window); };
}
