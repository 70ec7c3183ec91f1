/*
 * Sets the desktop file name and the window icon, and builds the icon from every size folder in
 * the embedded resource.
 */
#include "program/program_identity.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

namespace {

// The build renders the icon's sizes into the resource as ":/program-icon/<W>x<H>/<id>.png".
QIcon EmbeddedProgramIcon() {
  QIcon icon;
  const QString fileName = QString::fromLatin1(kDesktopEntryId) + QStringLiteral(".png");
  // Each subfolder, such as "48x48", adds one size.
  QDirIterator sizes(QStringLiteral(":/program-icon"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (sizes.hasNext()) icon.addFile(sizes.next() + QLatin1Char('/') + fileName);
  return icon;
}

}  // namespace

void ApplyProgramIdentity() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryId));
  QGuiApplication::setWindowIcon(EmbeddedProgramIcon());
}
