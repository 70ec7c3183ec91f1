// Termination signals sent to the real program on a real X server: the program re-runs itself under
// `xvfb-run -a`, starts `kavelin` with a temporary home, types with xdotool and sends SIGTERM. Typing
// is known to have arrived when the program offers the selected text as the X primary selection.
// Without Xvfb or xdotool on the machine it reports a skip.
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "support/temp_home.h"
#include "support/under_xvfb.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QtTest>
#include <csignal>

namespace {

constexpr char kInsideVariable[] = "KAVELIN_EXIT_SIGNALS_TEST_UNDER_XVFB";

bool Xdotool(const QStringList& arguments, QByteArray* out = nullptr) {
  QProcess run;
  run.start(QStringLiteral("xdotool"), arguments);
  if (!run.waitForFinished(120000) || run.exitCode() != 0) return false;
  if (out) *out = run.readAllStandardOutput().trimmed();
  return true;
}

// The program under test, started in the current (temporary) home on the X server.
class RunningKavelin {
 public:
  RunningKavelin() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KAVELIN_NO_UPDATE_CHECK"), QStringLiteral("1"));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../kavelin"), QStringList());
  }
  ~RunningKavelin() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  // Waits for the main window, then clicks into the editor, which takes the keyboard.
  bool FocusEditor() {
    if (!process_.waitForStarted()) return false;
    QByteArray window;
    if (!Xdotool({"search", "--sync", "--onlyvisible", "--pid", QString::number(process_.processId()), "--name",
                  "^Kavelin$"},
                 &window))
      return false;
    window = window.split('\n').first();
    return Xdotool({"windowfocus", "--sync", window}) &&
           Xdotool({"mousemove", "--window", window, "600", "300", "click", "1"});
  }

  void Signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
};

QString PrimarySelection() { return QGuiApplication::clipboard()->text(QClipboard::Selection); }

}  // namespace

class ExitSignalsX11Test : public QObject {
  Q_OBJECT

 private slots:
  // Text typed into the temp note and never saved by a switch is in the file after SIGTERM, and the
  // program ends normally.
  void sigtermSavesTheTypedText() {
    TempHome home;
    RunningKavelin kavelin;
    QVERIFY(kavelin.FocusEditor());
    QVERIFY(Xdotool({"type", "--delay", "30", "kept after kill"}));
    QVERIFY(Xdotool({"key", "shift+Home"}));
    QTRY_COMPARE_WITH_TIMEOUT(PrimarySelection(), QStringLiteral("kept after kill"), 60000);
    kavelin.Signal(SIGTERM);
    QVERIFY(kavelin.process().waitForFinished(120000));
    QCOMPARE(kavelin.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(kavelin.process().exitCode(), 0);
    QCOMPARE(ReadFileForTest(TempNotePath()), QByteArray("kept after kill"));
    QCOMPARE(ReadSetting(keys::kCurrentNotePath), TempNotePath());
  }

  // SIGTERM, and another while the 20 MB note is being written: the file holds the new bytes whole.
  void sigtermDuringTheSaveOfALargeNoteKeepsItWhole() {
    TempHome home;
    QByteArray old;
    old.reserve(21 * 1024 * 1024);
    QByteArray lastLine;
    for (int line = 0; old.size() < 20 * 1024 * 1024; ++line) {
      lastLine = "line " + QByteArray::number(line) + " of a large note, written to be saved whole";
      old += lastLine + "\r\n";
    }
    const QString path = LocalNotesFolder() + QStringLiteral("large.txt");
    WriteFileForTest(path, old);
    WriteSetting(keys::kCurrentNotePath, path);

    RunningKavelin kavelin;
    QVERIFY(kavelin.FocusEditor());
    // A note this large comes in over a while and takes no typing until it is all in: its last line
    // can be selected when it is. The selection is looked at before the keys go again, as the program
    // takes them a moment later.
    auto lastLineIn = [&] {
      if (PrimarySelection().startsWith(QString::fromLatin1(lastLine))) return true;
      Xdotool({"key", "ctrl+End", "shift+Up"});
      return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(lastLineIn(), 120000);
    QVERIFY(Xdotool({"key", "ctrl+Home", "X", "shift+Home"}));
    QTRY_COMPARE_WITH_TIMEOUT(PrimarySelection(), QStringLiteral("X"), 120000);
    kavelin.Signal(SIGTERM);
    kavelin.Signal(SIGTERM);
    QVERIFY(kavelin.process().waitForFinished(120000));
    // The second signal may come after the program put the default handling back on its way out;
    // whatever the exit, the note is the new text, whole.
    const QByteArray saved = ReadFileForTest(path);
    QCOMPARE(saved.size(), old.size() + 1);
    QVERIFY(saved == "X" + old);
  }
};

int main(int argc, char** argv) {
  if (const auto code = RerunUnderXvfbUnlessInside(argc, argv, kInsideVariable, 600000)) return *code;
  QApplication app(argc, argv);
  ExitSignalsX11Test test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_exit_signals_x11.moc"
