// The hide hotkey changed in "快捷键设置" on a real X server with a window manager: the program
// re-runs itself under `xvfb-run -a`, starts openbox when it is installed, and presses keys with
// xdotool while another X client holds the keyboard focus. Without Xvfb or xdotool it reports a skip.
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "program/feature_wiring.h"
#include "shell/hotkey_window.h"
#include "support/temp_home.h"
#include "support/under_xvfb.h"

#include <QAction>
#include <QApplication>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>
#include <X11/keysym.h>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr char kInsideVariable[] = "KAVELIN_HOTKEY_CHANGE_TEST_UNDER_XVFB";
// How long a window, the window manager or a key may take on a machine busy with other work.
constexpr int kPatienceMs = 30000;

bool Press(const char* keys) { return QProcess::execute(QStringLiteral("xdotool"), {"key", keys}) == 0; }

// A round trip to the X server: every request sent before it has been handled.
void Sync(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Another program on the same display: a window of its own X connection that writes down the
// characters typed into it.
class OtherProgram {
 public:
  OtherProgram() : connection_(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_KEY_PRESS;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 700, 500, 240, 120, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_map_window(connection_, window_);
    symbols_ = xcb_key_symbols_alloc(connection_);
    Sync(connection_);
  }
  ~OtherProgram() {
    xcb_key_symbols_free(symbols_);
    xcb_disconnect(connection_);
  }

  // Mapped (a window manager maps it in its own time) and holding the keyboard focus. A window
  // manager is asked through xdotool, which waits for it: it handles requests in order, so an
  // activation another window asked for earlier cannot take the focus away afterwards.
  bool TakeFocus() {
    if (!QTest::qWaitFor([this] { return Viewable(); }, kPatienceMs)) return false;
    QProcess activate;
    activate.start(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(window_)});
    if (!activate.waitForFinished(kPatienceMs)) activate.kill();
    if (activate.exitStatus() != QProcess::NormalExit || activate.exitCode() != 0)
      xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
    return QTest::qWaitFor([this] { return Focused(); }, kPatienceMs);
  }

  // Everything typed into the window so far.
  QString Typed() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7F) == XCB_KEY_PRESS) {
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        const int column = (press->state & XCB_MOD_MASK_SHIFT) ? 1 : 0;
        const xcb_keysym_t symbol = xcb_key_symbols_get_keysym(symbols_, press->detail, column);
        if (symbol >= 0x20 && symbol < 0x7F) typed_ += QChar(static_cast<char16_t>(symbol));
      }
      std::free(event);
    }
    return typed_;
  }

 private:
  bool Focused() {
    auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    const bool focused = reply && reply->focus == window_;
    std::free(reply);
    return focused;
  }

  bool Viewable() {
    auto* reply =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
  }

  xcb_connection_t* connection_;
  xcb_window_t window_ = 0;
  xcb_key_symbols_t* symbols_ = nullptr;
  QString typed_;
};

// A third program holding a key, as one that took it first would.
class KeyHolder {
 public:
  KeyHolder(xcb_keysym_t symbol, uint16_t modifiers) : connection_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, symbol);
    keycode_ = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    modifiers_ = modifiers;
    xcb_grab_key(connection_, 1, root_, modifiers_, keycode_, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    Sync(connection_);
  }
  ~KeyHolder() {
    xcb_ungrab_key(connection_, keycode_, root_, modifiers_);
    Sync(connection_);
    xcb_disconnect(connection_);
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_keycode_t keycode_ = 0;
  uint16_t modifiers_ = 0;
};

