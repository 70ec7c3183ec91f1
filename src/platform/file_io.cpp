#include "platform/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <unistd.h>

namespace {

// QSaveFile::commit() renames without syncing the data first; fsync the temporary ourselves so the
// rename never exposes a file whose blocks are not yet on disk.
bool SyncToDisk(QSaveFile& file) {
  if (!file.flush()) return false;
  return ::fsync(file.handle()) == 0;
}

}  // namespace

bool WriteFileAtomic(const QString& path, std::string_view bytes, bool ownerOnly) {
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (ownerOnly) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  qint64 size = static_cast<qint64>(bytes.size());
  if (size > 0 && file.write(bytes.data(), size) != size) {
    file.cancelWriting();
    return false;
  }
  if (!SyncToDisk(file)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

std::optional<QByteArray> ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}
