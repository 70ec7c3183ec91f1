#pragma once

#include <QPointer>
#include <QWidget>

// Brings a window to the front: shown, raised above the others and given the keyboard.
void BringToFront(QWidget* window);

// A tool that has one window at a time: `slot` holds it while it lives. The first use makes it with
// `make` (a function returning a new W*), later uses bring the same window forward instead of
// opening a second one. Returns the window.
template <class W, class Make>
W* ShowToolWindow(QPointer<W>& slot, Make&& make) {
  if (!slot) slot = make();
  BringToFront(slot);
  return slot;
}
