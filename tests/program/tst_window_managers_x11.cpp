// The background window under real window managers (none, openbox, xfwm4 with its compositor): the
// test re-runs itself under `xvfb-run -a`, starts each manager and the real program with the
// background window shown, and drives it with xdotool the ways the window can come up: at start,
// from the menu, by the hide hotkey, by the transparency slider and after a minimise. Each time it
// must lie under the main window, take no focus, and let a click on the menu bar open the menu.
// Without Xvfb or xdotool the test reports a skip; a manager that is not installed skips its row.
#include "settings/folders.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "support/temp_home.h"
#include "support/under_xvfb.h"
#include "support/window_manager.h"
#include "support/x11_windows.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QtTest>

namespace {

constexpr char kInsideVariable[] = "KAVELIN_WINDOW_MANAGERS_TEST_UNDER_XVFB";
constexpr int kWait = 60000;

bool Xdotool(const QStringList& arguments, QByteArray* out = nullptr) {
  QProcess run;
  run.start(QStringLiteral("xdotool"), arguments);
  if (!run.waitForFinished(kWait) || run.exitCode() != 0) return false;
  if (out) *out = run.readAllStandardOutput().trimmed();
  return true;
}

// The shown window of the process titled `title` (0 for none).
x11::Window ShownWindowTitled(qint64 pid, const QString& title) {
  for (x11::Window window : x11::ShownWindowsOf(pid))
    if (x11::WindowTitle(window) == title) return window;
  return 0;
}

QString Shown() { return ReadSetting(keys::kBackgroundShown); }

// The program under test with the background window ticked and a picture in it.
class RunningKavelin {
 public:
  RunningKavelin() {
    const QString picture = ProgramDataFolder() + QStringLiteral("背景图.png");
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    EnsureFolder(ProgramDataFolder());
    image.save(picture);
    WriteSetting(keys::kBackgroundImage, picture);
    WriteSetting(keys::kBackgroundShown, QStringLiteral("真"));
    WriteColourSetting(keys::kBackgroundOpacity, QStringLiteral("255"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KAVELIN_NO_UPDATE_CHECK"), QStringLiteral("1"));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../kavelin"), QStringList());
  }
  ~RunningKavelin() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
  }

  // Waits for the main window and the background window beside it.
  bool FindWindows() {
    if (!process_.waitForStarted()) return false;
    return QTest::qWaitFor(
        [this] {
          main_ = ShownWindowTitled(pid(), QStringLiteral("Kavelin"));
          background_ = ShownWindowTitled(pid(), QStringLiteral("背景窗口"));
          return main_ != 0 && background_ != 0;
        },
        kWait);
  }

  // Clicks the menu title "界面" on the menu bar, waits for its menu and picks the item `downs`
  // places down with the keyboard (1 "透明度", 5 "背景窗口").
  bool ChooseFromInterfaceMenu(int downs) {
    const QPoint title = x11::ScreenGeometry(main_).topLeft() + QPoint(80, 14);
    if (!Xdotool({"mousemove", QString::number(title.x()), QString::number(title.y()), "click", "1"})) return false;
    const qint64 pid = this->pid();
    if (!QTest::qWaitFor([pid] { return x11::PopupShown(pid); }, kWait)) return false;
    QStringList keys{"key"};
    for (int i = 0; i < downs; ++i) keys << "Down";
    if (!Xdotool(keys << "Return")) return false;
    return QTest::qWaitFor([pid] { return !x11::PopupShown(pid); }, kWait);
  }

  qint64 pid() const { return process_.processId(); }
  x11::Window main() const { return main_; }
  x11::Window background() const { return background_; }

 private:
  QProcess process_;
  x11::Window main_ = 0;
  x11::Window background_ = 0;
};

}  // namespace

// The background window is shown, lies under the main window, and has not taken the focus; the
// menu bar is reachable, which "背景窗口" proves by turning the window off.
#define VERIFY_UNDER_AND_MENU_REACHABLE(kavelin)                                              \
  do {                                                                                        \
    QTRY_VERIFY_WITH_TIMEOUT(x11::IsViewable(kavelin.background()), kWait);                   \
    QTRY_VERIFY_WITH_TIMEOUT(x11::StackedBelow(kavelin.background(), kavelin.main()), kWait); \
    QVERIFY(x11::TopLevelOf(x11::FocusWindow()) != x11::TopLevelOf(kavelin.background()));    \
    QVERIFY(kavelin.ChooseFromInterfaceMenu(5));                                              \
    QTRY_COMPARE_WITH_TIMEOUT(Shown(), QStringLiteral("假"), kWait);                          \
    QTRY_VERIFY_WITH_TIMEOUT(!x11::IsViewable(kavelin.background()), kWait);                  \
  } while (false)

