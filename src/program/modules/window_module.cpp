// The notes window as a module: the launcher loads it, and with it Widgets, Gui and X11, only when
// no command word is given. A window already running for this user and data folder gets the start's
// files instead, and this process ends.
#include "platform/font_setup_warmup.h"
#include "platform/instance_channel.h"
#include "platform/termination_signals.h"
#include "program/launcher/window_arguments.h"
#include "program/program.h"
#include "program/program_identity.h"
#include "shell/interface_language.h"
#include "shell/message_boxes.h"
#include "shell/single_instance.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

void Complain(const QString& text) {
  const QByteArray bytes = QStringLiteral("kavelin: %1\n").arg(text).toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

// The files as absolute paths: the running window does not share this start's working folder.
QStringList AbsolutePaths(const std::vector<std::string>& files) {
  QStringList paths;
  for (const std::string& file : files) {
    // An empty argument names no file (and not the working folder).
    paths << (file.empty() ? QString() : QFileInfo(QFile::decodeName(file.c_str())).absoluteFilePath());
  }
  return paths;
}

// Hands the files over to the window running already, or becomes the one that runs: returns the
// exit code when this process is done, with `claim` holding the listener otherwise.
std::optional<int> HandOverUnlessFirst(const QStringList& files, InstanceClaim* claim) {
  const QString socket = InstanceSocketPath();
  if (socket.isEmpty()) {
    Complain(QStringLiteral("no private runtime folder (XDG_RUNTIME_DIR): a second start will open a second window"));
    return std::nullopt;
  }
  *claim = ListenOrHandOver(socket, OpenRequest(files), kInstanceAnswerTimeoutMs);
  switch (claim->outcome) {
    case InstanceClaim::Outcome::HandedOver:
      return 0;
    case InstanceClaim::Outcome::NoAnswer:
      Complain(QStringLiteral("Kavelin is running but did not answer"));
      ReminderBox(QCoreApplication::translate("Program", "Kavelin 已在运行，但没有响应，请稍后再试。"), 0x30,
                  QCoreApplication::translate("Program", "提示"), nullptr, 0);
      return 1;
    case InstanceClaim::Outcome::Failed:
      Complain(QStringLiteral("%1: a second start will open a second window").arg(claim->problem));
      return std::nullopt;
    case InstanceClaim::Outcome::Listening:
    case InstanceClaim::Outcome::NotRunning:
      return std::nullopt;
  }
  return std::nullopt;
}

// Without a screen Qt cannot make the window's application object (it aborts with a hint to
// reinstall). A window running elsewhere for this user still takes the files, as `kavelin --toggle`
// reaches it; otherwise the start says why no window opens.
int HandOverWithoutScreen(int argc, char** argv, const std::vector<std::string>& files) {
  QCoreApplication app(argc, argv);
  const QString socket = InstanceSocketPath();
  if (!socket.isEmpty()) {
    const InstanceClaim claim = HandOverRequest(socket, OpenRequest(AbsolutePaths(files)), kInstanceAnswerTimeoutMs);
    if (claim.outcome == InstanceClaim::Outcome::HandedOver) return 0;
    if (claim.outcome == InstanceClaim::Outcome::NoAnswer) {
      Complain(QStringLiteral("Kavelin is running but did not answer"));
      return 1;
    }
  }
  Complain(
      QStringLiteral("no screen to open the window on: none of DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM "
                     "is set (the command words need none: kavelin --help)"));
  return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int kavelin_run_window(int argc, char** argv) {
  // Before any thread starts: a logout or `kill` while the window starts (its instance socket may
  // be claimed already) waits for the closing steps instead of ending the process half-way.
  const HeldTerminationSignals held;
  const WindowArguments arguments = SplitWindowArguments(argc, argv);
  if (!arguments.problem.empty()) {
    Complain(QString::fromStdString(arguments.problem));
    return 2;
  }
  // Qt sees only its own options, so a file is never taken for one (or one for a file).
  std::vector<char*> qtArgv{argv[0]};
  for (const std::string& option : arguments.qtOptions) qtArgv.push_back(const_cast<char*>(option.c_str()));
  int qtArgc = static_cast<int>(qtArgv.size());
  qtArgv.push_back(nullptr);
  if (!ScreenReachable(arguments)) return HandOverWithoutScreen(qtArgc, qtArgv.data(), arguments.files);

  // The browser view refuses to start as root unless its sandbox is off.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Qt::AA_ShareOpenGLContexts is deliberately not set here: it would make Qt create an OpenGL
  // context with the application (tens of milliseconds on X11) for the browser view, which most
  // sessions never open. The mailbox window shares contexts when it is first made.
  FontSetupWarmUp fontSetup;
  QApplication app(qtArgc, qtArgv.data());
  fontSetup.Wait();
  QApplication::setApplicationName(QStringLiteral("Kavelin"));
  ApplyProgramIdentity();
  // The captions, messages and Qt's own dialogs speak the locale's language when it is English,
  // else the Chinese they are written in; from the first box on, the one a second start may show.
  InstallInterfaceTranslation();
  const QStringList files = AbsolutePaths(arguments.files);
  InstanceClaim claim;
  if (const std::optional<int> done = HandOverUnlessFirst(files, &claim)) return *done;
  return RunMainWindow(files, claim.listener.get());
}
