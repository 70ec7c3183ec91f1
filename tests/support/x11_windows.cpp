/*
 * Answers tests' questions about the X display with synchronous xcb request-and-reply pairs on the
 * Qt application's own connection. Private helpers resolve atoms, read 32-bit and 8-bit properties
 * and walk the window tree, and the public functions combine them. Each reply sits in a Reply
 * pointer, so std::free runs on every return path.
 */
#include "support/x11_windows.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace x11 {
namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Null without a Qt application or off the xcb platform; the public functions that check it read
// null as no display.
xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

Window Root() {
  xcb_connection_t* connection = Connection();
  return connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root : 0;
}

// only_if_exists is 0, so the server makes the atom when it does not exist yet; a failed request
// gives XCB_ATOM_NONE.
xcb_atom_t Atom(const char* name) {
  xcb_connection_t* connection = Connection();
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of a property (windows, atoms, cardinals); empty when it is missing.
std::vector<uint32_t> Property32(Window window, const char* name) {
  // The length asks for 64 units of 4 bytes, so at most 64 values come back; a property in 8- or
  // 16-bit format counts as missing.
  xcb_connection_t* connection = Connection();
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The value length is in bytes: 8 bytes become 2 values.
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

QString PropertyText(Window window, const char* name) {
  xcb_connection_t* connection = Connection();
  // 256 units cap the text at 1024 bytes; only an 8-bit property counts, and it is decoded as
  // UTF-8.
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
  if (!reply || reply->format != 8) return {};
  return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
}

Reply<xcb_query_tree_reply_t> Tree(Window window) {
  xcb_connection_t* connection = Connection();
  return Reply<xcb_query_tree_reply_t>(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
}

std::vector<Window> Children(Window window) {
  Reply<xcb_query_tree_reply_t> tree = Tree(window);
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

Reply<xcb_get_window_attributes_reply_t> Attributes(Window window) {
  xcb_connection_t* connection = Connection();
  return Reply<xcb_get_window_attributes_reply_t>(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
}

// A window without _NET_WM_PID, or with an empty one, is made by no process.
bool MadeBy(Window window, qint64 pid) {
  const std::vector<uint32_t> owner = Property32(window, "_NET_WM_PID");
  return !owner.empty() && owner.front() == pid;
}

}  // namespace

std::vector<Window> StackedTopLevels() { return Connection() ? Children(Root()) : std::vector<Window>{}; }

// Follows parents up to the root's child: a client 42 that a manager put in frame 31 under the
// root gives 31. The root itself, window 0 or a failed query give 0.
Window TopLevelOf(Window window) {
  const Window root = Root();
  while (window != 0) {
    Reply<xcb_query_tree_reply_t> tree = Tree(window);
    if (!tree) return 0;
    if (tree->parent == root) return window;
    window = tree->parent;
  }
  return 0;
}

// The index in the root's child list is the height on screen; false when either is missing, or
// when both share one top level.
bool StackedBelow(Window lower, Window upper) {
  const std::vector<Window> stack = StackedTopLevels();
  const auto lowerAt = std::find(stack.begin(), stack.end(), TopLevelOf(lower));
  const auto upperAt = std::find(stack.begin(), stack.end(), TopLevelOf(upper));
  return lowerAt != stack.end() && upperAt != stack.end() && lowerAt < upperAt;
}

bool IsViewable(Window window) {
  if (!Connection()) return false;
  Reply<xcb_get_window_attributes_reply_t> attributes = Attributes(window);
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<Window> ShownWindowsOf(qint64 pid) {
  std::vector<Window> shown;
  // Keeps a window only when viewable and not override-redirect, leaving out hidden windows and
  // menus.
  auto take = [&](Window window) {
    Reply<xcb_get_window_attributes_reply_t> attributes = Attributes(window);
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect)
      shown.push_back(window);
  };
  // A manager's frames are the root's children with the clients one level down; the search never
  // goes into a window of the process, where Qt's native child windows carry its name and pid too.
  for (Window top : StackedTopLevels()) {
    if (MadeBy(top, pid)) {
      take(top);
      continue;
    }
    for (Window client : Children(top))
      if (MadeBy(client, pid)) take(client);
  }
  return shown;
}

QString WindowTitle(Window window) { return Connection() ? PropertyText(window, "_NET_WM_NAME") : QString(); }

// Geometry's own x and y are relative to the parent (a frame under a manager), so the place comes
// from translating 0,0 into root coordinates; without either reply the rect is empty.
QRect ScreenGeometry(Window window) {
  xcb_connection_t* connection = Connection();
  if (!connection) return {};
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, window, Root(), 0, 0), nullptr));
  if (!geometry || !origin) return {};
  return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QString WindowManagerName() {
  if (!Connection()) return {};
  // A manager that ended leaves the property behind, naming a window that is gone.
  const std::vector<uint32_t> check = Property32(Root(), "_NET_SUPPORTING_WM_CHECK");
  // The root names a check window that must name itself in the same property; a missing or
  // different list there means no manager holds the screen.
  if (check.empty() || Property32(check.front(), "_NET_SUPPORTING_WM_CHECK") != check) return {};
  return PropertyText(check.front(), "_NET_WM_NAME");
}

Window FocusWindow() {
  xcb_connection_t* connection = Connection();
  if (!connection) return 0;
  Reply<xcb_get_input_focus_reply_t> focus(
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  return focus ? focus->focus : 0;
}

// Only the root's children are scanned, since no manager reparents override-redirect windows; the
// first viewable one carrying the pid gives true.
bool PopupShown(qint64 pid) {
  for (Window window : StackedTopLevels()) {
    Reply<xcb_get_window_attributes_reply_t> attributes = Attributes(window);
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && attributes->override_redirect &&
        MadeBy(window, pid))
      return true;
  }
  return false;
}

}  // namespace x11
