#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at a fresh temporary folder for the
// lifetime of the object, so a test never touches the real documents folder or trash and never meets
// a window running elsewhere; the previous values come back afterwards.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  QString path() const { return dir_.path(); }
  // Documents folder inside the temporary home, with a trailing "/".
  QString documents() const { return dir_.path() + QStringLiteral("/Documents/"); }
  // The private runtime folder (mode 0700), where a running window's socket lies.
  QString runtime() const { return dir_.path() + QStringLiteral("/run"); }

 private:
  QTemporaryDir dir_;
  QByteArray oldHome_;
  QByteArray oldConfig_;
  QByteArray oldData_;
  QByteArray oldRuntime_;
};

// Reads a whole file as bytes ("" when missing) and writes one, creating folders; for fixtures.
QByteArray ReadFileForTest(const QString& path);
void WriteFileForTest(const QString& path, const QByteArray& bytes);
