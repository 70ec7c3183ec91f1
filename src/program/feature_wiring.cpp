/*
 * Runs each feature's wiring function on the main window once, in a fixed order.
 */
#include "program/feature_wiring.h"

void WireAllFeatures(MainWindow& window) {
  WireAppearance(window);
  WireCloud(window);
  WireBackup(window);
  WireMusic(window);
  WireTranslation(window);
  WireUpdateNotice(window);
  WireRequestTool(window);
  WireRegexTester(window);
  WireJsonFormatter(window);
  WireDroppedFiles(window);
  WireHideHotkey(window);
  WireNoteSearch(window);
}
