// The real program started twice in one temporary home (offscreen): the second start hands over to
// the first and ends, and `kavelin --toggle` reaches it.
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell/single_instance.h"

#include "support/run_kavelin.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString Executable() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../kavelin"); }

// The environment of a start in the current (temporary) home; Qt's platform comes from the
// arguments when `platformByArgument`.
QProcessEnvironment StartEnvironment(bool platformByArgument = false) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("KAVELIN_NO_UPDATE_CHECK"), QStringLiteral("1"));
  if (platformByArgument)
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  else
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

std::unique_ptr<QProcess> StartKavelin(const QStringList& arguments, const QString& folder = QString(),
                                       bool platformByArgument = false) {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(StartEnvironment(platformByArgument));
  if (!folder.isEmpty()) process->setWorkingDirectory(folder);
  process->start(Executable(), arguments);
  process->waitForStarted(30000);
  return process;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    // A QProcess learns that its process ended from the event loop.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return true;
}

// Ends a running window as the desktop would, and gives its exit code.
int Terminate(QProcess& window) {
  ::kill(static_cast<pid_t>(window.processId()), SIGTERM);
  if (!window.waitForFinished(60000)) return -1;
  return window.exitStatus() == QProcess::NormalExit ? window.exitCode() : -1;
}

// The first window of a home, once it takes requests.
std::unique_ptr<QProcess> StartFirstWindow() {
  auto first = StartKavelin({});
  EXPECT_TRUE(WaitUntil([] { return QFileInfo::exists(InstanceSocketPath()); })) << "the first window never listened";
  return first;
}

// A socket file with nobody listening, as a window that crashed leaves it.
void LeaveStaleSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

}  // namespace

// Qt's options, a relative path, and after "--" a file that looks like an option: the files open in
// the first window in order (the last stays open, and is the note stored at its close).
TEST(SingleInstance, SecondStartHandsItsFilesOverAndEnds) {
  TempHome home;
  const QString work = home.path() + QStringLiteral("/work");
  WriteFileForTest(work + QStringLiteral("/b.txt"), "b");
  WriteFileForTest(work + QStringLiteral("/-dash.txt"), "dash");
  auto first = StartFirstWindow();
  auto second = StartKavelin({"-platform", "offscreen", "b.txt", "--", "-dash.txt"}, work, true);
  ASSERT_TRUE(second->waitForFinished(60000));
  EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().constData();
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(RunKavelin({"--toggle"}).exitCode, 0);
  EXPECT_EQ(Terminate(*first), 0);
  EXPECT_EQ(ReadSetting(keys::kCurrentNotePath), work + QStringLiteral("/-dash.txt"));
  // Gone, it leaves no socket: the next start is a first start again.
  EXPECT_FALSE(QFileInfo::exists(InstanceSocketPath()));
}

TEST(SingleInstance, ToggleWithNoWindowSaysSoAndFails) {
  TempHome home;
  const CommandRun toggle = RunKavelin({"--toggle"});
  EXPECT_EQ(toggle.exitCode, 1);
  EXPECT_TRUE(toggle.err.contains("Kavelin is not running")) << toggle.err.constData();
  const CommandRun extra = RunKavelin({"--toggle", "now"});
  EXPECT_EQ(extra.exitCode, 2);
  EXPECT_TRUE(extra.err.contains("usage: kavelin --toggle")) << extra.err.constData();
}

// A start without any screen (a terminal over ssh) does not abort: it hands its files to the window
// running for this user, or says why no window opens.
TEST(SingleInstance, StartWithoutAScreenHandsOverOrSaysWhy) {
  TempHome home;
  const CommandRun alone = RunKavelin({"note.txt"});  // RunKavelin gives no screen
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_TRUE(alone.err.startsWith("kavelin: no screen to open the window on")) << alone.err.constData();
  EXPECT_FALSE(QFileInfo::exists(InstanceSocketPath()));  // it never listened

  WriteFileForTest(home.path() + QStringLiteral("/far.txt"), "from afar");
  auto first = StartFirstWindow();
  const CommandRun handed = RunKavelin({home.path() + QStringLiteral("/far.txt")});
  EXPECT_EQ(handed.exitCode, 0) << handed.err.constData();
  EXPECT_EQ(Terminate(*first), 0);
  // The running window opened the file: it is the note stored at its close.
  EXPECT_EQ(ReadSetting(keys::kCurrentNotePath), home.path() + QStringLiteral("/far.txt"));
}

// The socket of a window that crashed stays behind; the next start still comes up and serves.
TEST(SingleInstance, StartsOverTheSocketOfACrashedWindow) {
  TempHome home;
  LeaveStaleSocket(InstanceSocketPath());
  auto window = StartKavelin({});
  EXPECT_TRUE(WaitUntil([] { return RunKavelin({"--toggle"}).exitCode == 0; }));
  EXPECT_EQ(window->state(), QProcess::Running);
  EXPECT_EQ(Terminate(*window), 0);
}

// Two starts at the same moment: one ends at once, handing over; the other is the window.
TEST(SingleInstance, TwoStartsAtOnceMakeOneWindow) {
  TempHome home;
  auto a = StartKavelin({});
  auto b = StartKavelin({});
  ASSERT_TRUE(WaitUntil([&] { return a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning; }));
  QProcess& ended = a->state() == QProcess::NotRunning ? *a : *b;
  QProcess& window = a->state() == QProcess::NotRunning ? *b : *a;
  EXPECT_EQ(ended.exitCode(), 0) << ended.readAllStandardError().constData();
  EXPECT_EQ(RunKavelin({"--toggle"}).exitCode, 0);
  EXPECT_EQ(window.state(), QProcess::Running);
  EXPECT_EQ(Terminate(window), 0);
}

// Another user, even with this home's environment, never reaches the window.
TEST(SingleInstance, AnotherUserNeverReachesTheWindow) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TempHome home;
  auto window = StartFirstWindow();
  QProcess other;
  other.setProcessEnvironment(StartEnvironment());
  other.setChildProcessModifier([] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
  });
  other.start(Executable(), {"--toggle"});
  ASSERT_TRUE(other.waitForFinished(60000));
  EXPECT_EQ(other.exitCode(), 1) << other.readAllStandardError().constData();
  EXPECT_EQ(window->state(), QProcess::Running);
  EXPECT_EQ(Terminate(*window), 0);
}
