#pragma once

#include <QRect>
#include <QString>
#include <vector>

// Looks at the windows of the test's X display through the test's own connection (a Qt
// application on the xcb platform), as a window manager or a screen reader would see them.
namespace x11 {

using Window = unsigned;

// The root window's children, bottom to top: window managers' frames, override-redirect windows
// (menus) and, with no window manager, the programs' windows themselves.
std::vector<Window> StackedTopLevels();
// The root window's child that holds `window` (its frame, or the window itself when unframed).
Window TopLevelOf(Window window);
// Whether `lower` lies under `upper` in the stacking order of the screen.
bool StackedBelow(Window lower, Window upper);
bool IsViewable(Window window);
// The window's place and size on the screen.
QRect ScreenGeometry(Window window);
// The top-level windows of the process `pid` that are shown and managed (no pop-ups), as the window
// manager sees them: each is the outermost window of the process on its branch of the tree (the
// client in a manager's frame, or a child of the root window with no manager), never a native child
// window Qt makes inside one.
std::vector<Window> ShownWindowsOf(qint64 pid);
// The window's title (_NET_WM_NAME).
QString WindowTitle(Window window);
// The name of the window manager that manages the screen now ("" for none).
QString WindowManagerName();
// The window that has the keyboard focus (0 for none).
Window FocusWindow();
// A pop-up of the process `pid` is shown (a menu, say): a viewable window the window manager does not
// manage (override-redirect) that the process made.
bool PopupShown(qint64 pid);

}  // namespace x11
