// Start-up to an idle event loop: the program with 1,000 local notes present, against a bare Qt
// Widgets window started the same way (a process that shows one window and ends once its event loop
// is idle). Prints the ratio at the end. Runs offscreen unless KAVELIN_BENCH_PLATFORM names another
// Qt platform (xcb under Xvfb: `xvfb-run -a env KAVELIN_BENCH_PLATFORM=xcb build/bench/startup_bench`).
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTreeWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

QString g_home;
QString g_self;

QString ProgramPath() { return QFileInfo(g_self).absoluteDir().absoluteFilePath(QStringLiteral("../kavelin")); }

QString Platform() {
  const QString chosen = qEnvironmentVariable("KAVELIN_BENCH_PLATFORM");
  return chosen.isEmpty() ? QStringLiteral("offscreen") : chosen;
}

QProcessEnvironment Environment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), g_home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), g_home + QStringLiteral("/.config"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), Platform());
  env.insert(QStringLiteral("KAVELIN_NO_UPDATE_CHECK"), QStringLiteral("1"));
  env.insert(QStringLiteral("KAVELIN_QUIT_WHEN_IDLE"), QStringLiteral("1"));
  env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  return env;
}

void RunToIdle(benchmark::State& state, const QString& program, const QStringList& arguments) {
  for (auto _ : state) {
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
      state.SkipWithError("the process did not end cleanly");
      return;
    }
  }
}

void BM_ProgramStartup(benchmark::State& state) { RunToIdle(state, ProgramPath(), {}); }
void BM_BareWindowStartup(benchmark::State& state) { RunToIdle(state, g_self, {QStringLiteral("--bare-window")}); }
// A bare window holding the kinds of widgets the main window shows, with Chinese captions, and no
// program behind it: what drawing any Chinese text costs a Qt window (font set-up, the CJK font).
void BM_BareWidgetsStartup(benchmark::State& state) { RunToIdle(state, g_self, {QStringLiteral("--bare-widgets")}); }
// The program's process with no window at all: what loading its libraries costs.
void BM_ProgramVersionOnly(benchmark::State& state) { RunToIdle(state, ProgramPath(), {QStringLiteral("--version")}); }

BENCHMARK(BM_ProgramStartup)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(31)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareWindowStartup)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareWidgetsStartup)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ProgramVersionOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Medians: a start-up now and then slowed by the rest of the machine says nothing of the program.
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      const double ms = run.GetAdjustedRealTime();
      if (run.benchmark_name().rfind("BM_ProgramStartup", 0) == 0) program_ = ms;
      if (run.benchmark_name().rfind("BM_BareWindowStartup", 0) == 0) bare_ = ms;
      if (run.benchmark_name().rfind("BM_ProgramVersionOnly", 0) == 0) loading_ = ms;
      if (run.benchmark_name().rfind("BM_BareWidgetsStartup", 0) == 0) widgets_ = ms;
    }
  }
  double program_ = 0;
  double bare_ = 0;
  double loading_ = 0;
  double widgets_ = 0;
};

int BareWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(960, 540);
  window.show();
  QTimer::singleShot(0, &window, [&window] { window.close(); });
  return QApplication::exec();
}

// The bare window with a menu bar of Chinese menus, a list with a Chinese header, an editor and a
// status text.
int BareWidgets(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("bare"));
  for (const char* title : {"主题", "界面", "功能", "切换模式", "云音乐", "扩展"})
    window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("项目"));
  auto* central = new QWidget(&window);
  auto* list = new QTreeWidget(central);
  list->setHeaderLabels({QStringLiteral("笔记列表")});
  list->setGeometry(0, 0, 200, 480);
  auto* editor = new QPlainTextEdit(central);
  editor->setGeometry(200, 0, 760, 480);
  window.setCentralWidget(central);
  window.statusBar()->addWidget(new QLabel(QStringLiteral("行：1")));
  window.resize(960, 540);
  window.show();
  QTimer::singleShot(0, &window, [&window] { window.close(); });
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--bare-widgets") == 0) return BareWidgets(argc, argv);
  QCoreApplication app(argc, argv);
  g_self = QCoreApplication::applicationFilePath();
  QTemporaryDir home;
  g_home = home.path();
  const QString notes = g_home + QStringLiteral("/Documents/morvek/soft/Kavelin/本地笔记/");
  QDir().mkpath(notes);
  for (int i = 0; i < 1000; ++i) {
    QFile file(notes + QStringLiteral("笔记%1.txt").arg(i));
    if (file.open(QIODevice::WriteOnly)) file.write("a short note\r\n");
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.bare_ > 0) {
    std::printf("\nstart-up to idle with 1,000 notes / bare window (%s): %.2fx (target <= 1.50x)\n",
                qPrintable(Platform()), reporter.program_ / reporter.bare_);
    std::printf(
        "of which loading the program's libraries (kavelin --version): %.1f ms; the rest: %.1f ms "
        "against the bare window's %.1f ms\n",
        reporter.loading_, reporter.program_ - reporter.loading_, reporter.bare_);
    if (reporter.widgets_ > 0) {
      std::printf(
          "a bare window with the same kinds of widgets and Chinese captions: %.1f ms (%.2fx the bare "
          "window); the program / that window: %.2fx\n",
          reporter.widgets_, reporter.widgets_ / reporter.bare_, reporter.program_ / reporter.widgets_);
    }
  }
  benchmark::Shutdown();
  return 0;
}
