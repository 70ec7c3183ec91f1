#pragma once

// Runs the windowed program: the main window and its event loop. Needs the QApplication.
int RunMainWindow();
