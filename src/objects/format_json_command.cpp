// `kavelin format-json [FILE]`: formats JSON from FILE (or standard input when FILE is left out or
// is "-"), read as UTF-8, with four blanks per level, and writes it to standard output as UTF-8
// followed by a line feed. A text that is not strict JSON is evaluated as a script expression, as
// the "json解析" command does.
//
// Exit codes: 0 formatted; 1 the text is neither JSON nor a script expression with a JSON value
// (one line on standard error, nothing on standard output); 2 wrong arguments, an unreadable file,
// output that cannot be written, or a text that needs the script engine when its module is missing
// (the message names the module and where it was looked for).
#include "objects/format_json_command.h"

#include "objects/json_formatter.h"
#include "objects/script_engine_service.h"
#include "platform/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int kInvalidText = 1;
constexpr int kUsageOrIo = 2;

void Complain(const QString& message) {
  std::fprintf(stderr, "kavelin format-json: %s\n", message.toLocal8Bit().constData());
}

std::optional<QByteArray> ReadStandardInput() {
  QByteArray bytes;
  char buffer[1 << 16];
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
    bytes.append(buffer, static_cast<qsizetype>(n));
    if (n < sizeof buffer) break;
  }
  if (std::ferror(stdin)) return std::nullopt;
  return bytes;
}

class StandardOutput {
 public:
  // False once the output failed (a closed pipe, a full disk): the formatter then stops.
  bool Write(std::string_view bytes) {
    if (ok_ && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) ok_ = false;
    return ok_;
  }
  bool Finish() {
    Write("\n");
    return std::fflush(stdout) == 0 && ok_;
  }

 private:
  bool ok_ = true;
};

}  // namespace

int RunFormatJsonCommand(const QStringList& arguments) {
  if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].startsWith(u'-') && arguments[0] != u'-')) {
    std::fputs("usage: kavelin format-json [FILE]\n", stderr);
    return kUsageOrIo;
  }
  const bool fromFile = arguments.size() == 1 && arguments[0] != u'-';
  std::optional<QByteArray> input = fromFile ? ReadWholeFile(arguments[0]) : ReadStandardInput();
  if (!input) {
    Complain(fromFile
                 ? QStringLiteral("cannot read %1: %2").arg(arguments[0], QString::fromLocal8Bit(std::strerror(errno)))
                 : QStringLiteral("cannot read standard input"));
    return kUsageOrIo;
  }
  std::string_view text(input->constData(), static_cast<size_t>(input->size()));
  if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);  // a byte order mark is no part of the text

  StandardOutput out;
  // Strict JSON streams straight out; the text was checked whole before the first byte is written.
  if (!FormatStrictJson(text, 4, [&out](std::string_view piece) { return out.Write(piece); })) {
    QString error;
    std::optional<QString> formatted =
        FormatJsonByEngine(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), 4, &error);
    if (!formatted) {
      // A broken installation is not the input's fault.
      const QString missingEngine = ScriptEngineModuleProblem();
      if (!missingEngine.isEmpty()) {
        Complain(missingEngine);
        return kUsageOrIo;
      }
      Complain(QStringLiteral("invalid JSON: %1").arg(error.simplified()));
      return kInvalidText;
    }
    out.Write(formatted->toStdString());
  }
  if (!out.Finish()) {
    Complain(QStringLiteral("cannot write the output"));
    return kUsageOrIo;
  }
  return 0;
}
