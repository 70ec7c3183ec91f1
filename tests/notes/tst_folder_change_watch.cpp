// The watch of a folder's files: files made, removed and renamed by anyone are told, a burst of
// changes once or a few times, a folder that comes later or goes and comes back is followed.
#include "notes/folder_change_watch.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class FolderChangeWatchTest : public QObject {
  Q_OBJECT

 private slots:
  void filesMadeRemovedAndRenamedAreTold() {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/notes/";
    QVERIFY(QDir().mkpath(folder));
    FolderChangeWatch watch;
    QSignalSpy changed(&watch, &FolderChangeWatch::changed);
    watch.Watch(folder);

    WriteFileForTest(folder + "a.txt", "a");
    QTRY_COMPARE(changed.count(), 1);
    QVERIFY(QFile::rename(folder + "a.txt", folder + "b.txt"));
    QTRY_COMPARE(changed.count(), 2);
    QVERIFY(QFile::remove(folder + "b.txt"));
    QTRY_COMPARE(changed.count(), 3);

    // Stopped, nothing more is told, not even a burst already under way.
    WriteFileForTest(folder + "c.txt", "c");
    watch.Stop();
    WriteFileForTest(folder + "d.txt", "d");
    QTest::qWait(2 * FolderChangeWatch::kQuietMs);
    QCOMPARE(changed.count(), 3);
  }

  // A restore writes thousands of files, a few at a time: the window relists a handful of times,
  // not once per file or per few files.
  void aBurstIsToldOnceOrAFewTimes() {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    FolderChangeWatch watch;
    QSignalSpy changed(&watch, &FolderChangeWatch::changed);
    watch.Watch(folder);
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
      for (int file = 0; file < 10; ++file) WriteFileForTest(folder + QString("%1-%2.txt").arg(round).arg(file), "x");
      // The watcher's notices are taken between the rounds, as they come during a restore.
      QCoreApplication::processEvents();
    }
    QTRY_VERIFY(changed.count() >= 1);
    QTest::qWait(2 * FolderChangeWatch::kQuietMs);
    QVERIFY2(changed.count() <= kRounds / 10, qPrintable(QString::number(changed.count())));
  }

  void aFolderThatComesLaterOrComesBackIsFollowed() {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/data/notes/";
    FolderChangeWatch watch;
    QSignalSpy changed(&watch, &FolderChangeWatch::changed);
    watch.Watch(folder);

    // The parent's own changes are not the folder's.
    WriteFileForTest(dir.path() + "/settings.ini", "x");
    QTest::qWait(2 * FolderChangeWatch::kQuietMs);
    QCOMPARE(changed.count(), 0);
    // The first note makes the folder (and its parent).
    WriteFileForTest(folder + "a.txt", "a");
    QTRY_COMPARE(changed.count(), 1);
    WriteFileForTest(folder + "b.txt", "b");
    QTRY_COMPARE(changed.count(), 2);

    // Removed (a reset) and made again (a restore).
    QVERIFY(QDir(folder).removeRecursively());
    QTRY_COMPARE(changed.count(), 3);
    WriteFileForTest(folder + "c.txt", "c");
    QTRY_COMPARE(changed.count(), 4);
    WriteFileForTest(folder + "d.txt", "d");
    QTRY_COMPARE(changed.count(), 5);
  }
};

QTEST_GUILESS_MAIN(FolderChangeWatchTest)
#include "tst_folder_change_watch.moc"
