#pragma once

class InstanceListener;
class MainWindow;

// What the running window does with the requests a later start hands over (shell/single_instance.h):
// "open" shows the window as the hide hotkey shows it when hidden, brings it up from the taskbar and
// raises it, then opens the files given; "toggle" hides or shows it exactly as the hide hotkey does.
// Requests that came during start-up are served from here on. The listener stops when the event loop
// ends, so a start from then on opens a window of its own.
void ServeInstanceRequests(MainWindow& window, InstanceListener& listener);

// Brings the window forward: shown (as the hide hotkey shows it), not minimised, raised, active.
void BringWindowForward(MainWindow& window);
