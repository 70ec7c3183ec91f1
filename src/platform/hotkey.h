#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <vector>

// A system-wide hotkey. On X11 the key is grabbed on the root window once per lock state (none,
// NumLock, CapsLock, both), so it keeps working with NumLock or CapsLock on. Where no grab is possible
// (offscreen or Wayland platform, the key taken by another program) registration fails with 0.
// A grabbed key reaches no other program while it is held: the X server gives a passive grab's key
// to the grabbing client alone, so only the key registered is kept from the others. A key held down
// fires once: the presses the keyboard repeats while it is held are swallowed without firing.
class GlobalHotkey : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  GlobalHotkey();
  ~GlobalHotkey() override;
  GlobalHotkey(const GlobalHotkey&) = delete;
  GlobalHotkey& operator=(const GlobalHotkey&) = delete;

  // Grabs `key` (any key X11KeySymbol knows) with `modifiers` (Shift, Control, Alt, Meta; others are
  // ignored). Returns the registration's identifier (1 or more), or 0 when the grab failed. A second
  // call replaces the first: the earlier key is released before the new one is grabbed.
  int Register(Qt::Key key, Qt::KeyboardModifiers modifiers);
  int Register(QKeyCombination combination) { return Register(combination.key(), combination.keyboardModifiers()); }
  void Unregister();
  int id() const { return id_; }

  // Whether this desktop lets a program grab keys at all (false on Wayland and offscreen): a failed
  // registration where this is true means the key is taken.
  static bool GrabsPossible();

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  // The hotkey was pressed; `id` is the identifier Register returned.
  void activated(int id);

 private:
  int id_ = 0;
  unsigned modifierMask_ = 0;
  unsigned rootWindow_ = 0;
  std::vector<unsigned char> keycodes_;
  // The hotkey's key while it is down (0 when up), and the time of its last release: the keyboard's
  // repeats come as more presses, or as release and press pairs of one moment.
  unsigned char heldKeycode_ = 0;
  unsigned lastReleaseTime_ = 0;
};
