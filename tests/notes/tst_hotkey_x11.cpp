// Shift+Q on a real X server: the program re-runs itself under `xvfb-run -a` and presses keys with
// xdotool. Without Xvfb or xdotool on the machine it reports a skip.
#include "settings/settings.h"
#include "notes/main_window.h"
#include "platform/hotkey.h"
#include "support/temp_home.h"
#include "support/under_xvfb.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <X11/keysym.h>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr char kInsideVariable[] = "KAVELIN_HOTKEY_TEST_UNDER_XVFB";

void Press(const char* keys) { QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"key", keys}), 0); }

// Another X client holding Shift+Q, as a program that took the key first would.
class OtherClientGrab {
 public:
  OtherClientGrab() : connection_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_q);
    keycode_ = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    xcb_grab_key(connection_, 1, root_, XCB_MOD_MASK_SHIFT, keycode_, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_aux_sync();
  }
  // Ungrab and wait for the server: a closed client's grab is only dropped when the X server gets
  // round to it, which a test that grabs right after may beat.
  ~OtherClientGrab() {
    xcb_ungrab_key(connection_, keycode_, root_, XCB_MOD_MASK_SHIFT);
    xcb_aux_sync();
    xcb_disconnect(connection_);
  }

 private:
  void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }
  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_keycode_t keycode_ = 0;
};

}  // namespace

class HotkeyX11Test : public QObject {
  Q_OBJECT

 private slots:
  void shiftQReachesTheGrabInEveryLockState() {
    GlobalHotkey hotkey;
    const int id = hotkey.Register(Qt::Key_Q, Qt::ShiftModifier);
    QVERIFY(id > 0);
    QSignalSpy spy(&hotkey, &GlobalHotkey::activated);
    Press("shift+q");
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), id);
    Press("q");  // without Shift: not the hotkey
    Press("Num_Lock");
    Press("shift+q");
    Press("Num_Lock");
    QTRY_COMPARE(spy.count(), 2);
    QTest::qWait(100);
    QCOMPARE(spy.count(), 2);
  }

  // A key held down repeats, as more presses or as release and press pairs of one moment (the form
  // depends on the client's keyboard set-up); only a new press fires. Events: P (press) or R
  // (release) with the server time.
  void aKeyHeldDownFiresOnce_data() {
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("fired");
    QTest::newRow("pressed and released") << "P10 R20" << 1;
    QTest::newRow("held, repeated as presses") << "P10 P700 P740 R760" << 1;
    QTest::newRow("held, repeated as release and press pairs") << "P10 R700 P700 R740 P740 R760" << 1;
    QTest::newRow("pressed twice") << "P10 R20 P30 R40" << 2;
    QTest::newRow("held, let go, pressed again") << "P10 P700 R720 P900 R950" << 2;
  }

  void aKeyHeldDownFiresOnce() {
    QFETCH(QString, events);
    QFETCH(int, fired);
    GlobalHotkey hotkey;
    QVERIFY(hotkey.Register(Qt::Key_Q, Qt::ShiftModifier) > 0);
    QSignalSpy spy(&hotkey, &GlobalHotkey::activated);
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_q);
    const xcb_keycode_t q = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    for (const QString& step : events.split(QLatin1Char(' '))) {
      const bool press = step.startsWith(QLatin1Char('P'));
      xcb_key_press_event_t event{};
      event.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
      event.detail = q;
      event.state = XCB_MOD_MASK_SHIFT;
      event.time = step.mid(1).toUInt();
      // Every press of the hotkey, repeated or not, is kept from the focused window.
      QCOMPARE(hotkey.nativeEventFilter("xcb_generic_event_t", &event, nullptr), press);
    }
    QCOMPARE(spy.count(), fired);
  }

  void aKeyTakenByAnotherProgramGivesZero() {
    OtherClientGrab other;
    GlobalHotkey hotkey;
    QCOMPARE(hotkey.Register(Qt::Key_Q, Qt::ShiftModifier), 0);
  }

  void theReleasedKeyCanBeTakenAgain() {
    {
      GlobalHotkey first;
      QVERIFY(first.Register(Qt::Key_Q, Qt::ShiftModifier) > 0);
    }
    GlobalHotkey second;
    QVERIFY(second.Register(Qt::Key_Q, Qt::ShiftModifier) > 0);
  }

  void shiftQHidesAndShowsTheMainWindowAndBackground() {
    TempHome home;
    MainWindow window;
    QWidget* background = nullptr;
    window.hooks().createBackgroundWindow = [&background](QWidget* parent) {
      background = new QWidget(parent, Qt::Window | Qt::FramelessWindowHint);
      return background;
    };
    window.RunStartup();
    QVERIFY(window.hotkeyId() > 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Press("shift+q");
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(!background->isVisible());
    Press("shift+q");
    QTRY_VERIFY(window.isVisible());
    QVERIFY(background->isVisible());
  }
};

int main(int argc, char** argv) {
  if (const auto code = RerunUnderXvfbUnlessInside(argc, argv, kInsideVariable, 300000)) return *code;
  QApplication app(argc, argv);
  HotkeyX11Test test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_hotkey_x11.moc"
