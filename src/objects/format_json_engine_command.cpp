/*
 * Runs the format-json command's engine path. It decodes the UTF-8 text, formats it with four
 * blanks per level, and turns each outcome into an exit code with at most one line on standard
 * error.
 */
#include "objects/format_json_engine_command.h"

#include "objects/json_formatter.h"
#include "objects/script_engine_service.h"

#include <cstdio>

namespace {

constexpr int kInvalidText = 1;
constexpr int kUsageOrIo = 2;

void Complain(const QString& message) {
  std::fprintf(stderr, "kavelin format-json: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

int FormatJsonByEngineForCommand(std::string_view utf8) {
  QString error;
  std::optional<QString> formatted =
      FormatJsonByEngine(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), 4, &error);
  if (!formatted) {
    // A broken installation is not the input's fault.
    const QString missingEngine = ScriptEngineModuleProblem();
    if (!missingEngine.isEmpty()) {
      Complain(missingEngine);
      return kUsageOrIo;
    }
    // simplified() folds the engine's message onto one line, so the complaint stays a single line.
    Complain(QStringLiteral("invalid JSON: %1").arg(error.simplified()));
    return kInvalidText;
  }
  const std::string bytes = formatted->toStdString() + '\n';
  // The flush is part of the check, so a write that fails only when the buffer is flushed still
  // gives exit code 2.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    Complain(QStringLiteral("cannot write the output"));
    return kUsageOrIo;
  }
  return 0;
}
