/*
 * Checks the launcher's command-line handling in two ways: by running the built program through
 * RunKavelin and reading its exit code and output, and by calling the launcher's routines
 * directly. The LD_DEBUG runs show that words the launcher answers itself load no Qt at all. They
 * also show that command words never load Qt's widget, GUI or X libraries, and that some of them
 * load no Qt either. DecideLauncherAction picks a kind and a module from the first argument,
 * SplitWindowArguments separates Qt options from files, and ScreenReachable judges that split
 * together with the environment.
 */
#include "program/launcher/command_words.h"
#include "program/launcher/module_loader.h"
#include "platform/module_folders.h"
#include "program/launcher/window_arguments.h"
#include "settings/folders.h"

#include "support/run_kavelin.h"
#include "support/scoped_environment.h"
#include "support/temp_home.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// These answers need no display. --version and --help exit 0 and write to standard output. An
// unknown option exits 2, with its complaint and the usage on standard error and nothing on
// standard output, even when a file name comes before it.
TEST(CommandLine, VersionHelpAndUnknownOptionsNeedNoDisplay) {
  CommandRun version = RunKavelin({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "Kavelin 0.7x\n");
  CommandRun help = RunKavelin({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.startsWith("usage: kavelin"));
  CommandRun unknown = RunKavelin({"note.txt", "--frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(unknown.err.contains("unknown option '--frobnicate'"));
  EXPECT_TRUE(unknown.err.contains("usage: kavelin"));
  EXPECT_TRUE(unknown.out.isEmpty());
}

// The dynamic loader's own account (LD_DEBUG=files) of every library the process loads.
QByteArray LoadedLibraries(const QStringList& arguments, const QByteArray& stdinBytes = {}) {
  // The test's own environment is kept and only LD_DEBUG is added. The loader writes its account
  // to standard error, which is why err, not out, is returned.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LD_DEBUG", "files");
  return RunKavelin(arguments, stdinBytes, env).err;
}

// Each of these words is answered without loading any library whose name contains libQt6. This
// includes -platform given with no value.
TEST(CommandLine, WordsTheLauncherAnswersLoadNoQt) {
  for (const QStringList& arguments : {QStringList{"--version"}, {"--help"}, {"--frobnicate"}, {"-platform"}}) {
    const QByteArray loaded = LoadedLibraries(arguments);
    // The libc line shows that the loader really gave its account. Without it, an empty output
    // would let the libQt6 check below pass for nothing.
    EXPECT_TRUE(loaded.contains("file=libc.so")) << "LD_DEBUG gave no account:\n" << loaded.constData();
    EXPECT_FALSE(loaded.contains("libQt6")) << arguments.join(' ').toStdString();
  }
}

// Each case states whether QtCore may load; no case may load the widget, GUI or X libraries.
TEST(CommandLine, CommandsLoadNeitherWidgetsNorGui) {
  TempHome home;  // where `--toggle` finds no window running
  struct Case {
    QStringList arguments;
    QByteArray input;
    bool needsQtCore;
  };
  // The same word can differ by its input. Strict JSON stays off Qt, while the unquoted keys of
  // the second case go to the script engine, which loads QtCore.
  const Case cases[] = {
      {{"format-json"}, "{\"a\": [1, 2]}", false},  // formatted natively, no Qt at all
      {{"format-json"}, "{a: [1, 2]}", true},       // evaluated by the script engine
      {{"regex", "-g", "b+"}, "abba", false},       // matched on bytes, no Qt at all
      {{"regex", "-q", "b+"}, "abba", false},       // refused with no Qt either
      {{"format-json", "--pretty"}, "{}", false},
      {{"request", "http://127.0.0.1:1/"}, {}, false},  // libcurl and what it needs, no Qt at all
      {{"restore", "--list", "/nonexistent/backup.ybfs"}, {}, true},
      {{"backup", "--quiet", "/nonexistent/folder"}, {}, true},  // refused before anything is written
      {{"notes", "search", "-e", "x"}, {}, true},
      {{"--toggle"}, {}, true},  // the local socket only
  };
  for (const Case& c : cases) {
    const QByteArray loaded = LoadedLibraries(c.arguments, c.input);
    EXPECT_TRUE(loaded.contains("file=libc.so")) << "LD_DEBUG gave no account:\n" << loaded.constData();
    // Comparing the boolean makes the check work both ways: a case marked false fails if QtCore
    // loads, and one marked true fails if it does not.
    EXPECT_EQ(loaded.contains("file=libQt6Core"), c.needsQtCore) << c.arguments.join(' ').toStdString();
    // When QtCore is not needed, no other Qt library may load either.
    if (!c.needsQtCore) {
      EXPECT_FALSE(loaded.contains("libQt6")) << c.arguments.join(' ').toStdString();
    }
    // These four stay out in every case, so each command can run with no display.
    for (const char* library : {"libQt6Widgets", "libQt6Gui", "libxcb.so", "libX11"}) {
      EXPECT_FALSE(loaded.contains(library)) << c.arguments.join(' ').toStdString() << " loads " << library;
    }
  }
}

// argv is passed as the program gets it, with the program name first. The module is the name the
// loader will be asked for, and it is empty for words answered without one; restore goes to
// backup_command too.
TEST(CommandLine, EachWordGoesToItsOwnModule) {
  using Kind = LauncherAction::Kind;
  struct Case {
    std::vector<const char*> argv;
    Kind kind;
    std::string module;
  };
  const Case cases[] = {
      {{"kavelin"}, Kind::Window, "window"},
      {{"kavelin", "--version"}, Kind::Version, ""},
      {{"kavelin", "--help"}, Kind::Help, ""},
      {{"kavelin", "-h"}, Kind::Help, ""},
      {{"kavelin", "request", "http://x/"}, Kind::Command, "request_command"},
      {{"kavelin", "backup"}, Kind::Command, "backup_command"},
      {{"kavelin", "restore", "--list", "f"}, Kind::Command, "backup_command"},
      {{"kavelin", "format-json"}, Kind::Command, "format_json_command"},
      {{"kavelin", "regex", "a"}, Kind::Command, "regex_command"},
      {{"kavelin", "notes", "list"}, Kind::Command, "notes_command"},
      {{"kavelin", "--toggle"}, Kind::Command, "toggle_command"},
      // Words are matched whole and case by case, and only as the first argument: anything else is
      // a file or one of Qt's options for the window.
      {{"kavelin", "Request"}, Kind::Window, "window"},
      {{"kavelin", "note.txt", "backup"}, Kind::Window, "window"},
      {{"kavelin", "--", "regex"}, Kind::Window, "window"},
      {{"kavelin", "-platform", "xcb", "a.txt"}, Kind::Window, "window"},
      {{"kavelin", ""}, Kind::Window, "window"},
      {{"kavelin", "-i", "regex"}, Kind::BadArguments, ""},
      {{"kavelin", "a.txt", "--toggle"}, Kind::BadArguments, ""},
  };
  for (const Case& c : cases) {
    const LauncherAction action = DecideLauncherAction(static_cast<int>(c.argv.size()), c.argv.data());
    // c.argv.back() labels a failure; for the bare kavelin case the label is just the program
    // name.
    EXPECT_EQ(action.kind, c.kind) << c.argv.back();
    EXPECT_EQ(action.module, c.module) << c.argv.back();
  }
}

// Known Qt options go to qtOptions together with their value when they take one, in the -opt,
// --opt and -opt=value spellings. Every other word is a file, and any problem is reported as a
// message in problem.
TEST(CommandLine, WindowArgumentsSplitIntoQtOptionsAndFiles) {
  using Strings = std::vector<std::string>;
  struct Case {
    std::vector<const char*> argv;
    Strings qtOptions;
    Strings files;
    std::string problem;
  };
  const Case cases[] = {
      {{"kavelin"}, {}, {}, ""},
      {{"kavelin", "a.txt", "/b c.txt", "-"}, {}, {"a.txt", "/b c.txt", "-"}, ""},
      // Qt's options in each of its spellings, with their values, between the files.
      {{"kavelin", "-platform", "offscreen", "a.txt", "--style", "fusion", "-style=windows", "-reverse", "b"},
       {"-platform", "offscreen", "--style", "fusion", "-style=windows", "-reverse"},
       {"a.txt", "b"},
       ""},
      // An option's value is taken as it is, even when it looks like a file or an option.
      {{"kavelin", "-qwindowtitle", "-x", "-display", ":1"}, {"-qwindowtitle", "-x", "-display", ":1"}, {}, ""},
      // After "--" everything is a file, "--" again included.
      {{"kavelin", "-reverse", "--", "-platform", "--", "--toggle"}, {"-reverse"}, {"-platform", "--", "--toggle"}, ""},
      {{"kavelin", "a.txt", "-x"}, {}, {"a.txt"}, "unknown option '-x'"},
      {{"kavelin", "-reverse=1"}, {}, {}, "unknown option '-reverse=1'"},  // takes no value
      {{"kavelin", "-platformx"}, {}, {}, "unknown option '-platformx'"},
      {{"kavelin", "a.txt", "-platform"}, {}, {"a.txt"}, "option '-platform' needs a value"},
  };
  for (const Case& c : cases) {
    const WindowArguments split = SplitWindowArguments(static_cast<int>(c.argv.size()), c.argv.data());
    // argv[1] is the first word after the program name; the case with no such word is labelled
    // (none).
    const std::string label = c.argv.size() > 1 ? c.argv[1] : "(none)";
    EXPECT_EQ(split.problem, c.problem) << label;
    // When a problem is expected, the lists are not compared, so the lists written in those cases
    // go unchecked.
    if (!c.problem.empty()) continue;
    EXPECT_EQ(split.qtOptions, c.qtOptions) << label;
    EXPECT_EQ(split.files, c.files) << label;
  }
}

// Without any screen Qt would abort making the window's application object; the start sees it coming.
TEST(CommandLine, ScreenIsReachableThroughAnyOfItsWays) {
  struct Case {
    std::vector<const char*> argv;
    const char* platform;
    const char* display;
    const char* wayland;
    bool reachable;
  } cases[] = {
      {{"kavelin"}, nullptr, nullptr, nullptr, false},
      {{"kavelin", "a.txt"}, "", "", "", false},  // set but empty is unset
      {{"kavelin"}, "offscreen", nullptr, nullptr, true},
      {{"kavelin"}, nullptr, ":0", nullptr, true},
      {{"kavelin"}, nullptr, nullptr, "wayland-0", true},
      {{"kavelin", "-platform", "offscreen", "a.txt"}, nullptr, nullptr, nullptr, true},
      {{"kavelin", "--platform=offscreen"}, nullptr, nullptr, nullptr, true},
      {{"kavelin", "-display", ":1"}, nullptr, nullptr, nullptr, true},
      // An option's value naming a screen option is no screen.
      {{"kavelin", "-qwindowtitle", "-platform"}, nullptr, nullptr, nullptr, false},
      {{"kavelin", "--", "-platform", "offscreen"}, nullptr, nullptr, nullptr, false},
  };
  // For each case, QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY take that case's values before the
  // split, because ScreenReachable reads them alongside the arguments.
  for (const Case& c : cases) {
    ScopedEnvironment platform("QT_QPA_PLATFORM", c.platform);
    ScopedEnvironment display("DISPLAY", c.display);
    ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
    // ScreenReachable sees only the split, not argv. So {kavelin, -qwindowtitle, -platform} gives
    // qtOptions {-qwindowtitle, -platform} as an option and its value, no -platform option is
    // found, and with all three variables unset the result is false.
    const WindowArguments arguments = SplitWindowArguments(static_cast<int>(c.argv.size()), c.argv.data());
    std::string label;
    for (const char* word : c.argv) label += std::string(word) + ' ';
    EXPECT_EQ(ScreenReachable(arguments), c.reachable) << label;
  }
}

// The command words speak English in every locale, also where their messages come from parts the
// window shares (the request routine's numbered messages, the note search, file errors).
TEST(CommandLine, FailuresAreToldInEnglish) {
  TempHome home;
  // The note holds 40 a's and then an exclamation mark, so ^(a|aa)+$ cannot match and tries every
  // way of splitting the a's. The expected message names this note as the one where the search
  // gave up.
  WriteFileForTest(LocalNotesFolder() + "long.txt", QByteArray(40, 'a') + "!");
  // A folder named like a note makes notes cat folder fail with the system's Is a directory text.
  ASSERT_TRUE(QDir().mkpath(LocalNotesFolder() + "folder.txt"));
  const QString garbage = home.path() + "/garbage.ybf";
  WriteFileForTest(garbage, "not a backup");
  // Under a Chinese locale, any message taken from translated or locale-dependent text would show
  // Chinese characters; the English first lines below show that none does.
  QProcessEnvironment chinese = QProcessEnvironment::systemEnvironment();
  chinese.insert("LANG", "zh_CN.UTF-8");
  struct Case {
    QStringList arguments;
    QByteArray input;
    QByteArray firstLine;  // of standard error
  } cases[] = {
      {{"request", "http://127.0.0.1:1/"}, {}, "kavelin request: 711 the request could not be sent"},
      {{"request", "nonsense"}, {}, "kavelin request: 701 the URL cannot be parsed"},
      {{"notes", "search", "-e", "^(a|aa)+$"},
       {},
       "kavelin notes: the regular expression backtracks without end; the search gave up at note long"},
      {{"notes", "search", "-e", "("}, {}, "kavelin notes: bad regular expression: missing closing parenthesis"},
      {{"notes", "cat", "folder"}, {}, "kavelin notes: note folder cannot be read: Is a directory"},
      {{"regex", "^(a|aa)+$"},
       QByteArray(40, 'a') + "!",
       "kavelin regex: the pattern backtracks without end; the search was stopped"},
      {{"regex", "a", home.path() + "/missing"},
       {},
       "kavelin regex: cannot read " + (home.path() + "/missing").toUtf8() + ": No such file or directory"},
      {{"format-json"}, "{", "kavelin format-json: invalid JSON"},
      {{"format-json", "--pretty"}, "{}", "kavelin format-json: unknown option '--pretty'"},
      {{"regex", "-q", "a"}, "a", "kavelin regex: unknown option '-q'"},
      {{"restore", garbage},
       {},
       "kavelin restore: not a backup (damaged, or made with another key): " + garbage.toUtf8()},
      {{"backup", "--quiet", home.path() + "/missing"},
       {},
       "kavelin backup: not a folder: " + (home.path() + "/missing").toUtf8()},
      {{"--toggle"}, {}, "kavelin --toggle: Kavelin is not running: there is no window to hide or show"},
  };
  // Matches CJK symbols and punctuation, the unified ideographs and the fullwidth forms. Any of
  // them in standard error means some part answered in the locale's language.
  static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
  for (const Case& c : cases) {
    const CommandRun run = RunKavelin(c.arguments, c.input, chinese);
    const std::string what = c.arguments.join(' ').toStdString();
    EXPECT_NE(run.exitCode, 0) << what;
    // Only the start of standard error is compared, so lines after the expected first line, such
    // as a usage, do not matter.
    EXPECT_TRUE(run.err.startsWith(c.firstLine)) << what << "\n" << run.err.constData();
    EXPECT_FALSE(QString::fromUtf8(run.err).contains(cjk)) << what << "\n" << run.err.constData();
  }
}

// A module without a file gives a null function and fills error. The message must name
// kavelin_no_such_module.so and every folder ProgramModuleFolders lists, so it shows where the
// file was looked for.
TEST(CommandLine, MissingModuleSaysWhichAndWhere) {
  std::string error;
  EXPECT_EQ(LoadModuleFunction("no_such_module", kCommandEntrySymbol, &error), nullptr);
  EXPECT_NE(error.find("kavelin_no_such_module.so is missing"), std::string::npos) << error;
  for (const std::string& folder : ProgramModuleFolders()) {
    EXPECT_NE(error.find(folder), std::string::npos) << error;
  }
}

}  // namespace
