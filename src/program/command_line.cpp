/*
 * Runs a command line without a window: the first argument after the program name is looked up in
 * a fixed table of command words, and the matching function's return value becomes the exit code.
 * --version and --help are answered before the table is searched.
 */
#include "program/command_line.h"

#include "backup/backup_command.h"
#include "extras/regex_command.h"
#include "http/request_command.h"
#include "objects/format_json_command.h"

#include <cstdio>
#include <functional>
#include <map>

namespace {

using Command = std::function<int(const QStringList&)>;

const std::map<QString, Command>& Commands() {
  // Built once on first use and kept for the whole process.
  static const std::map<QString, Command> commands = {
      {QStringLiteral("request"), RunRequestCommand},
      {QStringLiteral("backup"), RunBackupCommand},
      {QStringLiteral("restore"), RunRestoreCommand},
      {QStringLiteral("format-json"), RunFormatJsonCommand},
      {QStringLiteral("regex"), RunRegexCommand},
  };
  return commands;
}

// Writes the text as UTF-8 and adds no newline; callers end their own lines.
void Print(std::FILE* stream, const QString& text) { std::fputs(text.toUtf8().constData(), stream); }

}  // namespace

QString UsageText() {
  return QStringLiteral(
      "usage: kavelin                      open the notes window\n"
      "       kavelin request URL [-X METHOD] [-d BODY] [-b COOKIE] [-H 'Name: value']... [-i]\n"
      "       kavelin backup [DIR]         back up the data folder, or DIR\n"
      "       kavelin restore [--to DIR] [--yes] [--quiet] FILE   write the files of a backup back\n"
      "       kavelin restore --list FILE  list the records of a backup\n"
      "       kavelin format-json [FILE]   format JSON from FILE or standard input\n"
      "       kavelin regex [-i] [-m] [-g] PATTERN [FILE]\n"
      "       kavelin --version | --help\n");
}

bool IsCommandLineInvocation(int argc, char**) { return argc > 1; }

// arguments[0] is the program name, so fewer than two means no command: the window starts.
std::optional<int> RunCommandLine(const QStringList& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  const QString& word = arguments[1];
  if (word == QStringLiteral("--version")) {
    Print(stdout, QStringLiteral("Kavelin 0.7x\n"));
    return 0;
  }
  if (word == QStringLiteral("--help") || word == QStringLiteral("-h")) {
    Print(stdout, UsageText());
    return 0;
  }
  auto it = Commands().find(word);
  if (it == Commands().end()) {
    Print(stderr, QStringLiteral("kavelin: unknown command '%1'\n").arg(word) + UsageText());
    return 2;
  }
  // mid(2) drops the program name and the command word, so each command sees only its own options.
  return it->second(arguments.mid(2));
}
