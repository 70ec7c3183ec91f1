#pragma once

class LatestWork;
class MainWindow;

// The work that fills the translation window ("翻译选中" and "json解析"): the window shows the
// outcome of the command given last, whichever finishes first. Made on first use; lives as long as
// `window`.
LatestWork& TranslationWindowWork(MainWindow& window);
