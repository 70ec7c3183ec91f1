#include "platform/hotkey.h"

#include "platform/key_symbols.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

// Lock states a grab must cover: none, NumLock (Mod2 on every common layout), CapsLock, both.
constexpr unsigned kLockStates[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};
constexpr unsigned kRelevantModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // The offscreen platform offers the interface but has no connection.
  return x11 ? x11->connection() : nullptr;
}

unsigned X11Modifiers(Qt::KeyboardModifiers modifiers) {
  unsigned mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
  if (modifiers & Qt::MetaModifier) mask |= XCB_MOD_MASK_4;
  return mask;
}

int NextIdentifier() {
  static int next = 0;
  return ++next;
}

}  // namespace

GlobalHotkey::GlobalHotkey() = default;

GlobalHotkey::~GlobalHotkey() { Unregister(); }

bool GlobalHotkey::GrabsPossible() { return X11Connection() != nullptr; }

int GlobalHotkey::Register(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  Unregister();
  xcb_connection_t* connection = X11Connection();
  const unsigned keysym = X11KeySymbol(key);
  if (!connection || keysym == 0) return 0;

  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  if (!screen) return 0;

  std::vector<unsigned char> keycodes;
  if (xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection)) {
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym)) {
      for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code) keycodes.push_back(*code);
      std::free(codes);
    }
    xcb_key_symbols_free(symbols);
  }
  if (keycodes.empty()) return 0;

  const unsigned mask = X11Modifiers(modifiers);
  struct Grab {
    unsigned char keycode;
    unsigned modifiers;
  };
  // Every grab is sent before any answer is awaited, so the whole set costs one round trip to the
  // display server instead of one per grab.
  std::vector<Grab> sent;
  std::vector<xcb_void_cookie_t> cookies;
  for (unsigned char keycode : keycodes) {
    for (unsigned lock : kLockStates) {
      cookies.push_back(xcb_grab_key_checked(connection, 1, screen->root, static_cast<uint16_t>(mask | lock), keycode,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
      sent.push_back({keycode, mask | lock});
    }
  }
  // A key another client holds answers BadAccess; then none of the grabs is kept.
  std::vector<Grab> done;
  bool failed = false;
  for (size_t i = 0; i < cookies.size(); ++i) {
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookies[i])) {
      std::free(error);
      failed = true;
    } else {
      done.push_back(sent[i]);
    }
  }
  if (failed) {
    for (const Grab& grab : done)
      xcb_ungrab_key(connection, grab.keycode, screen->root, static_cast<uint16_t>(grab.modifiers));
    xcb_flush(connection);
    return 0;
  }
  xcb_flush(connection);
  keycodes_ = std::move(keycodes);
  modifierMask_ = mask;
  rootWindow_ = screen->root;
  id_ = NextIdentifier();
  QCoreApplication::instance()->installNativeEventFilter(this);
  return id_;
}

void GlobalHotkey::Unregister() {
  if (id_ == 0) return;
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
  if (xcb_connection_t* connection = X11Connection()) {
    for (unsigned char keycode : keycodes_)
      for (unsigned lock : kLockStates)
        xcb_ungrab_key(connection, keycode, rootWindow_, static_cast<uint16_t>(modifierMask_ | lock));
    xcb_flush(connection);
  }
  keycodes_.clear();
  heldKeycode_ = 0;
  id_ = 0;
}

bool GlobalHotkey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (id_ == 0 || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = event->response_type & 0x7F;
  if (type == XCB_KEY_RELEASE) {
    const auto* release = static_cast<const xcb_key_release_event_t*>(message);
    if (release->detail == heldKeycode_) {
      heldKeycode_ = 0;
      lastReleaseTime_ = release->time;
    }
    return false;
  }
  if (type != XCB_KEY_PRESS) return false;
  const auto* press = static_cast<const xcb_key_press_event_t*>(message);
  if ((press->state & kRelevantModifiers) != modifierMask_) return false;
  if (std::find(keycodes_.begin(), keycodes_.end(), press->detail) == keycodes_.end()) return false;
  // Held down, the key repeats; firing on every repeat would hide and show the window by turns.
  const bool repeat = press->detail == heldKeycode_ || press->time == lastReleaseTime_;
  heldKeycode_ = press->detail;
  if (!repeat) emit activated(id_);
  return true;  // the hotkey is not typed into whatever window has the focus
}
