/*
 * Gives a test a PATH holding only fake xdg-open and xdg-mime scripts, sets the desktop variable,
 * and lets the test read back which folder xdg-open was asked to show.
 */
#include "support/fake_file_manager.h"

#include "support/temp_home.h"

#include <QFile>
#include <QtCore/qtestsupport_core.h>

namespace {

void WriteScript(const QString& path, const QByteArray& body) {
  WriteFileForTest(path, "#!/bin/sh\n" + body);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

FakeFileManager::FakeFileManager(bool installed, const QString& folderApplication, const char* desktop) {
  if (installed)
    WriteScript(bin_.filePath("xdg-open"),
                "printf '%s' \"$1\" > \"$0.shown.tmp\" && /bin/mv \"$0.shown.tmp\" \"$0.shown\"\n");
  WriteScript(bin_.filePath("xdg-mime"), "printf '%s' '" + folderApplication.toUtf8() + "'\n");
  path_ = std::make_unique<ScopedEnvironment>("PATH", bin_.path().toUtf8());
  // An empty desktop string passes null to ScopedEnvironment.
  desktop_ = std::make_unique<ScopedEnvironment>("XDG_CURRENT_DESKTOP", *desktop ? desktop : nullptr);
}

QString FakeFileManager::Shown() const {
  const QString noted = bin_.filePath("xdg-open.shown");
  (void)QTest::qWaitFor([&] { return QFile::exists(noted); }, 30000);
  return QString::fromUtf8(ReadFileForTest(noted));
}
