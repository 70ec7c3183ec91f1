#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempHome::TempHome()
    : oldHome_(qgetenv("HOME")),
      oldConfig_(qgetenv("XDG_CONFIG_HOME")),
      oldData_(qgetenv("XDG_DATA_HOME")),
      oldRuntime_(qgetenv("XDG_RUNTIME_DIR")) {
  qputenv("HOME", dir_.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (dir_.path() + "/.config").toLocal8Bit());
  // The desktop trash lives in the data folder: what a test deletes lands in its own home.
  qputenv("XDG_DATA_HOME", (dir_.path() + "/.local/share").toLocal8Bit());
  // A window started here listens in this home's own runtime folder.
  QDir().mkpath(runtime());
  QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime().toLocal8Bit());
}

TempHome::~TempHome() {
  qputenv("HOME", oldHome_);
  if (oldConfig_.isEmpty())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", oldConfig_);
  if (oldData_.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", oldData_);
  if (oldRuntime_.isEmpty())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", oldRuntime_);
}

QByteArray ReadFileForTest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void WriteFileForTest(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}