// Whether a key is held by some program already: a grab of it from another connection is refused.
bool KeyTakenByAnother(xcb_keysym_t symbol, uint16_t modifiers) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, symbol);
  const xcb_keycode_t keycode = codes ? codes[0] : 0;
  std::free(codes);
  xcb_key_symbols_free(symbols);
  xcb_generic_error_t* error = xcb_request_check(
      connection,
      xcb_grab_key_checked(connection, 1, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  const bool taken = error != nullptr;
  std::free(error);
  if (!taken) xcb_ungrab_key(connection, keycode, root, modifiers);
  xcb_disconnect(connection);
  return taken;
}

// openbox for the length of the test, when it is installed; it has taken over once it announces
// itself on the root window.
class WindowManager {
 public:
  WindowManager() {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
      qInfo("openbox is not installed: the test runs without a window manager");
      return;
    }
    process_.start(openbox, {QStringLiteral("--sm-disable")});
    running_ = process_.waitForStarted() && QTest::qWaitFor([] { return Announced(); }, kPatienceMs);
  }
  ~WindowManager() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(kPatienceMs)) process_.kill();
  }
  bool failed() const { return process_.state() != QProcess::NotRunning && !running_; }

 private:
  static bool Announced() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    bool found = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
      auto* property = xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
      found = property && xcb_get_property_value_length(property) > 0;
      std::free(property);
    }
    std::free(atom);
    xcb_disconnect(connection);
    return found;
  }

  QProcess process_;
  bool running_ = false;
};

}  // namespace

class HotkeyChangeX11Test : public QObject {
  Q_OBJECT

 private slots:
  // Shift+Q is Kavelin's until another key is chosen; from then on the new key hides and shows it
  // and Shift+Q types a capital Q into the program that has the focus. A key a third program holds
  // is refused and the chosen one stays.
  void changedHotkeyFreesShiftQ() {
    WindowManager manager;
    QVERIFY(!manager.failed());
    TempHome home;
    MainWindow window;
    WireAllFeatures(window);
    window.RunStartup();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
    QVERIFY(window.hotkeyId() > 0);
    OtherProgram other;

    // Shift+Q is grabbed: the other program only sees the x typed after it.
    QVERIFY(other.TakeFocus());
    QVERIFY(Press("shift+q"));
    QVERIFY(Press("x"));
    QTRY_COMPARE_WITH_TIMEOUT(other.Typed(), QStringLiteral("x"), kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kPatienceMs);
    // The window manager hands the focus on as a window goes away, and a grab never fires while the
    // focus is nowhere: the key is always pressed with the focus in the other program.
    QVERIFY(other.TakeFocus());
    QVERIFY(Press("shift+q"));
    QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));

    window.Item(items::kHotkeySettings)->trigger();
    auto* tool = window.findChild<HotkeyWindow*>();
    QVERIFY(tool);
    tool->keyBox()->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Alt+H")));
    tool->applyButton()->click();
    QCOMPARE(tool->currentLabel()->text(), QStringLiteral("Ctrl+Alt+H"));
    tool->close();

    QVERIFY(other.TakeFocus());
    QVERIFY(Press("ctrl+alt+h"));
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kPatienceMs);
    // A window going away hands the focus to another (the window manager's choice): take it back.
    QVERIFY(other.TakeFocus());
    QVERIFY(Press("shift+q"));
    QVERIFY(Press("x"));
    QTRY_COMPARE_WITH_TIMEOUT(other.Typed(), QStringLiteral("xQx"), kPatienceMs);
    QVERIFY(!window.isVisible());
    QVERIFY(other.TakeFocus());
    QVERIFY(Press("ctrl+alt+h"));
    QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));

    {
      KeyHolder holder(XK_j, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
      window.Item(items::kHotkeySettings)->trigger();
      tool = window.findChild<HotkeyWindow*>();
      QVERIFY(tool);
      tool->keyBox()->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Alt+J")));
      tool->applyButton()->click();
      QVERIFY2(tool->resultLabel()->text().contains(QStringLiteral("占用")), qPrintable(tool->resultLabel()->text()));
      QCOMPARE(tool->currentLabel()->text(), QStringLiteral("Ctrl+Alt+H"));
      tool->close();
    }
    // The chosen key is still Kavelin's: another program cannot take it.
    QVERIFY(KeyTakenByAnother(XK_h, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    QVERIFY(!KeyTakenByAnother(XK_j, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
  }
};

int main(int argc, char** argv) {
  if (const auto code = RerunUnderXvfbUnlessInside(argc, argv, kInsideVariable, 300000)) return *code;
  QApplication app(argc, argv);
  HotkeyChangeX11Test test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_hotkey_change_x11.moc"
