#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <vector>

// A system-wide hotkey. On X11 the key is grabbed on the root window once per lock state (none,
// NumLock, CapsLock, both), so it keeps working with NumLock or CapsLock on. Where no grab is possible
// (offscreen or Wayland platform, the key taken by another program) registration fails with 0.
class GlobalHotkey : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  GlobalHotkey();
  ~GlobalHotkey() override;
  GlobalHotkey(const GlobalHotkey&) = delete;
  GlobalHotkey& operator=(const GlobalHotkey&) = delete;

  // Grabs `key` (a letter or digit) with `modifiers` (Shift, Control, Alt, Meta). Returns the
  // registration's identifier (1 or more), or 0 when the grab failed. A second call replaces the first.
  int Register(Qt::Key key, Qt::KeyboardModifiers modifiers);
  void Unregister();
  int id() const { return id_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  // The hotkey was pressed; `id` is the identifier Register returned.
  void activated(int id);

 private:
  int id_ = 0;
  unsigned modifierMask_ = 0;
  unsigned rootWindow_ = 0;
  std::vector<unsigned char> keycodes_;
};
