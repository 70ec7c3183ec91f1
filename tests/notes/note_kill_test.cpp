// Crash safety of saving: the note store is killed (SIGKILL) at random moments while it saves a note
// again and again, and the note file is always one whole version: never torn, mixed or empty.
#include "driver/note_versions.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <random>

#include "support/temp_home.h"

TEST(NoteKilledWhileSaving, TheNoteIsAlwaysOneWholeVersion) {
  QTemporaryDir dir;
  const QString note = dir.filePath("note.txt");
  WriteFileForTest(note, NoteVersion(0));
  std::mt19937 random(20240611);  // fixed: the same moments every run
  std::uniform_int_distribution<int> delayMs(0, 40);
  constexpr int kKills = 60;
  for (int kill = 0; kill < kKills; ++kill) {
    QProcess driver;
    driver.start(QCoreApplication::applicationDirPath() + "/note_save_driver", {note});
    ASSERT_TRUE(driver.waitForStarted());
    // Most kills land after the first save, some while the driver is still starting.
    if (kill % 6 != 0) {
      ASSERT_TRUE(driver.waitForReadyRead(60000));
    }
    QThread::msleep(static_cast<unsigned long>(delayMs(random)));
    ::kill(static_cast<pid_t>(driver.processId()), SIGKILL);
    ASSERT_TRUE(driver.waitForFinished(60000));
    ASSERT_EQ(driver.exitStatus(), QProcess::CrashExit) << "the driver stopped by itself: " << driver.exitCode();
    const std::optional<int> version = WholeNoteVersion(ReadFileForTest(note));
    ASSERT_TRUE(version.has_value()) << "torn note after kill " << kill;
  }
}
