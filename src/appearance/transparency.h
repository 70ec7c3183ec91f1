#pragma once

class QWidget;

// Window opacity. An alpha is 0..255 (255 opaque); values outside are clamped.

// Gives a top-level window the opacity `alpha`. With `clickThrough` the window also lets mouse input
// pass to whatever lies below it (its other flags are kept); without, that pass-through is removed.
// A visible window stays visible.
void SetWindowAlpha(QWidget* window, int alpha, bool clickThrough);

// Opacity of every program window: "窗口透明度", where a stored value below 10 means 225.
int StoredWindowOpacity();
// Opacity of the background window: "背景透明度", where a stored value below 5 means 30.
int StoredBackgroundOpacity();

// Gives the window the stored window opacity (not click-through). Every window of the program calls
// this when it is created: the main window at start-up and each secondary window.
void ApplyTransparency(QWidget* window);
