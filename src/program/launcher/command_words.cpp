/*
 * Decides from the raw argv, with no library loaded, what the launcher does: print the version or
 * usage, run a command module, start the window module, or report bad arguments. A table maps each
 * command word to its module, and several words may share one; any other first argument is passed
 * to SplitWindowArguments, whose problem text decides between the window and an error.
 */
#include "program/launcher/command_words.h"

#include "program/launcher/window_arguments.h"

#include <cstring>

namespace {

// One table row: the argument that selects a command and the name of its module.
struct CommandWord {
  const char* word;
  const char* module;
};

// Each command lives in a module of its own, linking only the libraries that command uses.
constexpr CommandWord kCommandWords[] = {
    {"request", "request_command"},
    {"backup", "backup_command"},
    {"restore", "backup_command"},
    {"format-json", "format_json_command"},
    {"regex", "regex_command"},
    {"notes", "notes_command"},
    // Needs only the local socket to the running window, not the window's libraries.
    {"--toggle", "toggle_command"},
};

}  // namespace

const char kVersionText[] = "Kavelin 0.7x\n";

const char kUsageText[] =
    "usage: kavelin [FILE...] [-- FILE...]\n"
    "                                    open the notes window (or bring the running one forward)\n"
    "                                    and each FILE in it as a note; a backup is restored\n"
    "       kavelin --toggle             hide or show the running window, as the hide hotkey does\n"
    "       kavelin request URL [-X METHOD] [-d BODY] [-b COOKIE] [-H 'Name: value']... [-i]\n"
    "                       [--max-time SECONDS]\n"
    "       kavelin backup [--quiet] [--skip-unreadable] [DIR]\n"
    "                                    back up the data folder, or DIR\n"
    "       kavelin restore [--to DIR] [--yes] [--quiet] FILE   write the files of a backup back\n"
    "       kavelin restore --list FILE  list the records of a backup\n"
    "       kavelin format-json [FILE]   format JSON from FILE or standard input\n"
    "       kavelin regex [-i] [-m] [-g] PATTERN [FILE]\n"
    "       kavelin notes list           the local notes, one name a line\n"
    "       kavelin notes cat NAME       print a note as UTF-8\n"
    "       kavelin notes new NAME       make a note of standard input\n"
    "       kavelin notes search [-i] [-e] TEXT   name, line number and line of each match\n"
    "       kavelin notes history NAME   the kept versions of a note, newest first\n"
    "       kavelin --version | --help\n";

const char kCommandEntrySymbol[] = "kavelin_run_command";
const char kWindowEntrySymbol[] = "kavelin_run_window";

LauncherAction DecideLauncherAction(int argc, const char* const* argv) {
  using Kind = LauncherAction::Kind;
  // No argument beyond the program name starts the window with nothing to open.
  if (argc < 2) return {Kind::Window, "window", {}};
  // Only the first argument can be a command word: `kavelin -- backup` opens a file named "backup".
  const char* word = argv[1];
  if (std::strcmp(word, "--version") == 0) return {Kind::Version, {}, {}};
  if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) return {Kind::Help, {}, {}};
  // Matching is exact and case-sensitive; "backup" and "restore" share a module, which gets the
  // whole command line with the word in argv[1].
  for (const CommandWord& command : kCommandWords) {
    if (std::strcmp(word, command.word) == 0) return {Kind::Command, command.module, {}};
  }
  // Anything else, including an option that is not a known word, is checked as files and Qt
  // options; only a non-empty problem makes it an error.
  const WindowArguments window = SplitWindowArguments(argc, argv);
  if (!window.problem.empty()) return {Kind::BadArguments, {}, window.problem};
  return {Kind::Window, "window", {}};
}
