// One window per user under a real window manager: the program re-runs itself under `xvfb-run -a`,
// starts openbox and `kavelin`, covers the window with one of its own, then starts `kavelin` again
// (which must raise and activate the first and end), `kavelin --toggle` twice (which must hide and
// show it), and a start again while it is minimised. Without Xvfb, xdotool or openbox on the machine it reports a skip.
#include "support/temp_home.h"
#include "support/under_xvfb.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>
#include <xcb/xcb.h>

namespace {

constexpr char kInsideVariable[] = "KAVELIN_SINGLE_INSTANCE_TEST_UNDER_XVFB";

QString Executable() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../kavelin"); }

QProcessEnvironment X11Environment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("KAVELIN_NO_UPDATE_CHECK"), QStringLiteral("1"));
  return env;
}

bool Xdotool(const QStringList& arguments, QByteArray* out = nullptr) {
  QProcess run;
  run.start(QStringLiteral("xdotool"), arguments);
  if (!run.waitForFinished(120000) || run.exitCode() != 0) return false;
  if (out) *out = run.readAllStandardOutput().trimmed();
  return true;
}

// The window that has the keyboard focus as the window manager says (_NET_ACTIVE_WINDOW).
quint32 ActiveWindow() {
  QByteArray id;
  return Xdotool({"getactivewindow"}, &id) ? id.toUInt() : 0;
}

xcb_connection_t* Connection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// The managed windows bottom to top, as the window manager keeps them (_NET_CLIENT_LIST_STACKING).
std::vector<quint32> StackingOrder() {
  xcb_connection_t* connection = Connection();
  const char name[] = "_NET_CLIENT_LIST_STACKING";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
  if (!atom) return {};
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_get_property_reply_t* property = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  free(atom);
  std::vector<quint32> order;
  if (property) {
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(property));
    order.assign(windows, windows + xcb_get_property_value_length(property) / 4);
    free(property);
  }
  return order;
}

bool StackedAbove(quint32 upper, quint32 lower) {
  const std::vector<quint32> order = StackingOrder();
  const auto up = std::find(order.begin(), order.end(), upper);
  const auto low = std::find(order.begin(), order.end(), lower);
  return up != order.end() && low != order.end() && up > low;
}

bool Viewable(quint32 window) {
  xcb_connection_t* connection = Connection();
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
  const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  free(attributes);
  return viewable;
}

int RunToCompletion(const QStringList& arguments, QByteArray* err = nullptr) {
  QProcess run;
  run.setProcessEnvironment(X11Environment());
  run.start(Executable(), arguments);
  if (!run.waitForFinished(120000)) return -1;
  if (err) *err = run.readAllStandardError();
  return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

}  // namespace

class SingleInstanceX11Test : public QObject {
  Q_OBJECT

 private slots:
  void secondStartRaisesTheFirstAndToggleHidesAndShows() {
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) QSKIP("openbox is missing");
    TempHome home;
    // openbox runs its start-up command once it manages the screen.
    const QString ready = home.path() + QStringLiteral("/openbox-ready");
    QProcess openbox;
    openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openbox.start(QStringLiteral("openbox"), {"--startup", "touch " + ready});
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ready), 60000);

    QProcess first;
    first.setProcessEnvironment(X11Environment());
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(Executable(), QStringList());
    QVERIFY(first.waitForStarted());
    QByteArray found;
    QVERIFY(Xdotool(
        {"search", "--sync", "--onlyvisible", "--pid", QString::number(first.processId()), "--name", "^Kavelin$"},
        &found));
    const quint32 window = found.split('\n').first().toUInt();

    // Another program's window over it, with the focus.
    QWidget cover;
    cover.setWindowTitle(QStringLiteral("cover"));
    cover.resize(1200, 760);
    cover.show();
    cover.activateWindow();
    const quint32 coverId = static_cast<quint32>(cover.winId());
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), coverId, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(StackedAbove(coverId, window), 60000);

    QByteArray err;
    QCOMPARE(RunToCompletion({}, &err), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), window, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(StackedAbove(window, coverId), 60000);
    QCOMPARE(first.state(), QProcess::Running);

    QCOMPARE(RunToCompletion({"--toggle"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!Viewable(window), 60000);
    QCOMPARE(RunToCompletion({"--toggle"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(Viewable(window), 60000);

    // Minimised, it comes back from the task bar.
    QVERIFY(Xdotool({"windowminimize", "--sync", QString::number(window)}));
    QTRY_VERIFY_WITH_TIMEOUT(!Viewable(window), 60000);
    QCOMPARE(RunToCompletion({}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(Viewable(window), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), window, 60000);

    first.terminate();
    QVERIFY(first.waitForFinished(120000));
    QCOMPARE(first.exitCode(), 0);
    openbox.terminate();
    openbox.waitForFinished(30000);
  }
};

int main(int argc, char** argv) {
  if (const auto code = RerunUnderXvfbUnlessInside(argc, argv, kInsideVariable, 600000)) return *code;
  QApplication app(argc, argv);
  SingleInstanceX11Test test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance_x11.moc"
