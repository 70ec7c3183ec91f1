/*
 * Names the per-user socket of the running window, builds the request word lists and runs the
 * toggle command, which sends a toggle request over that socket and turns the outcome into an exit
 * code and a message on standard error.
 */
#include "shell/single_instance.h"

#include "platform/instance_channel.h"
#include "platform/runtime_folder.h"
#include "settings/folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <cstdio>
#include <unistd.h>

namespace {

int Complain(const QString& text, int code) {
  // Wrong arguments are followed by the usage, as with every command word.
  const QString usage = code == 2 ? QStringLiteral("usage: kavelin --toggle\n") : QString();
  const QByteArray bytes = (QStringLiteral("kavelin --toggle: %1\n").arg(text) + usage).toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
  return code;
}

}  // namespace

QString InstanceSocketPath() {
  const QString folder = PrivateRuntimeFolder();
  if (folder.isEmpty()) return QString();
  // The identity is the effective user id, a newline and the cleaned absolute data folder; the
  // first 16 hex digits of its SHA-256 name the socket.
  const QByteArray identity =
      QByteArray::number(::geteuid()) + '\n' + QDir::cleanPath(QDir(ProgramDataFolder()).absolutePath()).toUtf8();
  const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16);
  return folder + QStringLiteral("kavelin-") + QString::fromLatin1(hash);
}

QStringList OpenRequest(const QStringList& absolutePaths) {
  return QStringList{QString::fromUtf16(kOpenRequestWord)} + absolutePaths;
}

QStringList ToggleRequest() { return {QString::fromUtf16(kToggleRequestWord)}; }

int RunToggleCommand(const QStringList& arguments) {
  if (!arguments.isEmpty()) return Complain(QStringLiteral("takes no arguments"), 2);
  const QString socket = InstanceSocketPath();
  if (socket.isEmpty())
    return Complain(QStringLiteral("no private runtime folder (XDG_RUNTIME_DIR) to reach Kavelin"), 1);
  // Waits up to kInstanceAnswerTimeoutMs for the running window to take the request.
  const InstanceClaim claim = HandOverRequest(socket, ToggleRequest(), kInstanceAnswerTimeoutMs);
  switch (claim.outcome) {
    case InstanceClaim::Outcome::HandedOver:
      return 0;
    case InstanceClaim::Outcome::NotRunning:
      return Complain(QStringLiteral("Kavelin is not running: there is no window to hide or show"), 1);
    case InstanceClaim::Outcome::NoAnswer:
      return Complain(QStringLiteral("the running Kavelin did not answer"), 1);
    case InstanceClaim::Outcome::Listening:
    // These outcomes report the problem text the claim carries.
    case InstanceClaim::Outcome::Failed:
      break;
  }
  return Complain(claim.problem, 1);
}
