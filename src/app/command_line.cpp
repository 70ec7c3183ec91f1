/*
 * Maps the first argument to a command that runs without a window. One table, built once on first
 * use, backs both the check for a command name and the dispatch, which returns that command's exit
 * code.
 */
#include "app/command_line.h"

#include "backup/backup_command.h"
#include "extras/regex_command.h"
#include "http/request/request_command.h"
#include "objects/format_json_command.h"

#include <cstring>
#include <functional>
#include <map>

namespace {

using Command = std::function<int(const QStringList&)>;

const std::map<QString, Command>& Commands() {
  static const std::map<QString, Command> commands = {
      {QStringLiteral("request"), RunRequestCommand},
      {QStringLiteral("backup"), RunBackupCommand},
      {QStringLiteral("restore"), RunRestoreCommand},
      {QStringLiteral("format-json"), RunFormatJsonCommand},
      {QStringLiteral("regex"), RunRegexCommand},
  };
  return commands;
}

}  // namespace

bool IsCommandLineInvocation(int argc, char** argv) {
  return argc > 1 && Commands().count(QString::fromLocal8Bit(argv[1])) > 0;
}

std::optional<int> RunCommandLine(const QStringList& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  auto it = Commands().find(arguments[1]);
  if (it == Commands().end()) return std::nullopt;
  // Only the arguments after the command name go to it: `kavelin backup a b` passes {a, b}.
  return it->second(arguments.mid(2));
}