class WindowManagersX11Test : public QObject {
  Q_OBJECT

 private slots:
  void backgroundWindowStaysUnderTheMainWindow_data() {
    QTest::addColumn<QString>("manager");
    QTest::newRow("no window manager") << QString();
    QTest::newRow("openbox") << QStringLiteral("openbox");
    QTest::newRow("xfwm4") << QStringLiteral("xfwm4");
  }

  void backgroundWindowStaysUnderTheMainWindow() {
    QFETCH(QString, manager);
    TempHome home;
    TestWindowManager windowManager(manager);
    if (!windowManager.problem().isEmpty()) QSKIP(qPrintable(windowManager.problem()));
    RunningKavelin kavelin;
    QVERIFY(kavelin.FindWindows());

    // At start.
    VERIFY_UNDER_AND_MENU_REACHABLE(kavelin);

    // Shown from the menu.
    QVERIFY(kavelin.ChooseFromInterfaceMenu(5));
    QTRY_COMPARE_WITH_TIMEOUT(Shown(), QStringLiteral("真"), kWait);
    VERIFY_UNDER_AND_MENU_REACHABLE(kavelin);

    // Shown by the hide hotkey (hidden and shown again with the main window, ticked or not).
    QVERIFY(Xdotool({"key", "shift+q"}));
    QTRY_VERIFY_WITH_TIMEOUT(!x11::IsViewable(kavelin.main()), kWait);
    QVERIFY(Xdotool({"key", "shift+q"}));
    QTRY_VERIFY_WITH_TIMEOUT(x11::IsViewable(kavelin.main()), kWait);
    QVERIFY(kavelin.ChooseFromInterfaceMenu(5));  // ticks "背景窗口" again
    QTRY_COMPARE_WITH_TIMEOUT(Shown(), QStringLiteral("真"), kWait);
    VERIFY_UNDER_AND_MENU_REACHABLE(kavelin);

    // Shown by the background slider of "透明度设置", put where it leaves the menu bar free.
    QVERIFY(kavelin.ChooseFromInterfaceMenu(1));
    x11::Window transparencyWindow = 0;
    QTRY_VERIFY_WITH_TIMEOUT((transparencyWindow = ShownWindowTitled(kavelin.pid(), QStringLiteral("透明度设置"))) != 0,
                             kWait);
    const QString transparency = QString::number(transparencyWindow);
    const QRect main = x11::ScreenGeometry(kavelin.main());
    QVERIFY(Xdotool(
        {"windowmove", "--sync", transparency, QString::number(main.left() + 200), QString::number(main.top() + 100)}));
    QVERIFY(Xdotool({"windowfocus", "--sync", transparency}));
    QVERIFY(Xdotool({"key", "Tab", "Left"}));
    QTRY_VERIFY_WITH_TIMEOUT(x11::IsViewable(kavelin.background()), kWait);
    QCOMPARE(Shown(), QStringLiteral("假"));  // the slider leaves the tick as it is
    QVERIFY(kavelin.ChooseFromInterfaceMenu(5));
    QTRY_COMPARE_WITH_TIMEOUT(Shown(), QStringLiteral("真"), kWait);
    VERIFY_UNDER_AND_MENU_REACHABLE(kavelin);

    if (manager.isEmpty()) return;  // minimising needs a window manager
    // A minimised main window takes the background window along and brings it back.
    QVERIFY(kavelin.ChooseFromInterfaceMenu(5));
    QTRY_COMPARE_WITH_TIMEOUT(Shown(), QStringLiteral("真"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(x11::IsViewable(kavelin.background()), kWait);
    const QRect placed = x11::ScreenGeometry(kavelin.main());
    QVERIFY(Xdotool({"windowminimize", "--sync", QString::number(kavelin.main())}));
    QTRY_VERIFY_WITH_TIMEOUT(!x11::IsViewable(kavelin.background()), kWait);
    QVERIFY(Xdotool({"windowactivate", "--sync", QString::number(kavelin.main())}));
    // openbox animates the restore: the window is shown while it still grows back into its place.
    QTRY_COMPARE_WITH_TIMEOUT(x11::ScreenGeometry(kavelin.main()), placed, kWait);
    VERIFY_UNDER_AND_MENU_REACHABLE(kavelin);
  }
};

int main(int argc, char** argv) {
  if (const auto code = RerunUnderXvfbUnlessInside(argc, argv, kInsideVariable, 600000)) return *code;
  QApplication app(argc, argv);
  WindowManagersX11Test test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_window_managers_x11.moc"
