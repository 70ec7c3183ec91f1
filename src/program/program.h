#pragma once

#include <QStringList>

class InstanceListener;

// Runs the windowed program: the main window and its event loop. Needs the QApplication. Once the
// window is up, `files` (absolute paths) are opened as `kavelin FILE...` opens them, and the
// requests of later starts that come through `listener` (when given) are served.
int RunMainWindow(const QStringList& files = {}, InstanceListener* listener = nullptr);
