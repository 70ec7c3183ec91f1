#include "program/program_identity.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>

#include <gtest/gtest.h>

namespace {

// Docks and task switchers match a window to its menu entry by the desktop file name, and the
// installed entry names its icon by the same id: all three must agree, and the icon built into
// the program must carry every theme size, the small ones included.
TEST(ProgramIdentity, WindowsNameTheInstalledEntryAndCarryTheIconAtEverySize) {
  ApplyProgramIdentity();
  const QString id = QString::fromLatin1(kDesktopEntryId);
  EXPECT_EQ(QGuiApplication::desktopFileName(), id);
  EXPECT_TRUE(QFile::exists(QStringLiteral(KAVELIN_TEST_DATA "/../../desktop/") + id + QStringLiteral(".desktop")));
  EXPECT_TRUE(QFile::exists(QStringLiteral(KAVELIN_TEST_DATA "/../../desktop/") + id + QStringLiteral(".svg")));

  const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
  for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    EXPECT_TRUE(sizes.contains(QSize(side, side))) << side << " px missing from the window icon";
  }
}

}  // namespace
