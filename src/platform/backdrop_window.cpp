#include "platform/backdrop_window.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // The offscreen platform offers the interface but has no connection.
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (reply) atom = reply->atom;
  std::free(reply);
  return atom;
}

// The window-manager states a backdrop asks for when it is mapped. Qt merges its own states into
// the property of an unmapped window and keeps these.
void SetBackdropStates(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_atom_t property = Atom(connection, "_NET_WM_STATE");
  std::vector<xcb_atom_t> states;
  for (const char* name : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
    if (const xcb_atom_t atom = Atom(connection, name); atom != XCB_ATOM_NONE) states.push_back(atom);
  if (property == XCB_ATOM_NONE || states.empty()) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(states.size()), states.data());
  // No transient-for either: Qt sets it only for window types that are transient by nature.
  xcb_delete_property(connection, window, XCB_ATOM_WM_TRANSIENT_FOR);
  xcb_flush(connection);
}

}  // namespace

void PrepareBackdropShow(QWindow* window) {
  if (!window) return;
  window->setTransientParent(nullptr);
  xcb_connection_t* connection = X11Connection();
  if (!connection || window->isVisible()) return;
  SetBackdropStates(connection, static_cast<xcb_window_t>(window->winId()));
}
