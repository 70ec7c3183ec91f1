#pragma once

class QWindow;

// A backdrop is a top-level window that lies under the program's other windows, like a picture
// behind them: window managers keep it below ordinary windows and leave it out of task bars,
// pagers and the window switcher.
//
// Call on the window's native window before every show (a window manager drops these hints when a
// window is hidden). It clears the transient parent, which would make a window manager stack the
// window above the one it belongs to, and asks for the below layer without a task bar entry. Off X11
// only the transient parent is cleared.
void PrepareBackdropShow(QWindow* window);
