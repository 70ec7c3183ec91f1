#pragma once

class MainWindow;

// One function per feature: it connects the feature's menu items (MainWindow::MenuItem by caption)
// and fills the window's hooks. Each lives in its own wire_*.cpp file.
void WireAppearance(MainWindow& window);     // skins, colours, transparency, background window
void WireCloud(MainWindow& window);          // cloud notes
void WireBackup(MainWindow& window);         // backup and restore
void WireMusic(MainWindow& window);          // music player
void WireTranslation(MainWindow& window);    // translation of the selection
void WireUpdateNotice(MainWindow& window);   // update notice at start-up
void WireRequestTool(MainWindow& window);    // web request tool
void WireRegexTester(MainWindow& window);    // regex tester
void WireJsonFormatter(MainWindow& window);  // "json解析"
void WireDroppedFiles(MainWindow& window);   // files dropped on the editor: to the look or to restore
void WireHideHotkey(MainWindow& window);     // "快捷键设置": choosing the hide hotkey
void WireNoteSearch(MainWindow& window);     // "全文搜索"

// Calls every function above once, in that order.
void WireAllFeatures(MainWindow& window);
